/*
 * Each of the sheet's bulk actions follows one pattern: a BulkTransaction named after the action,
 * a UsedTable for each table, a Join of each table to the transaction, then Walk or direct file
 * operations with every result passed to bulk.Check, and bulk.Finish giving the answer. A visitor
 * that returns false stops the walk, and because the failure is already kept in bulk, Finish
 * answers false. Takes picks the records that entering and removing act on, while BuildLine and
 * Marked write the pay line and the mark.
 */
#include "core/windows/one_off/sheet_actions.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/stored_records.h"
#include "core/surname_with_initials.h"
#include "core/tables/basa.h"
#include "core/tables/bolnica.h"
#include "core/tables/nzelvo.h"
#include "framework/data/bulk_transaction.h"
#include "runtime/cp1251.h"
#include "storage/error_state.h"
#include "storage/field_codec.h"
#include "storage/file_operations.h"

namespace zelvo {
namespace {

// The marks in BOL:VVOD. Takes clips both sides, so the trailing blank of " - " does not affect
// the match, and "Да" is what the window's Entered looks for.
constexpr const char* kNotEntered = " - ";
constexpr const char* kEntered = "Да";

// The tables an action uses, open for as long as it runs, their record buffers
// and positions put back when it ends: other windows show these records.
class UsedTable {
 public:
  // opened_ records whether this open succeeded, so the destructor closes only what it opened; the
  // state is saved after the open and restored before the close.
  explicit UsedTable(std::string_view label) : table_(*ManagerOf(label)) {
    opened_ = table_.OpenTable() == LevelOk;
    state_ = table_.SaveState();
  }
  ~UsedTable() {
    table_.RestoreState(state_, true);
    if (opened_) (void)table_.CloseTable();
  }
  UsedTable(const UsedTable&) = delete;
  UsedTable& operator=(const UsedTable&) = delete;

  TableManager& operator*() { return table_; }
  File& file() { return table_.file(); }
  RecordBuffer& Record() { return table_.Buffer(); }

