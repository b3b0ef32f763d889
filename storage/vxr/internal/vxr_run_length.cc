#include "storage/vxr/internal/vxr_run_length.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zelvo {
namespace {

constexpr std::size_t kMinRun = 4;

std::size_t VxrCountLength(std::size_t count) {
  std::size_t length = 1;
  for (; count >= 0x80; count >>= 7) ++length;
  return length;
}

// The end of the run of `c` that reaches `from`: eight bytes at a time, as
// the runs of a page (blanks, zero amounts) are often long.
std::size_t RunEnd(std::string_view bytes, std::size_t from, char c) {
  std::size_t end = from;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t all = 0x0101010101010101u * static_cast<std::uint8_t>(c);
    for (; end + 8 <= bytes.size(); end += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + end, 8);
      if (const std::uint64_t differs = word ^ all; differs != 0) return end + std::countr_zero(differs) / 8;
    }
  }
  while (end < bytes.size() && bytes[end] == c) ++end;
  return end;
}

// Writes a count at `out`; answers the byte after it.
char* PutVxrCount(char* out, std::size_t count) {
  for (; count >= 0x80; count >>= 7) *out++ = static_cast<char>(0x80 | (count & 0x7F));
  *out++ = static_cast<char>(count);
  return out;
}

}  // namespace

void AppendVxrCount(std::string& out, std::size_t count) {
  char bytes[10];
  out.append(bytes, PutVxrCount(bytes, count));
}

std::optional<std::size_t> ReadVxrCount(std::string_view text, std::size_t& pos) {
  std::uint64_t value = 0;
  for (unsigned shift = 0; shift < 35; shift += 7) {
    if (pos >= text.size()) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(text[pos++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      if (value > 0xFFFFFFFFu) return std::nullopt;
      return static_cast<std::size_t>(value);
    }
  }
  return std::nullopt;
}

std::optional<std::string> CompressVxrRuns(std::string_view bytes) {
  // Every page written passes through here, so the bytes are looked at about
  // once each: the runs are the maximal blocks of equal bytes, and a block of
  // 4 or more holds one of every 4 consecutive positions, so only those are
  // tested until one lies inside a block of two or more.
  const std::size_t size = bytes.size();
  const char* const b = bytes.data();
  std::string out(size, '\0');  // a form worth keeping is smaller than `bytes`
  std::size_t length = 0;       // of the form so far
  std::size_t pairStart = 0;    // first byte not yet emitted; also where the last run ended
  auto fits = [&](std::size_t literals, std::optional<std::size_t> repeats) {
    const std::size_t pair =
        VxrCountLength(literals) + literals + (repeats ? VxrCountLength(*repeats) : 0);
    return length + pair < size;
  };
  auto put = [&](std::size_t count) { length = PutVxrCount(out.data() + length, count) - out.data(); };
  for (std::size_t probe = pairStart + kMinRun - 1; probe < size;) {
    const char c = b[probe];
    if (b[probe - 1] != c && (probe + 1 == size || b[probe + 1] != c)) {
      probe += kMinRun;
      continue;
    }
    std::size_t start = probe;
    while (start > pairStart && b[start - 1] == c) --start;  // at most 3: the probe before was not in it
    const std::size_t end = RunEnd(bytes, probe + 1, c);
    if (end - start < kMinRun) {
      probe += kMinRun;
      continue;
    }
    const std::size_t literals = start + 1 - pairStart;
    if (!fits(literals, end - start - 1)) return std::nullopt;
    put(literals);
    std::memcpy(out.data() + length, b + pairStart, literals);
    length += literals;
    put(end - start - 1);
    pairStart = end;
    probe = end + kMinRun - 1;
  }
  if (pairStart == 0 || !fits(size - pairStart, std::nullopt)) return std::nullopt;  // no run, or no gain
  put(size - pairStart);
  std::memcpy(out.data() + length, b + pairStart, size - pairStart);
  out.resize(length + size - pairStart);
  return out;
}

std::optional<std::string> DecompressVxrRuns(std::string_view text, std::size_t expected) {
  std::string out;
  out.reserve(expected);
  std::size_t pos = 0;
  while (true) {
    const auto literals = ReadVxrCount(text, pos);
    if (!literals || *literals > expected - out.size() || *literals > text.size() - pos) {
      return std::nullopt;
    }
    out.append(text.substr(pos, *literals));
    pos += *literals;
    if (pos == text.size()) break;  // the last pair has no repeat count
    const auto repeats = ReadVxrCount(text, pos);
    if (!repeats || *repeats > expected - out.size() || out.empty()) return std::nullopt;
    out.append(*repeats, out.back());
  }
  if (out.size() != expected) return std::nullopt;
  return out;
}

}  // namespace zelvo
