// BulkTransaction: a bulk action of a window — filling or clearing a sheet, a
// transfer into or out of the pay, the transfer to the pension fund — that
// reads and writes its tables directly with the file operations, written as
// one transaction over every table it joins, so that a failure in the middle
// (a full disk, a record held by another station) leaves every joined table
// as it was before the action, and the user is told so.
//
//     BulkTransaction bulk("Перенос в зарплату");
//     if (!bulk.Join(*managers::NZELVO) || !bulk.Join(*managers::BOLNICA)) return bulk.Finish();
//     for (...) if (!bulk.Check(PerformFileOperation(file, FileOperation::ADD), *managers::NZELVO)) break;
//     bulk.Finish();   // COMMIT; after a failure ROLLBACK and one message box
//
// A table whose driver has no transactions (the dBase IV tables of the
// pension fund's program) is written as the action goes: a failure then
// leaves in it what was written before, and the message says so by name,
// followed by what the action said of it last (Written: "Передано
// сотрудников: 3 из 10.").
// The action stops at its first failure; Check answers false from then on.
//
// Actions and messages (CP1251 in the box; the action's name is UTF-8):
//     "Не выполнено: <action>. <table>: <error text>." then either
//     "Записи не изменены." or "В таблице <table> осталось записанное до ошибки."
// A COMMIT over several files that fails may have passed the point after
// which the transaction is complete (the driver finishes it at the file's
// next use): the tables then hold all of the action or none of it, never a
// part, and the message says just that:
//     "Сохранение не подтверждено: <action>. <table>: <error text>."
//     "Записи изменены полностью или не изменены совсем: проверьте их."
//
// Used only by the run token's holder, within one procedure; a transaction
// left open when the object dies is rolled back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/data/table_manager.h"
#include "platform/message_box.h"
#include "storage/error_code.h"

namespace zelvo {

class BulkTransaction {
 public:
  // The failure is told through the window runtime's message box, or `box`.
  explicit BulkTransaction(std::string_view action);
  BulkTransaction(std::string_view action, MessageBox& box);
  ~BulkTransaction();
  BulkTransaction(const BulkTransaction&) = delete;
  BulkTransaction& operator=(const BulkTransaction&) = delete;

  // Makes the table usable and joins its file to the transaction (its
  // driver's LOGOUT, waiting 2 seconds for another station's). False when it
  // cannot be used or joined: the failure is kept for Finish.
  bool Join(TableManager& table);
  // The answer of a file operation of the action on `table`: true when it
  // succeeded. The first failure is kept; after it, every Check is false.
  bool Check(ErrorCode code, TableManager& table);
  // A failure found by the action itself (a value that does not fit).
  void Fail(TableManager& table, std::string_view why);
  // What the tables written as the action goes hold of it so far (UTF-8),
  // said after their names when the action fails.
  void Written(std::string_view what) { written_ = what; }

  bool Failed() const { return failed_; }

  // Without a failure every joined file is committed; otherwise (or when the
  // commit fails) rolled back, and a message box says what failed and what
  // the tables hold. True when the action's changes are in the files.
  bool Finish();

 private:
  struct Joined {
    TableManager* table;
    bool atomic;  // in a transaction; else written as the action goes
  };
  void End(FileOperation op);
  void Tell();

  std::string action_;
  MessageBox* box_;
  std::vector<Joined> joined_;
  bool failed_ = false;
  bool finished_ = false;
  bool committing_ = false;  // the failure is a COMMIT's: its outcome is not known
  TableManager* failedTable_ = nullptr;
  std::string why_;
  std::string written_;
};

}  // namespace zelvo
