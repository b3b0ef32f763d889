// The values the advance-payments window (AvansNew) keeps for the quarterly
// returns of the social tax and the pension contributions: the chosen quarter
// KV ("1".."4", the window's radio group), the twelve amounts of the
// highlighted AVANSNEW record and their sums, and totals over all records.
//
//     ECN1..3 OPS1..3 STR1..3 NAK1..3   the highlighted record's amounts
//     SSTR SNAK                         STR1+STR2+STR3, NAK1+NAK2+NAK3
//     SSTRNAK                           SSTR + SNAK
//     STRNAK1..3                        STRi + NAKi
//     SECN                              ECN1+ECN2+ECN3
//     TSTRNAK TSTR TNAK TECN            over all records: the six STR and NAK
//                                       columns, the three STR, the three NAK,
//                                       the three ECN columns
//
// One process-wide record, like the pay values (core/pay_values.h); touched
// only by the run token's holder.
#pragma once

#include "storage/declare_fields.h"
#include "storage/record_buffer.h"

namespace zelvo {

#define ZELVO_ADVANCE_VALUES(FIELD)                                                           \
  FIELD(KV, String(1))                                                                        \
  FIELD(ECN1, Decimal(9, 2)) FIELD(ECN2, Decimal(9, 2)) FIELD(ECN3, Decimal(9, 2))            \
  FIELD(OPS1, Decimal(9, 2)) FIELD(OPS2, Decimal(9, 2)) FIELD(OPS3, Decimal(9, 2))            \
  FIELD(STR1, Decimal(9, 2)) FIELD(STR2, Decimal(9, 2)) FIELD(STR3, Decimal(9, 2))            \
  FIELD(NAK1, Decimal(9, 2)) FIELD(NAK2, Decimal(9, 2)) FIELD(NAK3, Decimal(9, 2))            \
  FIELD(SSTR, Decimal(9, 2)) FIELD(SNAK, Decimal(9, 2)) FIELD(SSTRNAK, Decimal(9, 2))         \
  FIELD(STRNAK1, Decimal(9, 2)) FIELD(STRNAK2, Decimal(9, 2)) FIELD(STRNAK3, Decimal(9, 2))   \
  FIELD(SECN, Decimal(9, 2))                                                                  \
  FIELD(TSTRNAK, Decimal(9, 2)) FIELD(TSTR, Decimal(9, 2)) FIELD(TNAK, Decimal(9, 2))         \
  FIELD(TECN, Decimal(9, 2))
ZELVO_DECLARE_FIELDS(AdvanceValues, ADV, ZELVO_ADVANCE_VALUES);

RecordBuffer& AdvanceValues();

}  // namespace zelvo
