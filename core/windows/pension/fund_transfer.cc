/*
 * Copies every numbered employee of the register into the fund's SPISOK and PENSTA tables as one
 * BulkTransaction. TransferToPensionFund first checks the fund tables. Prepare then reads all pay
 * records and the register and builds every record pair in memory, so a read failure or an
 * overlong sick leave stops the transfer before anything is written. Only then are both tables
 * opened and the pairs added by Append, which keeps a progress text in the transaction and calls
 * counted after each employee. The answer is the count written, or nullopt on any failure.
 */
#include "core/windows/pension/fund_transfer.h"

#include <map>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/stored_records.h"
#include "core/tables/basa.h"
#include "core/tables/nbasa.h"
#include "core/tables/pension_fund.h"
#include "core/windows/pension/fund_records.h"
#include "core/windows/pension/pension_fund_tables.h"
#include "framework/data/bulk_transaction.h"
#include "runtime/cp1251.h"
#include "storage/file_operations.h"

namespace zelvo {
namespace {

constexpr std::string_view kAction = "Передача в NP2004";
// SPI:BLMES is a column of two digits.
constexpr long kMostSickMonths = 99;

// One employee's pair of records, each buffer laid out for its table.
struct Prepared {
  RecordBuffer spisok{kSpisokTable};
  RecordBuffer pensta{kPenstaTable};
};

std::string Said(std::string_view utf8) { return Cp1251Literal(utf8); }

// The records of every employee, read and made before anything is written;
// nullopt after a failure kept in `bulk`.
std::optional<std::vector<Prepared>> Prepare(BulkTransaction& bulk) {
  // Pay sums by employee number; a register number with no pay records gets zero sums when looked
  // up, because operator[] inserts them.
  std::map<std::int64_t, PaySums> sums;
  const bool paysRead = StoredRecords(kNbasaTable).ForEach([&](const RecordBuffer& pay) {
    PaySums& sum = sums[static_cast<std::int64_t>(NBA.NUM.Get(pay).ToDouble())];
    sum.fund += NBA.FOND.Get(pay);
    sum.sickDays += static_cast<long>(NBA.BTXT.Get(pay));
  });
  if (!paysRead) {
    bulk.Fail(*managers::NBASA, Said("записи зарплаты не прочитаны"));
    return std::nullopt;
  }
  std::vector<Prepared> records;
  std::string tooLong;
  const bool registerRead = StoredRecords(kBasaTable).ForEach([&](const RecordBuffer& employee) {
    const auto number = static_cast<std::int64_t>(BAS.NUM.Get(employee).ToDouble());
    if (number == 0) return;
    const PaySums& sum = sums[number];
    // Only the first employee whose sick days exceed 99 months is named: 3000 days give 100 months
    // and fail the transfer once the pass ends.
    if (FundSickLeave(sum.sickDays).months > kMostSickMonths && tooLong.empty())
      tooLong = BAS.FAM.Clipped(employee);
    Prepared& made = records.emplace_back();
    // The counter is the employee's 1-based position among those prepared, read right after
    // emplace_back.
    FillFundRecords(employee, sum, static_cast<long>(records.size()), made.spisok, made.pensta);
  });
  if (!registerRead) {
    bulk.Fail(*managers::BASA, Said("список сотрудников не прочитан"));
    return std::nullopt;
  }
  if (!tooLong.empty()) {
    bulk.Fail(*managers::SPISOK, tooLong + Said(": больничных больше, чем вмещает столбец BLMES"));
    return std::nullopt;
  }
  return records;
}

// Appends every employee's two records, telling `counted` after each; the
// employees written.
long Append(BulkTransaction& bulk, const std::vector<Prepared>& records, const std::function<void(long)>& counted) {
  TableManager& spisok = *managers::SPISOK;
  TableManager& pensta = *managers::PENSTA;
  long written = 0;
  const std::string of = " из " + std::to_string(records.size());
  bulk.Written("Передано сотрудников: 0" + of + ".");
  if (!bulk.Join(spisok) || !bulk.Join(pensta)) return 0;
  for (const Prepared& made : records) {
    // The progress text is set before each write, so when a write fails the transaction holds how
    // many employees were complete and, after the SPISOK add, that the next one is only half
    // written.
    bulk.Written("Передано сотрудников: " + std::to_string(written) + of + ".");
    spisok.Buffer() = made.spisok;
    if (!bulk.Check(PerformFileOperation(spisok.file(), FileOperation::ADD), spisok)) break;
    bulk.Written("Передано сотрудников: " + std::to_string(written) + of +
                 "; следующий записан в SPISOK, но не в PENSTA.");
    pensta.Buffer() = made.pensta;
    if (!bulk.Check(PerformFileOperation(pensta.file(), FileOperation::ADD), pensta)) break;
    counted(++written);
  }
  return written;
}

}  // namespace

std::optional<long> TransferToPensionFund(const std::function<void(long)>& counted) {
  BulkTransaction bulk(kAction);
  if (const std::optional<FundTablesProblem> problem = PensionFundTablesProblem()) {
    bulk.Fail(*ManagerOf(problem->table), problem->text);
    (void)bulk.Finish();
    return std::nullopt;
  }
  const std::optional<std::vector<Prepared>> records = Prepare(bulk);
  if (!records) {
    (void)bulk.Finish();
    return std::nullopt;
  }
  // The window need not hold the fund's tables open: the transfer has its own use of them.
  if (managers::SPISOK->OpenTable() != LevelOk) return std::nullopt;
  if (managers::PENSTA->OpenTable() != LevelOk) {
    (void)managers::SPISOK->CloseTable();
    return std::nullopt;
  }
  const long written = Append(bulk, *records, counted);
  // The tables are closed after Finish, PENSTA before SPISOK.
  const bool done = bulk.Finish();
  (void)managers::PENSTA->CloseTable();
  (void)managers::SPISOK->CloseTable();
  if (!done) return std::nullopt;
  return written;
}

}  // namespace zelvo
