// The repair of the register's insurance numbers ("Исправить" of PfrEdit):
// every BASA record whose number lost its leading zero — not empty, ten
// characters or fewer — gets "0" put in front
// (core/windows/pension/fund_records.h RepairedInsuranceNumber), rewritten
// in the register's physical order.
//
// The register's file has transactions: the repair is one, so a failure in
// the middle (a full disk, a record held by another station) leaves every
// number as it was, and one message says so (framework/data/bulk_transaction.h).
// The table's buffer and position are the window's again afterwards.
//
// Used only by the run token's holder, on the window's procedure thread.
#pragma once

#include <functional>
#include <optional>

namespace zelvo {

// `counted` is told the running number after each number repaired. Answers
// the numbers repaired; nullopt after a failure (the message shown, nothing
// changed).
std::optional<long> RepairInsuranceNumbers(const std::function<void(long)>& counted);

}  // namespace zelvo
