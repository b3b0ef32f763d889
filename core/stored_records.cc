/*
 * Walks a dictionary table's records in file order: ForEach opens the table through its manager,
 * saves its state, lets ReadAll go from the file's start to its end, then restores the state and
 * closes the table.
 */
#include "core/stored_records.h"

#include "core/dictionary_setup.h"
#include "storage/file_operations.h"

namespace zelvo {
namespace {

// True only when NEXT reports RecordNotAvailable; a failing SETfile or NEXT gives false, and
// records visited before it stay visited.
bool ReadAll(File& file, const std::function<void(const RecordBuffer&)>& visit) {
  if (Failed(PerformFileOperation(file, FileOperation::SETfile))) return false;
  for (;;) {
    const ErrorCode code = PerformFileOperation(file, FileOperation::NEXT);
    if (code == ErrorCode::RecordNotAvailable) return true;
    if (Failed(code)) return false;
    visit(file.Record());
  }
}

}  // namespace

bool StoredRecords::ForEach(const std::function<void(const RecordBuffer&)>& visit) const {
  TableManager* manager = ManagerOf(table_.label);
  if (manager == nullptr || manager->OpenTable() != LevelOk) return false;
  bool read = false;
  // If the table is not reported usable, nothing is read and false is returned, but the table is
  // still closed.
  if (manager->EnsureUsable(3) == LevelOk) {
    const std::uint32_t state = manager->SaveState();
    read = ReadAll(manager->file(), visit);
    // Put back whether the read finished or failed.
    manager->RestoreState(state, true);
  }
  (void)manager->CloseTable();
  return read;
}

}  // namespace zelvo
