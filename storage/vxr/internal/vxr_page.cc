/*
 * Encodes and decodes one tree page: a fixed header, child references for inner pages, then the
 * records, optionally run-length compressed as a whole. Each record is prefix-compressed against
 * the one before it. SerializeRecords and ParseRecords mirror each other: a flags byte, lengths
 * only when they change, then the bytes past the shared prefix. Shared and Common find that prefix
 * across the key and data parts laid end to end. DecodeVxrPage checks home, sizes and record
 * order, and reports any mismatch as a corruption instead of a partial page.
 */
#include "storage/vxr/internal/vxr_page.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "storage/vxr/internal/vxr_corruption.h"
#include "storage/vxr/internal/vxr_run_length.h"

namespace zelvo {
namespace {

// Flag bits 7 and 6; kMaxReuse is both the largest shared prefix and the mask of bits 0-5.
constexpr std::uint8_t kNewLength = 0x80;
constexpr std::uint8_t kNewKeyLength = 0x40;
constexpr std::size_t kMaxReuse = 63;

char* Put16(char* out, std::size_t v) {
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>((v >> 8) & 0xFF);
  return out + 2;
}

// The bytes from `i` on of a record's key part and data part laid end to
// end, up to the end of the part `i` falls in.
std::string_view PartFrom(const VxrRecord& r, std::size_t i) {
  // An index past the key continues into the data: with a 9-byte key, i = 11 gives the data from
  // its byte 2.
  return i < r.key.size() ? std::string_view(r.key).substr(i) : std::string_view(r.data).substr(i - r.key.size());
}

// How many leading bytes of `a` and `b` are equal, at most `n`: eight at a
// time, as neighbouring records share long prefixes.
std::size_t Common(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      // On little-endian loads the first differing byte holds the lowest differing bit. With bytes
      // 0-2 equal, countr_zero gives 24 to 31, and dividing by 8 gives 3.
      if (x != y) return i + std::countr_zero(x ^ y) / 8;
    }
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The leading bytes two records share, key and data parts laid end to end,
// at most `limit` (no more than either has).
std::size_t Shared(const VxrRecord& a, const VxrRecord& b, std::size_t limit) {
  std::size_t shared = 0;
  while (shared < limit) {
    const std::string_view x = PartFrom(a, shared), y = PartFrom(b, shared);
    // Each step stops at the end of whichever part ends first, so each record's key/data boundary
    // is crossed on its own step.
    const std::size_t n = std::min({x.size(), y.size(), limit - shared});
    const std::size_t equal = Common(x.data(), y.data(), n);
    shared += equal;
    if (equal < n) break;
  }
  return shared;
}

std::string SerializeRecords(const std::vector<VxrRecord>& records) {
  // Written in place into room for every record whole (its content size),
  // which the shared prefixes only shorten.
  std::size_t room = 0;
  // Every record whole plus five bytes is an upper bound, since the flags byte and both lengths
  // take at most five.
  for (const VxrRecord& r : records) room += VxrRecordContent(r.key.size() + r.data.size());
  std::string out(room, '\0');
  char* at = out.data();
  const VxrRecord* previous = nullptr;
  for (const VxrRecord& r : records) {
    const std::size_t length = r.key.size() + r.data.size();
    std::size_t reuse = 0;
    if (previous) {
      // The cap of 63 lets the count fit in the flag bits; the lengths cap it to what both records
      // hold.
      const std::size_t limit =
          std::min({kMaxReuse, length, previous->key.size() + previous->data.size()});
      reuse = Shared(r, *previous, limit);
    }
    // The first record always writes both lengths, which ParseRecords requires.
    const bool newLength = !previous || length != previous->key.size() + previous->data.size();
    const bool newKey = !previous || r.key.size() != previous->key.size();
    *at++ = static_cast<char>((newLength ? kNewLength : 0) | (newKey ? kNewKeyLength : 0) | reuse);
    if (newLength) at = Put16(at, length);
    if (newKey) at = Put16(at, r.key.size());
    // A prefix ending inside the key leaves the rest of the key plus all the data. A longer one
    // also skips the start of the data.
    if (reuse < r.key.size()) {
      at = std::copy(r.key.begin() + static_cast<std::ptrdiff_t>(reuse), r.key.end(), at);
      at = std::copy(r.data.begin(), r.data.end(), at);
    } else {
      at = std::copy(r.data.begin() + static_cast<std::ptrdiff_t>(reuse - r.key.size()), r.data.end(), at);
    }
    previous = &r;
  }
  // Trims the room to the bytes actually written.
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

VxrStatus ParseRecords(std::string_view part, std::size_t count, std::vector<VxrRecord>& records) {
  std::string previous;
  std::size_t previousKey = 0;
  std::size_t pos = 0;
  auto read16 = [&](std::size_t& v) {
    if (part.size() - pos < 2) return false;
    v = static_cast<std::uint8_t>(part[pos]) | std::size_t{static_cast<std::uint8_t>(part[pos + 1])} << 8;
    pos += 2;
    return true;
  };
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (pos >= part.size()) return VxrStatus::Corrupt(kVxrPageRecords);
    const auto flags = static_cast<std::uint8_t>(part[pos++]);
    const std::size_t reuse = flags & kMaxReuse;
    std::size_t length = previous.size();
    std::size_t keyLength = previousKey;
    // With no previous record, a first record lacking either length cannot be read.
    if (i == 0 && (flags & (kNewLength | kNewKeyLength)) != (kNewLength | kNewKeyLength)) {
      return VxrStatus::Corrupt(kVxrPageRecords);
    }
    if ((flags & kNewLength) && !read16(length)) return VxrStatus::Corrupt(kVxrPageRecords);
    if ((flags & kNewKeyLength) && !read16(keyLength)) return VxrStatus::Corrupt(kVxrPageRecords);
    // Guards every read. The prefix must not exceed either record, the key must fit in the record,
    // and the remaining bytes must be present. pos never passes the part's size, so the
    // subtraction cannot wrap.
    if (reuse > previous.size() || reuse > length || keyLength > length ||
        part.size() - pos < length - reuse) {
      return VxrStatus::Corrupt(kVxrPageRecords);
    }
    // `previous` becomes this record: its shared prefix stays in place.
    previous.resize(reuse);
    previous.append(part.substr(pos, length - reuse));
    pos += length - reuse;
    // Keys must strictly ascend, so a repeated key part is also a corruption.
    VxrRecord record{previous.substr(0, keyLength), previous.substr(keyLength)};
    if (!records.empty() && CompareVxrKeys(records.back().key, record.key) >= 0) {
      return VxrStatus::Corrupt(kVxrPageOrder);
    }
    records.push_back(std::move(record));
    previousKey = keyLength;
  }
  // Bytes left over after the last record mean the count or lengths disagree with the part.
  if (pos != part.size()) return VxrStatus::Corrupt(kVxrPageRecords);
  return {};
}

}  // namespace

std::size_t VxrPage::ContentSize() const {
  std::size_t size = kVxrPageHeader + 4 * children.size();
  for (const VxrRecord& r : records) size += VxrRecordContent(r.key.size() + r.data.size());
  return size;
}

bool VxrPage::NeedsSplit() const {
  const std::size_t content = ContentSize();
  // A page splits above 15094 content bytes, or above 4096 with more than 20 records: 21 records
  // in 5000 bytes split.
  return content > kVxrSplitContent ||
         (content > kVxrSplitManyContent && records.size() > kVxrSplitManyRecords);
}

std::string EncodeVxrPage(const VxrPage& page, std::uint32_t home) {
  const std::string plain = SerializeRecords(page.records);
  const auto compressed = CompressVxrRuns(plain);
  const std::size_t fixed = kVxrPageHeader + 4 * page.children.size();
  // When compression gives nothing, the plain part is stored and the stored and uncompressed sizes
  // are equal.
  const std::string& part = compressed ? *compressed : plain;
  std::string out;
  out.reserve(VxrUnits(fixed + part.size()) * kVxrUnit);  // with the padding the write adds
  out.resize(fixed);
  std::span<std::uint8_t> b(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  VxrStore32(b, 0, home);
  // The decoder treats a stored size below the uncompressed size as the sign that runs were used.
  VxrStore16(b, 4, static_cast<std::uint16_t>(fixed + part.size()));
  VxrStore16(b, 6, static_cast<std::uint16_t>(fixed + plain.size()));
  VxrStore16(b, 8, static_cast<std::uint16_t>(page.ContentSize()));
  VxrStore16(b, 10, static_cast<std::uint16_t>(page.records.size()));
  b[12] = page.level;
  for (std::size_t i = 0; i < page.children.size(); ++i) VxrStore32(b, 13 + 4 * i, page.children[i]);
  out += part;
  return out;
}

void VxrSetPageHome(std::string& bytes, std::uint32_t home) {
  VxrStore32(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), 0, home);
}

void VxrSetChildReference(std::string& bytes, std::size_t index, std::uint32_t reference) {
  VxrStore32(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), kVxrPageHeader + 4 * index,
             reference);
}

