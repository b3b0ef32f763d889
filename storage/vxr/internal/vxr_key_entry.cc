/*
 * Builds and reads the entries a key keeps for each record. An entry's key part is the table
 * number as four big-endian bytes, one key-number byte and the encoded key value. The record
 * number goes at the end of the key part for keys with duplicates, and is the whole data part
 * otherwise. ReadVxrKeyEntry checks an entry against the same layout before returning its value
 * and record number.
 */
#include "storage/vxr/internal/vxr_key_entry.h"

#include "storage/vxr/internal/vxr_record_key.h"

namespace zelvo {

// Table 3 and key 2 give 00 00 00 03 02, so all entries of one key lie next to each other in
// key-part order.
std::string VxrKeyPrefix(std::uint32_t table, std::uint8_t keyNumber) {
  std::string prefix;
  AppendBigEndian32(prefix, table);
  prefix += static_cast<char>(keyNumber);
  return prefix;
}

VxrRecord MakeVxrKeyEntry(const VxrKey& key, std::uint32_t table, std::string_view value,
                          std::uint32_t recordNumber) {
  VxrRecord entry{VxrKeyPrefix(table, key.number), {}};
  entry.key.reserve(entry.key.size() + value.size() + 4);  // one allocation, a duplicate's number included
  entry.key += value;
  // With duplicates, equal values from two records still get distinct key parts. Without them, a
  // second record with an equal value meets the first record's key part.
  AppendBigEndian32(key.Has(kVxrKeyDup) ? entry.key : entry.data, recordNumber);
  return entry;
}

std::optional<VxrRecord> VxrKeyEntryFor(const VxrTableKeys& table, const VxrKey& key,
                                        std::span<const std::uint8_t> record,
                                        std::uint32_t recordNumber) {
  if (!HasKeyEntry(key, record)) return std::nullopt;
  return MakeVxrKeyEntry(key, table.table, EncodeVxrKeyValue(key, record, table.text),
                         recordNumber);
}

std::optional<VxrKeyEntryView> ReadVxrKeyEntry(const VxrKey& key, std::uint32_t table,
                                               const VxrRecord& entry) {
  const std::string prefix = VxrKeyPrefix(table, key.number);
  const std::size_t valueLength = key.ValueLength();
  const bool dup = key.Has(kVxrKeyDup);
  const std::string_view part = entry.key;
  // A length off by one or a prefix of another table or key rejects the entry instead of
  // misreading its value.
  if (part.size() != prefix.size() + valueLength + (dup ? 4 : 0) || !part.starts_with(prefix))
    return std::nullopt;
  if (entry.data.size() != (dup ? 0 : 4)) return std::nullopt;
  const std::optional<std::uint32_t> number =
      dup ? ReadBigEndian32(part, prefix.size() + valueLength) : ReadBigEndian32(entry.data, 0);
  if (!number) return std::nullopt;
  return VxrKeyEntryView{part.substr(prefix.size(), valueLength), *number};
}

}  // namespace zelvo
