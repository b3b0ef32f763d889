// The pay lines of piecework jobs: the bulk actions of the piecework windows
// that put the jobs of one date and work object into the employees' pay
// (NZELVO lines) and take them out again. They read and write SDELKA and
// NZELVO directly with the file operations, in physical order, as one
// transaction (framework/data/bulk_transaction.h): a failure in the middle
// leaves both tables as they were and one message box says what failed —
// never a job marked as entered with part of its lines missing.
//
//   TransferJobsIntoPay   every stored job of the date and object that is not
//                         in the pay (SDE:P "Нет"), as the file holds it, gives
//                         one pay line per row with an employee number — the
//                         job's DATA and MESTO, NUM, CASYS := CASY, SUMTARS,
//                         SUMM and FOND := the row's share, everything else 0
//                         — and is marked "Да". A row whose hours or share do
//                         not fit the pay line (above 999 hours, a share of
//                         100000.00 or more) fails the whole action.
//   DeleteJobPayLines     the piecework lines of the date and object, every
//                         employee's, deleted: the lines that carry piecework
//                         hours or a piecework amount, which only a transfer
//                         writes, or nothing at all. Lines typed in the pay
//                         form for that object and date (days, hours, bonuses)
//                         stay. Every job of the date and object is then
//                         marked "Нет": their lines went together.
//   TakeJobOutOfPay       the same and, with `rewriteJob`, first the job held
//                         in SDELKA's buffer, marked "Нет", rewritten over the
//                         current record of the file (the job the form
//                         opened to change).
//
// Each answers true when its changes are in the files. The tables' buffers
// and positions are put back as they were before the action. Texts are
// CP1251. Used only by the run token's holder, with the dictionary set up.
#pragma once

#include <string_view>

#include "runtime/date_time.h"

namespace zelvo {

[[nodiscard]] bool TransferJobsIntoPay(DayNumber date, std::string_view object);
[[nodiscard]] bool DeleteJobPayLines(DayNumber date, std::string_view object);
[[nodiscard]] bool TakeJobOutOfPay(DayNumber date, std::string_view object, bool rewriteJob);

}  // namespace zelvo
