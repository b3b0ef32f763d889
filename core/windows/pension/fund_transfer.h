// The transfer of the register to the pension fund's program ("Передать" of
// np2004): one SPISOK record and one PENSTA record appended for every
// employee of BASA with a number, in the register's physical order, numbered
// from 1 (core/windows/pension/fund_records.h says what they hold). The
// fund's tables are never emptied: a second transfer lists everyone again.
//
// The fund's tables are dBase files without transactions, so the transfer
// does all it can before the first write: the folder of drive C: is checked,
// the register and every pay record are read and every record is made and
// checked to fit its columns; only then are the tables opened and the
// records appended. Any failure before that writes nothing; a failure while
// appending (a full disk, a table held by the fund's program) stops the
// transfer, and one message says what failed and how many employees the
// tables hold of it (framework/data/bulk_transaction.h).
//
// Used only by the run token's holder, on the window's procedure thread.
#pragma once

#include <functional>
#include <optional>

namespace zelvo {

// `counted` is told the running number after each employee is written, so
// the window shows the progress. Answers the employees written; nullopt
// after a failure (the message shown).
std::optional<long> TransferToPensionFund(const std::function<void(long)>& counted);

}  // namespace zelvo
