/*
 * Runs one bulk action as a single transaction over the tables it joins. Join makes each table
 * usable and issues its driver's LOGOUT, noting whether that driver supports transactions at all.
 * Check and Fail keep only the first failure, after which Join and Check answer false so the
 * action stops. Finish commits each joined file still in a transaction, or rolls back after any
 * failure and shows one message box through Tell. The destructor rolls back if Finish was never
 * reached.
 */
#include "framework/data/bulk_transaction.h"

#include "storage/error_state.h"
#include "storage/file_operations.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"

namespace zelvo {

BulkTransaction::BulkTransaction(std::string_view action) : BulkTransaction(action, TheWindowRuntime()) {}

BulkTransaction::BulkTransaction(std::string_view action, MessageBox& box) : action_(action), box_(&box) {}

BulkTransaction::~BulkTransaction() {
  if (!finished_) End(FileOperation::ROLLBACK);
}

bool BulkTransaction::Join(TableManager& table) {
  if (failed_) return false;
  for (const Joined& j : joined_)
    if (j.table == &table) return true;
  if (table.EnsureUsable(2) != LevelOk) {
    Fail(table, ErrorText(RuntimeErrorState().Code()));
    return false;
  }
  OperationArguments arguments;
  arguments.seconds = 2;
  const ErrorCode code = PerformFileOperation(table.file(), FileOperation::LOGOUT, arguments);
  // A driver without transactions still joins, marked non-atomic: its writes stay as they are
  // made, and Tell names the table.
  if (code == ErrorCode::UnsupportedFileDriverFunction) {
    joined_.push_back({&table, false});
    return true;
  }
  if (!Check(code, table)) return false;
  joined_.push_back({&table, true});
  return true;
}

bool BulkTransaction::Check(ErrorCode code, TableManager& table) {
  if (failed_) return false;
  if (!zelvo::Failed(code)) return true;
  std::string why = ErrorText(code);
  // The driver's own file error text, when there is one, follows the error code's text in
  // parentheses.
  if (const std::string& more = RuntimeErrorState().FileErrorText(); !more.empty()) why += " (" + more + ")";
  Fail(table, why);
  return false;
}

void BulkTransaction::Fail(TableManager& table, std::string_view why) {
  // Only the first failure is kept, so the table and reason Tell reports stay those of the first
  // error.
  if (failed_) return;
  failed_ = true;
  failedTable_ = &table;
  why_ = std::string(why);
}

bool BulkTransaction::Finish() {
  // A second Finish only repeats the answer, with no further commit, rollback or message.
  if (finished_) return !failed_;
  if (!failed_) {
    for (const Joined& j : joined_) {
      // Files not in a transaction are skipped: non-atomic ones, and those already settled by an
      // earlier COMMIT.
      if (!j.atomic || (j.table->file().State() & kInTransaction) == 0) continue;
      // The first COMMIT finishes the whole transaction; the others settle their file.
      committing_ = true;
      if (!Check(PerformFileOperation(j.table->file(), FileOperation::COMMIT), *j.table)) break;
      committing_ = false;
    }
  }
  // A failed COMMIT also lands here, and End rolls back whichever atomic files still report a
  // transaction.
  if (failed_) End(FileOperation::ROLLBACK);
  finished_ = true;
  if (failed_) Tell();
  return !failed_;
}

void BulkTransaction::End(FileOperation op) {
  for (const Joined& j : joined_)
    if (j.atomic && (j.table->file().State() & kInTransaction) != 0) (void)PerformFileOperation(j.table->file(), op);
}

void BulkTransaction::Tell() {
  std::string text = Cp1251Literal(committing_ ? "Сохранение не подтверждено: " : "Не выполнено: ") +
                     Cp1251Literal(action_) + ". ";
  if (failedTable_ != nullptr) text += failedTable_->FileNameValue() + ": ";
  text += why_ + ".|";
  std::string partial;
  for (const Joined& j : joined_)
    if (!j.atomic) partial += (partial.empty() ? "" : ", ") + j.table->FileNameValue();
  if (committing_) text += Cp1251Literal("Записи изменены полностью или не изменены совсем: проверьте их.");
  else if (partial.empty()) text += Cp1251Literal("Записи не изменены.");
  // A table written as the action went keeps what it got, whatever became of the others.
  if (!partial.empty()) {
    // The leading space is needed only after the commit sentence; otherwise the text follows the
    // "|" directly.
    text += (committing_ ? " " : "") + Cp1251Literal("В таблице ") + partial +
            Cp1251Literal(" осталось записанное до ошибки.");
    if (!written_.empty()) text += " " + Cp1251Literal(written_);
  }
  MessageBoxRequest box;
  box.text = text;
  box.caption = Cp1251Literal("Ошибка");
  box.icon = MessageIcon::Exclamation;
  (void)box_->Show(box);
}

}  // namespace zelvo
