/*
 * Turns a record's key components into one byte string whose unsigned byte order follows the key's
 * order, and decides whether a record gets an entry at all. Each field's bytes are taken from the
 * record, zero-filled where the record falls short, then recast by type. Text is case-folded and
 * mapped through collation tables; integers are reversed to big-endian and signed ones have their
 * sign bit flipped. Reals and decimals get order-keeping transforms, and descending components are
 * complemented last.
 */
#include "storage/vxr/internal/vxr_key_value.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/cp866.h"

namespace zelvo {
namespace {

// The field's bytes that lie inside the record: a record may fall short.
std::span<const std::uint8_t> FieldInRecord(const FieldDeclaration& field, std::span<const std::uint8_t> record) {
  if (field.offset >= record.size()) return {};
  // The length is clamped to the record: a 4-byte field at offset 10 in a 12-byte record yields 2
  // bytes.
  return record.subspan(field.offset, std::min<std::size_t>(field.Bytes(), record.size() - field.offset));
}

// The field's bytes from the record, zero where the record falls short.
std::string FieldBytes(const FieldDeclaration& field, std::span<const std::uint8_t> record) {
  std::string bytes(field.Bytes(), '\0');
  const std::span<const std::uint8_t> inside = FieldInRecord(field, record);
  if (!inside.empty()) std::memcpy(bytes.data(), inside.data(), inside.size());
  return bytes;
}

void Complement(std::string& bytes) {
  // Subtracting from 0xFF reverses the byte order: 0x00 becomes 0xFF and 0x01 becomes 0xFE.
  for (char& b : bytes) b = static_cast<char>(0xFF - static_cast<std::uint8_t>(b));
}

void WeighText(std::string& bytes, bool noCase, const KeyTextRules& rules) {
  const LocaleTables& tables = rules.Tables();
  for (char& b : bytes) {
    std::uint8_t c = static_cast<std::uint8_t>(b);
    if (noCase) c = tables.Upper(c);
    if (rules.oem) {
      // A character without an OEM form keeps its code.
      c = WindowsCodeToOem(c).value_or(c);
      c = tables.oemCollation[c];
    } else {
      c = tables.collation[c];
    }
    b = static_cast<char>(c);
  }
}

// The text part of a CSTRING or PSTRING moved to the front, zero-padded.
std::string TextOf(const FieldDeclaration& field, const std::string& bytes) {
  std::string text(bytes.size(), '\0');
  if (field.type == FieldType::CString) {
    // With no NUL, find gives npos and the minimum keeps the whole field.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    std::copy_n(bytes.begin(), end, text.begin());
  } else if (!bytes.empty()) {
    // The length byte is capped at the room left after it: a length of 200 in a 10-byte PSTRING
    // copies 9 bytes.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::uint8_t>(bytes[0]), bytes.size() - 1);
    std::copy_n(bytes.begin() + 1, count, text.begin());
  }
  return text;
}

std::string EncodeComponent(const VxrKeyComponent& component, bool noCase,
                            std::span<const std::uint8_t> record, const KeyTextRules& rules) {
  const FieldDeclaration& field = component.field;
  std::string bytes = FieldBytes(field, record);
  switch (field.type) {
    case FieldType::String:
      WeighText(bytes, noCase, rules);
      break;
    case FieldType::CString:
    case FieldType::PString:
      bytes = TextOf(field, bytes);
      WeighText(bytes, noCase, rules);
      break;
    case FieldType::Byte:
      break;
    case FieldType::UShort:
    case FieldType::ULong:
    case FieldType::Date:
    case FieldType::Time:
      std::reverse(bytes.begin(), bytes.end());
      break;
    case FieldType::Short:
    case FieldType::Long:
      std::reverse(bytes.begin(), bytes.end());
      // Flipping the top bit of the big-endian form puts negatives below positives: -1 (FF FF)
      // becomes 7F FF and 0 becomes 80 00.
      bytes[0] = static_cast<char>(bytes[0] ^ 0x80);
      break;
    case FieldType::Real:
      std::reverse(bytes.begin(), bytes.end());
      // A positive real only needs its sign bit set to sort above every negative. A negative one
      // is complemented, so a larger magnitude sorts lower.
      if ((bytes[0] & 0x80) == 0) {
        bytes[0] = static_cast<char>(bytes[0] | 0x80);
      } else {
        Complement(bytes);
      }
      break;
    case FieldType::Decimal: {
      // Any non-zero high nibble in the first byte means negative. The nibble is then replaced by
      // a set top bit, so positives sort above complemented negatives.
      const bool negative = (bytes[0] & 0xF0) != 0;
      bytes[0] = static_cast<char>((bytes[0] & 0x0F) ^ 0x80);
      if (negative) Complement(bytes);
      break;
    }
  }
  // Applied after the type's encoding, so the whole component's order is reversed.
  if (component.descending) Complement(bytes);
  return bytes;
}

// Looks at the field where it lies; the bytes past a record that falls
// short count as zeros.
bool ComponentEmpty(const VxrKeyComponent& component, std::span<const std::uint8_t> record) {
  const std::span<const std::uint8_t> inside = FieldInRecord(component.field, record);
  // A STRING is empty only when all its bytes lie inside the record and are spaces. Other types
  // count missing bytes as zeros, so an empty span is empty.
  const bool whole = inside.size() == component.field.Bytes();
  switch (component.field.type) {
    case FieldType::String:
      return whole && std::all_of(inside.begin(), inside.end(), [](std::uint8_t b) { return b == ' '; });
    case FieldType::CString:
    case FieldType::PString:
      // A CSTRING starting with NUL and a PSTRING with length byte zero both hold no text.
      return inside.empty() || inside[0] == 0;
    default:
      return std::all_of(inside.begin(), inside.end(), [](std::uint8_t b) { return b == 0; });
  }
}

}  // namespace

std::string EncodeVxrKeyValue(const VxrKey& key, std::span<const std::uint8_t> record,
                              const KeyTextRules& rules) {
  std::string value;
  value.reserve(key.ValueLength());
  for (const VxrKeyComponent& component : key.Components())
    value += EncodeComponent(component, key.Has(kVxrKeyNoCase), record, rules);
  return value;
}

bool AllComponentsEmpty(const VxrKey& key, std::span<const std::uint8_t> record) {
  return std::all_of(key.Components().begin(), key.Components().end(),
                     [&](const VxrKeyComponent& c) { return ComponentEmpty(c, record); });
}

bool HasKeyEntry(const VxrKey& key, std::span<const std::uint8_t> record) {
  // Only keys with kVxrKeyOpt skip records, and only when every component is empty.
  return !(key.Has(kVxrKeyOpt) && AllComponentsEmpty(key, record));
}

}  // namespace zelvo
