// The values the monthly tax browse computes for its working month when it
// opens and as its list is refilled, which the reports it starts read:
//
//   DNR  the working days of the month of `dat` (DNI, as the pay form loads them);
//   F    the payroll fund of the month: NBA:FOND summed over the month's pay records;
//   F28  the pension contribution, F × 0.20;
//   and, shown by the browse, the other contributions on F: N54 social
//   insurance 3.2 %, N18 social insurance 1.2 %, N34 territorial medical
//   insurance 2.0 %, N02 federal medical insurance 0.8 %.
//
// The tables are read in physical order through their dictionary managers
// (InitDictionary first). Used only by the run token's holder.
#pragma once

#include "core/pay_calculation.h"
#include "storage/declare_fields.h"

namespace zelvo {

// DNR for the month of `dat`; DNR as it was when the month has no record.
PayResult LoadMonthWorkingDays(const PayGlobals& globals);
#define ZELVO_MONTH_TAX_VALUES(FIELD) \
  FIELD(N54, Decimal(7, 2))           \
  FIELD(N18, Decimal(7, 2))           \
  FIELD(N34, Decimal(7, 2))           \
  FIELD(N02, Decimal(7, 2))
ZELVO_DECLARE_FIELDS(MonthTaxValues, TAX, ZELVO_MONTH_TAX_VALUES);

// F and F28 for the month of `dat`.
PayResult ComputeMonthContributions(const PayGlobals& globals);
// The contributions on F as it stands: F28, and N54, N18, N34, N02 into
// `taxes` (of kMonthTaxValuesFields) when one is given.
PayResult ComputeContributions(const PayGlobals& globals, RecordBuffer* taxes = nullptr);

}  // namespace zelvo
