/*
 * Converts between record buffers and JSON. Written integers become numbers, decimals strings with
 * the field's places, dates and times text or null, and texts go from CP1251 to UTF-8. Reading
 * back checks each value against its field's type and returns a JsonValueError with the member's
 * path on the first failure. Numbers go through NumericText, which accepts JSON numbers, including
 * texts kept exactly by ParseJsonDocument, and numeric strings, and rewrites any exponent away so
 * Decimal::Parse reads the value digit for digit. Array fields are read into a copy and written
 * back only when every element succeeds.
 */
#include "app/cli/record_json.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "storage/field_codec.h"
#include "runtime/cp1251.h"
#include "runtime/date_time.h"

namespace zelvo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -? digits (. digits)?: a number Decimal::Parse reads as it stands.
bool IsPlainNumber(std::string_view text) {
  // "-12.50" and "007" pass; "12.", ".5" and "1e3" do not.
  std::size_t at = text.starts_with('-') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > from;
  };
  // After a point, at least one digit must follow and nothing may follow them.
  return digits() && (at == text.size() || (text[at] == '.' && (++at, digits()) && at == text.size()));
}

// JSON's number grammar: -? digits (. digits)? ([eE] [+-]? digits)?, leading
// zeros allowed in strings. Rewritten without the exponent, by moving the
// point, so that Decimal::Parse reads it exactly; nullopt when it is no number.
std::optional<std::string> PlainNumber(std::string_view text) {
  // Plain text is returned as it stands, without being rebuilt.
  if (IsPlainNumber(text)) return std::string(text);
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  std::string digits;
  long pointAfter = 0;  // how many of `digits` stand before the point
  while (at < text.size() && IsDigit(text[at])) digits += text[at++];
  if (digits.empty()) return std::nullopt;
  // For "12.5e-3", digits is "125" and pointAfter is 2 before the exponent.
  pointAfter = static_cast<long>(digits.size());
  if (at < text.size() && text[at] == '.') {
    ++at;
    const std::size_t before = digits.size();
    while (at < text.size() && IsDigit(text[at])) digits += text[at++];
    if (digits.size() == before) return std::nullopt;
  }
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool exponentNegative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponentNegative = text[at++] == '-';
    if (at == text.size() || !IsDigit(text[at])) return std::nullopt;
    // Beyond a few hundred the value is far outside every field, or zero in
    // every field; the bound keeps the rewritten text small.
    while (at < text.size() && IsDigit(text[at])) {
      // The exponent stops growing once it reaches 1000: "e12345" counts as 1234.
      if (exponent < 1000) exponent = exponent * 10 + (text[at] - '0');
      ++at;
    }
    if (exponentNegative) exponent = -exponent;
  }
  // Any trailing character, such as the 'x' in "1.5x", means the text is no number.
  if (at != text.size()) return std::nullopt;
  // In "12.5e-3", pointAfter becomes 2 - 3 = -1, so the first branch builds "0." + "0" + "125",
  // which is "0.0125".
  pointAfter += exponent;
  std::string plain = negative ? "-" : "";
  if (pointAfter <= 0) {
    plain += "0.";
    plain.append(static_cast<std::size_t>(-pointAfter), '0');
    plain += digits;
  } else if (static_cast<std::size_t>(pointAfter) >= digits.size()) {
    plain += digits;
    plain.append(static_cast<std::size_t>(pointAfter) - digits.size(), '0');
  } else {
    // "1234e-2": pointAfter 2, giving "12.34".
    plain += digits.substr(0, static_cast<std::size_t>(pointAfter));
    plain += '.';
    plain += digits.substr(static_cast<std::size_t>(pointAfter));
  }
  return plain;
}

// The plain number text of a JSON number or of a string holding one: the
// string itself when it is plain already (most amounts are: "4761.90"), else
// the text rewritten into `rewritten`.
std::optional<std::string_view> NumericText(const Json& value, std::string& rewritten) {
  std::optional<std::string> plain;
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (IsPlainNumber(text)) return text;
    plain = PlainNumber(text);
  } else if (auto text = NumberText(value)) {
    plain = PlainNumber(*text);
  }
  if (!plain) return std::nullopt;
  rewritten = std::move(*plain);
  return rewritten;
}

