// DistributeJob: a piecework job's amount (SDE:SUMMA) divided among the
// workers of its rows 1 to 15 in proportion to tariff × participation
// coefficient × hours:
//
//   W(n) := TARIF[n] × KTU[n] × CASY[n], kept with 2 places (DECIMAL(7,2));
//   S    := W(1) + ... + W(15), exact;
//   K    := SUMMA ÷ S, kept with 9 places (0 when S is 0);
//   SUMTARS[n] := K × W(n), stored with 2 places.
//
// Every rounding is half away from zero, and each share is rounded on its
// own: the shares need not add up to SUMMA (1000.00 over three equal weights
// gives 333.33 each, 999.99 in all), and no remainder is given to any row. A
// row without an employee takes part like any other. Rows 16 to 20 are never
// read or written.
//
//     RecordBuffer& job = managers::SDELKA->Buffer();
//     if (const int row = DistributeJob(job); row != 0) ... // row's weight does not fit
//
// A weight of 100000.00 or more does not fit its 7 digits (nor a share its
// field, which a coefficient rounded up can push past SUMMA): the job is then
// left exactly as it was and the answer is the first such row (1-based); 0
// when the shares were stored.
#pragma once

#include "storage/record_buffer.h"

namespace zelvo {

inline constexpr int kJobRows = 15;

[[nodiscard]] int DistributeJob(RecordBuffer& job);

}  // namespace zelvo
