/*
 * Walks BASA in physical order inside one bulk transaction and rewrites each record whose
 * insurance number RepairedInsuranceNumber changes, reporting the running count. The table's saved
 * state is put back once the transaction has finished, whatever the outcome.
 */
#include "core/windows/pension/insurance_number_repair.h"

#include "core/dictionary_setup.h"
#include "core/tables/basa.h"
#include "core/windows/pension/fund_records.h"
#include "framework/data/bulk_transaction.h"
#include "storage/file_operations.h"

namespace zelvo {

std::optional<long> RepairInsuranceNumbers(const std::function<void(long)>& counted) {
  TableManager& basa = *managers::BASA;
  BulkTransaction bulk("Исправление номеров ПФР");
  // Finish still runs before answering nullopt, so the transaction is closed even when BASA never
  // joined it.
  if (!bulk.Join(basa)) {
    (void)bulk.Finish();
    return std::nullopt;
  }
  const std::uint32_t state = basa.SaveState();
  File& file = basa.file();
  long repaired = 0;
  if (bulk.Check(PerformFileOperation(file, FileOperation::SETfile), basa)) {
    for (;;) {
      const ErrorCode read = PerformFileOperation(file, FileOperation::NEXT);
      if (read == ErrorCode::RecordNotAvailable || !bulk.Check(read, basa)) break;
      const std::optional<std::string> number = RepairedInsuranceNumber(BAS.STRAH.Get(file.Record()));
      if (!number) continue;
      BAS.STRAH.SetCut(file.Record(), *number);
      if (!bulk.Check(PerformFileOperation(file, FileOperation::PUT), basa)) break;
      counted(++repaired);
    }
  }
  // Finish comes before RestoreState, so the window's buffer and position return only after the
  // transaction is settled; any failure that Check recorded makes Finish answer false.
  const bool done = bulk.Finish();
  basa.RestoreState(state, true);
  if (!done) return std::nullopt;
  return repaired;
}

}  // namespace zelvo
