// The bulk actions of the one-off amounts sheet (BOLNICA) for one working date:
//
//   FillSheet       one record per employee with a number (dismissed ones
//                   too), in the register's physical order: the number, the
//                   surname with initials, the position, the date, " - ",
//                   every amount and the days 0
//   ClearSheet      every record of the date goes, whatever its mark
//   EnterIntoPay    each record of the date marked " - " with an amount not 0
//                   (the days alone do not count) gets its pay line: an NZELVO
//                   line of the employee and the date, work object "Из списка",
//                   the sick pay and its days, the cash issued, the aid, the
//                   bonus and the goods and materials withheld copied, every
//                   other amount 0; the record is marked "Да"
//   RemoveFromPay   each record of the date marked "Да" with an amount not 0
//                   loses every "Из списка" line of its employee and date
//                   (two records of one employee and date: both lines go with
//                   the first) and is marked " - " again
//
// Entering and removing act on one employee (`employee`) or on all (nullopt).
// The tables are read and written directly with the file operations, in
// physical order, as one transaction (framework/data/bulk_transaction.h): an
// action that fails in the middle (a full disk, a record held by another
// station) changes nothing, and one message box says what failed. Cash of
// 100 000,00 or more, which the pay line cannot hold, fails the entering the
// same way, naming the employee. The tables' record buffers and positions
// are as they were before the action.
//
// Each answers true when its changes are in the files. Uses the dictionary's
// table managers; used only by the run token's holder.
#pragma once

#include <optional>

#include "runtime/date_time.h"
#include "runtime/decimal.h"

namespace zelvo {

bool FillSheet(DayNumber date);
bool ClearSheet(DayNumber date);
bool EnterIntoPay(DayNumber date, std::optional<Decimal> employee);
bool RemoveFromPay(DayNumber date, std::optional<Decimal> employee);

}  // namespace zelvo
