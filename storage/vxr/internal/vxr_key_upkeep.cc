#include "storage/vxr/internal/vxr_key_upkeep.h"

#include <string>
#include <utility>
#include <vector>

#include "storage/vxr/internal/vxr_record_key.h"

namespace zelvo {
namespace {

// What one key's upkeep changed, so that it can be put back.
struct KeyChange {
  std::uint8_t keyNumber = 0;
  std::optional<VxrCounters> countersBefore;  // when the counters were (or may have been) rewritten
  std::optional<std::string> inserted;  // key part of the entry put in
  std::optional<VxrRecord> removed;     // the entry taken out
};

void PutBack(VxrOrderedRecords& records, std::uint32_t table, const std::vector<KeyChange>& done) {
  // Best effort: the caller answers the first failure, and the set keeps
  // whatever of the put-back it could take.
  for (auto change = done.rbegin(); change != done.rend(); ++change) {
    if (change->inserted) (void)records.Erase(*change->inserted);
    if (change->removed) (void)records.Insert(change->removed->key, change->removed->data);
    if (change->countersBefore) (void)WriteVxrCounters(records, table, change->keyNumber, *change->countersBefore);
  }
}

bool OwnedBy(const VxrKey& key, std::uint32_t table, const VxrRecord& entry,
             std::uint32_t recordNumber) {
  const std::optional<VxrKeyEntryView> view = ReadVxrKeyEntry(key, table, entry);
  return view && view->recordNumber == recordNumber;
}

// One key's upkeep; appends to `done` what it changed.
VxrStatus MaintainKey(VxrOrderedRecords& records, const VxrTableKeys& table, const VxrKey& key,
                      std::uint32_t recordNumber, RecordImage oldImage, RecordImage newImage,
                      std::vector<KeyChange>& done) {
  if (key.Has(kVxrKeyDynamic)) return {};
  const bool partial = key.Has(kVxrKeyPartial);
  VxrCounters partialCounters;
  if (partial) {
    const VxrCountersLookup counters = ReadVxrCounters(records, table.table, key.number);
    if (!counters.status.Ok()) return counters.status;
    const std::uint32_t limit = counters.counters.second;
    if (limit != 0 && recordNumber >= limit) return {};
    partialCounters = counters.counters;
  }

  const std::optional<VxrRecord> oldEntry =
      oldImage ? VxrKeyEntryFor(table, key, *oldImage, recordNumber) : std::nullopt;
  const std::optional<VxrRecord> newEntry =
      newImage ? VxrKeyEntryFor(table, key, *newImage, recordNumber) : std::nullopt;
  if (oldEntry && newEntry && oldEntry->key == newEntry->key) return {};
  if (!oldEntry && !newEntry) return {};

  KeyChange change{key.number, std::nullopt, std::nullopt, std::nullopt};
  if (partial) {
    // The build will reach this record again; it takes the record as it is then.
    change.countersBefore = partialCounters;
    VxrCounters after = partialCounters;
    after.second = recordNumber;
    if (VxrStatus s = WriteVxrCounters(records, table.table, key.number, after); !s.Ok()) return s;
    done.push_back(std::move(change));
    return {};
  }

  int delta = 0;
  if (newEntry) {
    // Without duplicates an entry's key part is the value alone, so the
    // insert itself refuses a value that is there (CreatesDuplicateKey).
    if (VxrStatus s = records.Insert(newEntry->key, newEntry->data); !s.Ok()) return s;
    change.inserted = newEntry->key;
    ++delta;
  }
  if (oldEntry) {
    VxrLookup existing = records.Find(oldEntry->key);
    if (existing.Found() && OwnedBy(key, table.table, existing.record, recordNumber)) {
      if (VxrStatus s = records.Erase(oldEntry->key); !s.Ok()) {
        done.push_back(std::move(change));
        return s;
      }
      change.removed = std::move(existing.record);
      --delta;
    } else if (!existing.Found() && existing.status.code != ErrorCode::RecordNotFound) {
      done.push_back(std::move(change));
      return existing.status;
    }
    // An old entry that is missing (a record appended without its keys) has
    // nothing to remove.
  }
  done.push_back(std::move(change));
  if (delta == 0) return {};
  return ChangeVxrCounters(
      records, table.table, key.number,
      [&](VxrCounters& counters) {
        counters.count = static_cast<std::uint32_t>(static_cast<std::int64_t>(counters.count) + delta);
      },
      &done.back().countersBefore);
}

}  // namespace

VxrStatus MaintainVxrKeys(VxrOrderedRecords& records, const VxrTableKeys& table,
                          std::uint32_t recordNumber, RecordImage oldImage, RecordImage newImage) {
  std::vector<KeyChange> done;
  done.reserve(table.keys.size());
  for (const VxrKey& key : table.keys) {
    const VxrStatus status = MaintainKey(records, table, key, recordNumber, oldImage, newImage, done);
    if (!status.Ok()) {
      PutBack(records, table.table, done);
      return status;
    }
  }
  return {};
}

}  // namespace zelvo