// The value as the user wrote it, short enough for a message.
std::string Shown(const Json& value) {
  std::string text;
  if (auto number = NumberText(value)) {
    text = *number;
  } else {
    // Invalid UTF-8 is replaced rather than thrown on, so a message can always be built.
    text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  constexpr std::size_t kLongest = 40;
  // Texts longer than 40 characters are cut to 40 and followed by "...".
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

std::string TypeText(const FieldDeclaration& field) {
  std::string text(FieldTypeName(field.type));
  // Decimals show digits and places, texts their size, and other types only their name.
  if (field.type == FieldType::Decimal)
    text += "(" + std::to_string(field.size) + "," + std::to_string(field.places) + ")";
  else if (IsTextType(field.type))
    text += "(" + std::to_string(field.size) + ")";
  return text;
}

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string DateText(DayNumber day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year(day), Month(day), Day(day));
  return text;
}

std::string TimeText(TimeValue time) {
  // Always the full form with hundredths, e.g. "08:05:00.00".
  return TwoDigits(Hour(time)) + ":" + TwoDigits(Minute(time)) + ":" + TwoDigits(Second(time)) +
         "." + TwoDigits(Hundredths(time));
}

// Reads exactly `count` digits at `at`; -1 when they are not all digits.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // -1 also signals text too short, so callers catch every failure with one range check.
  if (at + count > text.size()) return -1;
  int n = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

std::optional<DayNumber> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = DigitsAt(text, 0, 4), month = DigitsAt(text, 5, 2), day = DigitsAt(text, 8, 2);
  // Years before 1801 are refused, and DaysInMonth refuses "2024-02-30". A failed DigitsAt gives
  // -1 and fails the same checks.
  if (year < 1801 || month < 1 || day < 1 || day > DaysInMonth(month, year)) return std::nullopt;
  return Date(month, day, year);
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.cc".
std::optional<TimeValue> ParseTime(std::string_view text) {
  // Only lengths 5, 8 and 11 are accepted, matching "hh:mm", "hh:mm:ss" and "hh:mm:ss.cc"; the
  // missing parts read as 0.
  if (text.size() != 5 && text.size() != 8 && text.size() != 11) return std::nullopt;
  if (text[2] != ':' || (text.size() >= 8 && text[5] != ':') || (text.size() == 11 && text[8] != '.'))
    return std::nullopt;
  const int hour = DigitsAt(text, 0, 2), minute = DigitsAt(text, 3, 2);
  const int second = text.size() >= 8 ? DigitsAt(text, 6, 2) : 0;
  const int hundredths = text.size() == 11 ? DigitsAt(text, 9, 2) : 0;
  // Hundredths need only the check against -1, since two digits cannot exceed 99.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || hundredths < 0)
    return std::nullopt;
  return TimeOf(hour, minute, second, hundredths);
}

Json ElementToJson(const FieldDeclaration& field, const std::uint8_t* bytes) {
  switch (field.type) {
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::UShort:
    case FieldType::Long:
    case FieldType::ULong: return ReadInteger(field.type, bytes);
    case FieldType::Real: return ReadReal(bytes);
    case FieldType::Decimal: return ReadDecimal(field, bytes).ToString(field.places);
    case FieldType::Date: {
      const DayNumber day = ReadDate(bytes);
      // An empty date or time is written as null, which ElementFromJson reads back as cleared.
      return day == kNoDate ? Json(nullptr) : Json(DateText(day));
    }
    case FieldType::Time: {
      const TimeValue time = ReadTime(bytes);
      return time == kNoTime ? Json(nullptr) : Json(TimeText(time));
    }
    case FieldType::String:
    case FieldType::CString:
    // The text is passed through Clip before it is converted to UTF-8.
    case FieldType::PString: return Cp1251ToUtf8(Clip(ReadText(field, bytes)));
  }
  // Reached only by a type value outside the cases above.
  return nullptr;
}

JsonReadResult Problem(std::string_view path, std::string problem) {
  return JsonValueError{std::string(path), std::move(problem)};
}

JsonReadResult ElementFromJson(const Json& value, const FieldDeclaration& field,
                               std::uint8_t* bytes, std::string_view path) {
  if (IsTextType(field.type)) {
    if (!value.is_string()) return Problem(path, Shown(value) + " is not a text");
    const std::string& utf8 = value.get_ref<const std::string&>();
    // Zero characters are refused before conversion.
    if (utf8.find('\0') != std::string::npos) return Problem(path, "a text may not hold a zero character");
    Utf8Error error;
    const std::optional<std::string> text = Utf8ToCp1251(utf8, &error);
    if (!text) return Problem(path, error.Message());
    if (WriteText(field, bytes, *text) != StoreResult::Ok)
      return Problem(path, "the text is longer than its field " + TypeText(field));
    return std::nullopt;
  }
  if (field.type == FieldType::Date || field.type == FieldType::Time) {
    const bool isDate = field.type == FieldType::Date;
    // null clears the element to its empty value.
    if (value.is_null()) {
      ClearElement(field, bytes);
      return std::nullopt;
    }
    std::optional<std::int32_t> parsed;
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      parsed = isDate ? ParseIsoDate(text) : ParseTime(text);
    }
    if (!parsed)
      return Problem(path, Shown(value) + (isDate ? " is not a date (YYYY-MM-DD, or null for none)"
                                                  : " is not a time (hh:mm:ss.cc, or null for none)"));
    const StoreResult stored = isDate ? WriteDate(bytes, *parsed) : WriteTime(bytes, *parsed);
    // Parsing checks the form and range of the text, while storing can still fail, for a value the
    // field cannot hold.
    if (stored != StoreResult::Ok) return Problem(path, Shown(value) + " is outside the calendar");
    return std::nullopt;
  }

  std::string rewritten;
  const std::optional<std::string_view> text = NumericText(value, rewritten);
  if (!text) return Problem(path, Shown(value) + " is not a number");
  // `rewritten` must stay alive here, since `text` may view it.
  const Decimal number = Decimal::Parse(*text);
  // Composed only when it is said: most values fit.
  const auto tooLarge = [&] { return Problem(path, Shown(value) + " does not fit its field " + TypeText(field)); };
  switch (field.type) {
    case FieldType::Decimal:
      if (WriteDecimal(field, bytes, number) != StoreResult::Ok) return tooLarge();
      return std::nullopt;
    case FieldType::Real: {
      double real = 0;
      // A value outside the range of double fails from_chars and is reported as not fitting.
      const auto [end, failure] = std::from_chars(text->data(), text->data() + text->size(), real);
      if (failure != std::errc{} || end != text->data() + text->size()) return tooLarge();
      WriteReal(bytes, real);
      return std::nullopt;
    }
    default: {
      // The value is rounded to a whole number first, so integer fields accept fractions. More
      // than 18 integer digits are refused before ToInt64, keeping the conversion within 64 bits;
      // WriteInteger then checks the field's own range.
      const Decimal whole = number.Round(0);
      if (whole.IntegerDigits() > 18 || WriteInteger(field.type, bytes, whole.ToInt64()) != StoreResult::Ok)
        return tooLarge();
      return std::nullopt;
    }
  }
}

}  // namespace

