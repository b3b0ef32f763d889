/*
 * Builds the keys of data records and counters records, and reads and writes a counters record's
 * 8-byte data part (count, then the second number) through the ordered record set it is given. Key
 * numbers are written big-endian so keys compare byte by byte; the counters inside a data part are
 * little-endian. A counters record that is missing reads as zeros, and writing or changing one
 * inserts it when an update finds nothing.
 */
#include "storage/vxr/internal/vxr_record_key.h"

namespace zelvo {
namespace {

// Internal numbers of the consistency checks made here.
constexpr int kCheckCountersSize = 4301;

// Lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
void AppendLittleEndian32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                         static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
  out.append(bytes, 4);
}

// Has no bounds check of its own: it is called only once the data part has been found to be
// exactly 8 bytes, with `at` 0 or 4.
std::uint32_t ReadLittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
  return value;
}

// Clears `data` first, so the result is exactly 8 bytes even when it overwrites a stored data part
// in place.
void EncodeCounters(std::string& data, VxrCounters counters) {
  data.clear();
  AppendLittleEndian32(data, counters.count);
  AppendLittleEndian32(data, counters.second);
}

}  // namespace

void AppendBigEndian32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>((value >> 16) & 0xFF),
                         static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
  out.append(bytes, 4);
}

// Tests `at > size` first so that `size - at` cannot wrap; with 6 bytes and `at` 3 only 3 remain,
// so the answer is nullopt.
std::optional<std::uint32_t> ReadBigEndian32(std::string_view bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// 9 bytes: table, mark, record number. With all three big-endian, one table's data records sort
// together in record-number order.
std::string VxrDataRecordKey(std::uint32_t table, std::uint32_t recordNumber) {
  std::string key;
  key.reserve(9);
  AppendBigEndian32(key, table);
  key += static_cast<char>(kVxrDataRecordMark);
  AppendBigEndian32(key, recordNumber);
  return key;
}

// 6 bytes: table, counters mark, then `which`.
std::string VxrCountersKey(std::uint32_t table, std::uint8_t which) {
  std::string key;
  AppendBigEndian32(key, table);
  key += static_cast<char>(kVxrCountersMark);
  key += static_cast<char>(which);
  return key;
}

VxrCountersLookup ReadVxrCounters(VxrOrderedRecords& records, std::uint32_t table,
                                  std::uint8_t which) {
  VxrLookup found = records.Find(VxrCountersKey(table, which));
  // A missing record is no failure: an Ok status with zero counters.
  if (found.status.code == ErrorCode::RecordNotFound) return {};
  if (!found.Found()) return {found.status, {}};
  // Any data part other than 8 bytes is a corruption, checked before either little-endian read.
  if (found.record.data.size() != 8) return {VxrStatus::Corrupt(kCheckCountersSize), {}};
  return {{}, {ReadLittleEndian32(found.record.data, 0), ReadLittleEndian32(found.record.data, 4)}};
}

VxrStatus WriteVxrCounters(VxrOrderedRecords& records, std::uint32_t table, std::uint8_t which,
                           VxrCounters counters) {
  std::string data;
  EncodeCounters(data, counters);
  const std::string key = VxrCountersKey(table, which);
  VxrStatus status = records.Update(key, data);
  // Updates first and inserts only on RecordNotFound, so a record that already exists costs one
  // search.
  if (status.code == ErrorCode::RecordNotFound) status = records.Insert(key, data);
  return status;
}

VxrStatus ChangeVxrCounters(VxrOrderedRecords& records, std::uint32_t table, std::uint8_t which,
                            const std::function<void(VxrCounters&)>& change,
                            std::optional<VxrCounters>* before) {
  const std::string key = VxrCountersKey(table, which);
  VxrStatus status = records.Modify(key, [&](std::string& data) -> VxrStatus {
    // Returns before touching `data`, so a stored data part of the wrong size is left as it was.
    if (data.size() != 8) return VxrStatus::Corrupt(kCheckCountersSize);
    VxrCounters counters{ReadLittleEndian32(data, 0), ReadLittleEndian32(data, 4)};
    if (before) *before = counters;
    change(counters);
    EncodeCounters(data, counters);
    return {};
  });
  // Only RecordNotFound goes on to make the record; success and every other failure are returned
  // as they are.
  if (status.code != ErrorCode::RecordNotFound) return status;
  VxrCounters counters;
  // A record not yet made starts from zeros, and `before` receives those zeros.
  if (before) *before = counters;
  change(counters);
  std::string data;
  EncodeCounters(data, counters);
  return records.Insert(key, data);
}

}  // namespace zelvo