std::size_t VxrStoredSize(std::span<const std::uint8_t> bytes) { return VxrLoad16(bytes, 4); }

VxrPageDecode DecodeVxrPage(std::span<const std::uint8_t> b, std::uint32_t home) {
  VxrPageDecode result;
  if (b.size() < kVxrPageHeader) return {VxrStatus::Corrupt(kVxrPageSize), {}};
  if (VxrLoad32(b, 0) != home) return {VxrStatus::Corrupt(kVxrPageHome), {}};
  const std::size_t stored = VxrLoad16(b, 4);
  const std::size_t plain = VxrLoad16(b, 6);
  const std::size_t count = VxrLoad16(b, 10);
  VxrPage& page = result.page;
  page.level = b[12];
  // Child references are read only for inner pages, one per record.
  const std::size_t fixed = kVxrPageHeader + (page.level > 0 ? 4 * count : 0);
  // Rejects a size past the bytes read, or a stored size above the uncompressed one. Also rejects
  // an uncompressed size over the largest page, a stored size too small for the header and
  // references, or an inner page with no records.
  if (stored > b.size() || stored > plain || plain > kVxrLargestPage || stored < fixed ||
      (page.level > 0 && count == 0)) {
    return {VxrStatus::Corrupt(kVxrPageSize), {}};
  }
  if (page.level > 0) {
    page.children.resize(count);
    for (std::size_t i = 0; i < count; ++i) page.children[i] = VxrLoad32(b, 13 + 4 * i);
  }
  const std::string_view storedPart(reinterpret_cast<const char*>(b.data()) + fixed, stored - fixed);
  std::string decoded;
  std::string_view part = storedPart;
  if (stored < plain) {
    // The runs must expand to exactly the uncompressed record part, the uncompressed size less the
    // fixed part.
    auto runs = DecompressVxrRuns(storedPart, plain - fixed);
    if (!runs) return {VxrStatus::Corrupt(kVxrPageRuns), {}};
    decoded = std::move(*runs);
    part = decoded;
  }
  result.status = ParseRecords(part, count, page.records);
  // On failure the page is cleared, so no partly parsed records reach the caller.
  if (!result.status.Ok()) result.page = {};
  return result;
}

}  // namespace zelvo
