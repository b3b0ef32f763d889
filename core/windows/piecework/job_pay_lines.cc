#include "core/windows/piecework/job_pay_lines.h"

#include <functional>
#include <string>

#include "core/dictionary_setup.h"
#include "core/tables/nzelvo.h"
#include "core/tables/sdelka.h"
#include "core/windows/piecework/job_distribution.h"
#include "framework/data/bulk_transaction.h"
#include "runtime/cp1251.h"
#include "storage/file_operations.h"

namespace zelvo {
namespace {

// A table opened for the action, its buffer and position put back after it.
class KeptTable {
 public:
  explicit KeptTable(TableManager& table) : table_(table) {
    opened_ = table_.OpenTable() == LevelOk;
    if (opened_) state_ = table_.SaveState();
  }
  ~KeptTable() {
    if (state_ != 0) table_.RestoreState(state_, true);
    if (opened_) (void)table_.CloseTable();
  }
  KeptTable(const KeptTable&) = delete;
  KeptTable& operator=(const KeptTable&) = delete;

  TableManager& operator*() { return table_; }

 private:
  TableManager& table_;
  bool opened_ = false;
  std::uint32_t state_ = 0;
};

// Reads every record of `table` in physical order and hands each to `visit`,
// until the file ends, a read fails or `visit` answers false. False when the
// action failed.
bool ReadEach(BulkTransaction& bulk, TableManager& table, const std::function<bool()>& visit) {
  if (!bulk.Check(PerformFileOperation(table.file(), FileOperation::SETfile), table)) return false;
  for (;;) {
    const ErrorCode code = PerformFileOperation(table.file(), FileOperation::NEXT);
    if (code == ErrorCode::RecordNotAvailable) return true;
    if (!bulk.Check(code, table) || !visit()) return false;
  }
}

bool OfTheJob(DayNumber recordDate, const std::string& recordObject, DayNumber date, std::string_view object) {
  return recordDate == date && std::string_view(Clip(recordObject)) == Clip(object);
}

// The pay line of one row of the job, added; false when the action failed.
bool AddPayLine(BulkTransaction& bulk, TableManager& lines, const RecordBuffer& job, std::size_t n) {
  RecordBuffer& line = lines.Buffer();
  line.Clear();
  const Decimal share = SDE.SUMTARS.At(n).Get(job);
  const bool fits = NPL.NUM.Set(line, SDE.NUM.At(n).Get(job)) == StoreResult::Ok &&
                    NPL.DATA.Set(line, SDE.DATA.Get(job)) == StoreResult::Ok &&
                    NPL.MESTO.Set(line, SDE.MESTO.Get(job)) == StoreResult::Ok &&
                    NPL.CASYS.Set(line, SDE.CASY.At(n).Get(job)) == StoreResult::Ok &&
                    NPL.SUMTARS.Set(line, share) == StoreResult::Ok && NPL.SUMM.Set(line, share) == StoreResult::Ok &&
                    NPL.FOND.Set(line, share) == StoreResult::Ok;
  if (!fits) {
    bulk.Fail(lines, Cp1251Literal("строка ") + std::to_string(n + 1) + " " + SDE.FAM.At(n).Clipped(job) +
                         Cp1251Literal(": часы или сумма не помещаются в строку расчета"));
    return false;
  }
  return bulk.Check(PerformFileOperation(lines.file(), FileOperation::ADD), lines);
}

// A line a transfer made: piecework hours or a piecework amount, which only
// the transfer writes into a pay line (the line form shows them, never takes
// them), or nothing at all (a row without hours or share). A line typed in the
// pay form for the same object and date (days, hours, a bonus) is not one.
bool IsPieceworkLine(const RecordBuffer& line) {
  if (!NPL.CASYS.Get(line).IsZero() || !NPL.SUMTARS.Get(line).IsZero()) return true;
  for (std::size_t i = 0; i < kNzelvoFields.size(); ++i) {
    const FieldHandle field(kNzelvoFields, i);
    const std::size_t number = i + 1;
    if (number == NPL.NUM.Number() || number == NPL.DATA.Number() || number == NPL.MESTO.Number()) continue;
    if (field.ValueText(line) != "0") return false;
  }
  return true;
}

bool DeleteLines(BulkTransaction& bulk, TableManager& lines, DayNumber date, std::string_view object) {
  const RecordBuffer& line = lines.Buffer();
  return ReadEach(bulk, lines, [&] {
    if (!OfTheJob(NPL.DATA.Get(line), NPL.MESTO.Get(line), date, object) || !IsPieceworkLine(line)) return true;
    return bulk.Check(PerformFileOperation(lines.file(), FileOperation::DELETE), lines);
  });
}

// Every stored job of the date and object is marked "Нет": the lines of all of
// them went together.
bool MarkJobsOutside(BulkTransaction& bulk, TableManager& jobs, DayNumber date, std::string_view object) {
  const RecordBuffer& job = jobs.Buffer();
  const std::string outside = Cp1251Literal("Нет");
  return ReadEach(bulk, jobs, [&] {
    if (SDE.P.Clipped(job) == outside || !OfTheJob(SDE.DATA.Get(job), SDE.MESTO.Get(job), date, object)) return true;
    (void)SDE.P.Set(jobs.Buffer(), outside);
    return bulk.Check(PerformFileOperation(jobs.file(), FileOperation::PUT), jobs);
  });
}

// The removal; with `rewriteJob` the job in SDELKA's buffer is written first,
// over the file's current record, before reading moves it.
bool TakeOut(std::string_view action, DayNumber date, std::string_view object, bool rewriteJob) {
  KeptTable jobs(*managers::SDELKA);
  KeptTable lines(*managers::NZELVO);
  BulkTransaction bulk(action);
  if (!bulk.Join(*jobs) || !bulk.Join(*lines)) return bulk.Finish();
  if (rewriteJob) {
    (void)SDE.P.Set((*jobs).Buffer(), Cp1251Literal("Нет"));
    if (!bulk.Check(PerformFileOperation((*jobs).file(), FileOperation::PUT), *jobs)) return bulk.Finish();
  }
  if (DeleteLines(bulk, *lines, date, object)) (void)MarkJobsOutside(bulk, *jobs, date, object);
  return bulk.Finish();
}

}  // namespace

bool TransferJobsIntoPay(DayNumber date, std::string_view object) {
  KeptTable jobs(*managers::SDELKA);
  KeptTable lines(*managers::NZELVO);
  BulkTransaction bulk("Ввести в зарплату");
  if (!bulk.Join(*jobs) || !bulk.Join(*lines)) return bulk.Finish();
  const RecordBuffer& job = (*jobs).Buffer();
  const std::string outside = Cp1251Literal("Нет");
  (void)ReadEach(bulk, *jobs, [&] {
    if (SDE.P.Clipped(job) != outside || !OfTheJob(SDE.DATA.Get(job), SDE.MESTO.Get(job), date, object)) return true;
    for (std::size_t n = 0; n < kJobRows; ++n)
      if (!SDE.NUM.At(n).Get(job).IsZero() && !AddPayLine(bulk, *lines, job, n)) return false;
    (void)SDE.P.Set((*jobs).Buffer(), Cp1251Literal("Да"));
    return bulk.Check(PerformFileOperation((*jobs).file(), FileOperation::PUT), *jobs);
  });
  return bulk.Finish();
}

bool DeleteJobPayLines(DayNumber date, std::string_view object) {
  return TakeOut("Удалить работу", date, object, false);
}

bool TakeJobOutOfPay(DayNumber date, std::string_view object, bool rewriteJob) {
  return TakeOut("Убрать из зарплаты", date, object, rewriteJob);
}

}  // namespace zelvo