 private:
  TableManager& table_;
  bool opened_ = false;
  std::uint32_t state_ = 0;
};

// Every record of the table in physical order, in its buffer while `visit`
// runs; a read that fails fails the action. False when the walk stopped
// short (a failure, or `visit` answering false).
bool Walk(BulkTransaction& bulk, UsedTable& table, const std::function<bool()>& visit) {
  if (!bulk.Check(PerformFileOperation(table.file(), FileOperation::SETfile), *table)) return false;
  for (;;) {
    const ErrorCode code = PerformFileOperation(table.file(), FileOperation::NEXT);
    if (code == ErrorCode::RecordNotAvailable) return true;
    if (!bulk.Check(code, *table) || !visit()) return false;
  }
}

// The days (BTXT) are not among these: a record with days but every amount 0 is neither entered
// nor removed.
const DecimalField kAmounts[] = {BOL.BOLNICA, BOL.VYCHMATERIAL, BOL.VYCHTOVAR, BOL.POMOSCH, BOL.AVANS, BOL.PREMIJ};

bool HasAmount(const RecordBuffer& record) {
  for (const DecimalField& amount : kAmounts)
    if (!amount.Get(record).IsZero()) return true;
  return false;
}

// A record of the sheet that the entering or removing takes: of the date, of
// the employee (when one is named), marked `mark`, with an amount.
bool Takes(const RecordBuffer& record, DayNumber date, const std::optional<Decimal>& employee, const char* mark) {
  return BOL.VVOD.Clipped(record) == Clip(Cp1251Literal(mark)) &&
         BOL.DATA.Get(record) == date && (!employee || BOL.NUM.Get(record) == *employee) && HasAmount(record);
}

// Rewrites the record the walk currently stands on, with the new mark in its buffer, so it must be
// called while the walk is on that record.
bool Marked(BulkTransaction& bulk, UsedTable& sheet, const char* mark) {
  (void)BOL.VVOD.Set(sheet.Record(), Cp1251Literal(mark));
  return bulk.Check(PerformFileOperation(sheet.file(), FileOperation::PUT), *sheet);
}

// The pay line of a sheet record, in the NZELVO buffer; false (the action
// failed) when an amount does not fit the line.
bool BuildLine(BulkTransaction& bulk, const RecordBuffer& from, UsedTable& lines) {
  RecordBuffer& line = lines.Record();
  // Cleared first, so every NZELVO column not copied here stays empty.
  line.Clear();
  bool fits = NPL.NUM.Set(line, BOL.NUM.Get(from)) == StoreResult::Ok;
  fits = NPL.DATA.Set(line, BOL.DATA.Get(from)) == StoreResult::Ok && fits;
  fits = NPL.MESTO.Set(line, Cp1251Literal(kFromListPlace)) == StoreResult::Ok && fits;
  fits = NPL.BOLNICA.Set(line, BOL.BOLNICA.Get(from)) == StoreResult::Ok && fits;
  fits = NPL.BTXT.Set(line, BOL.BTXT.Get(from)) == StoreResult::Ok && fits;
  fits = NPL.VYCHMATERIAL.Set(line, BOL.VYCHMATERIAL.Get(from)) == StoreResult::Ok && fits;
  fits = NPL.VYCHTOVAR.Set(line, BOL.VYCHTOVAR.Get(from)) == StoreResult::Ok && fits;
  fits = NPL.POMOSCH.Set(line, BOL.POMOSCH.Get(from)) == StoreResult::Ok && fits;
  fits = NPL.PREMIJ.Set(line, BOL.PREMIJ.Get(from)) == StoreResult::Ok && fits;
  if (NPL.AVANS.Set(line, BOL.AVANS.Get(from)) != StoreResult::Ok || !fits) {
    bulk.Fail(*lines, BOL.FAM.Clipped(from) + ": " +
                          Cp1251Literal("сумма не помещается в строку зарплаты (из кассы не более 99 999,99)"));
    return false;
  }
  return true;
}

}  // namespace

// Reads the whole register into memory first, skipping employees numbered 0, and only then adds
// sheet records; a failed ADD stops the loop and Finish reports it.
bool FillSheet(DayNumber date) {
  struct Employee {
    Decimal number;
    std::string name, post;
  };
  std::vector<Employee> employees;
  BulkTransaction bulk("Заполнить список");
  UsedTable sheet("BOLNICA");
  if (!bulk.Join(*sheet)) return bulk.Finish();
  if (!StoredRecords(kBasaTable).ForEach([&](const RecordBuffer& e) {
        if (!BAS.NUM.Get(e).IsZero())
          employees.push_back({BAS.NUM.Get(e),
                               SurnameWithInitials(BAS.FAM.Get(e), BAS.NOM.Get(e), BAS.PER.Get(e)),
                               BAS.POST.Get(e)});
      })) {
    // A failed read of the register is reported against BASA with the runtime's error text, and
    // nothing is added.
    bulk.Fail(*ManagerOf("BASA"), ErrorText(RuntimeErrorState().Code()));
    return bulk.Finish();
  }
  for (const Employee& e : employees) {
    RecordBuffer& record = sheet.Record();
    record.Clear();
    (void)BOL.NUM.Set(record, e.number);
    BOL.FAM.SetCut(record, e.name);
    BOL.POST.SetCut(record, e.post);
    (void)BOL.DATA.Set(record, date);
    (void)BOL.VVOD.Set(record, Cp1251Literal(kNotEntered));
    if (!bulk.Check(PerformFileOperation(sheet.file(), FileOperation::ADD), *sheet)) break;
  }
  return bulk.Finish();
}

bool ClearSheet(DayNumber date) {
  BulkTransaction bulk("Очистить список");
  UsedTable sheet("BOLNICA");
  if (!bulk.Join(*sheet)) return bulk.Finish();
  (void)Walk(bulk, sheet, [&] {
    return BOL.DATA.Get(sheet.Record()) != date ||
           bulk.Check(PerformFileOperation(sheet.file(), FileOperation::DELETE), *sheet);
  });
  return bulk.Finish();
}

bool EnterIntoPay(DayNumber date, std::optional<Decimal> employee) {
  BulkTransaction bulk(employee ? "Ввести в зарплату" : "Всех ввести в зарплату");
  UsedTable sheet("BOLNICA");
  UsedTable lines("NZELVO");
  if (!bulk.Join(*sheet) || !bulk.Join(*lines)) return bulk.Finish();
  (void)Walk(bulk, sheet, [&] {
    const RecordBuffer& record = sheet.Record();
    // For each taken record the line is built, then added to NZELVO, and only then is the sheet
    // record marked "Да"; the first step that fails stops the walk.
    if (!Takes(record, date, employee, kNotEntered)) return true;
    return BuildLine(bulk, record, lines) &&
           bulk.Check(PerformFileOperation(lines.file(), FileOperation::ADD), *lines) &&
           Marked(bulk, sheet, kEntered);
  });
  return bulk.Finish();
}

bool RemoveFromPay(DayNumber date, std::optional<Decimal> employee) {
  BulkTransaction bulk(employee ? "Убрать из зарплаты" : "Всех убрать из зарплаты");
  UsedTable sheet("BOLNICA");
  UsedTable lines("NZELVO");
  if (!bulk.Join(*sheet) || !bulk.Join(*lines)) return bulk.Finish();
  // The employees and dates whose lines go: one pass over the lines serves
  // them all, in the same transaction as the marks.
  std::vector<std::pair<Decimal, DayNumber>> taken;
  // The marks change first while collecting (number, date) pairs, and the pass over the lines runs
  // only if that walk finished and took something. A line goes when its place is the from-list
  // text and its pair is found in taken by a linear search.
  const bool marked = Walk(bulk, sheet, [&] {
    const RecordBuffer& record = sheet.Record();
    if (!Takes(record, date, employee, kEntered)) return true;
    taken.emplace_back(BOL.NUM.Get(record), BOL.DATA.Get(record));
    return Marked(bulk, sheet, kNotEntered);
  });
  const std::string fromList = Cp1251Literal(kFromListPlace);
  if (marked && !taken.empty()) {
    (void)Walk(bulk, lines, [&] {
      const RecordBuffer& line = lines.Record();
      if (NPL.MESTO.Clipped(line) != fromList) return true;
      const std::pair<Decimal, DayNumber> whose{NPL.NUM.Get(line), NPL.DATA.Get(line)};
      if (std::find(taken.begin(), taken.end(), whose) == taken.end()) return true;
      return bulk.Check(PerformFileOperation(lines.file(), FileOperation::DELETE), *lines);
    });
  }
  return bulk.Finish();
}

}  // namespace zelvo