Json FieldToJson(const RecordBuffer& record, const FieldDeclaration& field) {
  const std::uint8_t* bytes = record.Bytes().data() + field.offset;
  // A field of one element is a single JSON value; a field of several is an array.
  if (field.elements == 1) return ElementToJson(field, bytes);
  Json elements = Json::array();
  for (std::size_t i = 0; i < field.elements; ++i)
    elements.push_back(ElementToJson(field, bytes + i * field.ElementBytes()));
  return elements;
}

Json RecordToJson(const RecordBuffer& record) {
  Json object = Json::object();
  for (const FieldDeclaration& field : record.Layout())
    object[std::string(field.name)] = FieldToJson(record, field);
  return object;
}

JsonReadResult FieldFromJson(const Json& value, const FieldDeclaration& field, RecordBuffer& record,
                             std::string_view path) {
  std::uint8_t* bytes = record.Bytes().data() + field.offset;
  if (field.elements == 1) return ElementFromJson(value, field, bytes, path);
  // A shorter array is accepted, and its missing elements are cleared: [1] for a field of three
  // elements leaves elements 1 and 2 empty.
  if (!value.is_array() || value.size() > field.elements)
    return Problem(path, "is not an array of at most " + std::to_string(field.elements) + " elements");
  // Read into a copy so that an error leaves the whole field as it was.
  std::vector<std::uint8_t> elements(bytes, bytes + field.Bytes());
  for (std::size_t i = 0; i < field.elements; ++i) {
    std::uint8_t* element = elements.data() + i * field.ElementBytes();
    if (i >= value.size()) {
      ClearElement(field, element);
      continue;
    }
    const std::string elementPath = std::string(path) + "[" + std::to_string(i) + "]";
    if (JsonReadResult error = ElementFromJson(value[i], field, element, elementPath)) return error;
  }
  // Only now are the bytes copied back, after every element was read.
  std::copy(elements.begin(), elements.end(), bytes);
  return std::nullopt;
}

// Only the fields named change; the others keep their bytes. If a field fails, the fields read
// before it stay written.
JsonReadResult RecordFromJson(const Json& object, RecordBuffer& record, std::string_view path) {
  if (!object.is_object()) return Problem(path, Shown(object) + " is not an object of fields");
  const std::span<const FieldDeclaration> layout = record.Layout();
  std::vector<bool> named(layout.size(), false);
  std::string fieldPath(path);  // "path.NAME", its prefix kept from field to field
  std::size_t next = 0;         // objects mostly name the fields in their order: tried first
  for (const auto& [name, value] : object.items()) {
    // The next field in layout order is tried before FindField searches the layout.
    const std::optional<std::size_t> index =
        next < layout.size() && SameName(layout[next].name, name) ? next : FindField(layout, name);
    // An unknown name is escaped with ShownName, so the message stays on one line.
    if (!index) return Problem(std::string(path) + "." + ShownName(name), "no such field");
    fieldPath.resize(path.size());
    fieldPath += '.';
    fieldPath += name;  // a field's name: nothing to escape
    // Two names that SameName matches to one field are refused.
    if (named[*index]) return Problem(fieldPath, "the field is named twice");
    named[*index] = true;
    next = *index + 1;
    if (JsonReadResult error = FieldFromJson(value, layout[*index], record, fieldPath)) return error;
  }
  return std::nullopt;
}

// Reads a single value with the same number rules as the decimal fields, without a field or its
// limits.
std::optional<Decimal> JsonDecimal(const Json& value) {
  std::string rewritten;
  const std::optional<std::string_view> text = NumericText(value, rewritten);
  if (!text) return std::nullopt;
  return Decimal::Parse(*text);
}

}  // namespace zelvo
