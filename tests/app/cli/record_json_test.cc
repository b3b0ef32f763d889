/*
 * These tests check how JSON values are read into fixed-layout records and written back out of
 * them (RecordFromJson, FieldToJson, RecordToJson), and how ParseJsonDocument handles number texts
 * and refuses bad input. Parsed and RoundTrip build a one-member object, read it into a fresh
 * JsonSample record under the path "in", and return either the dumped field or the error message.
 * A table of cases covers every field type along with its error texts. Other tests cover how field
 * names are matched, that a failed value leaves the record unchanged, and that every dictionary
 * table round-trips byte for byte.
 */
#include "app/cli/record_json.h"

#include <gtest/gtest.h>

#include "app/cli/json_document.h"
#include "storage/declare_fields.h"
#include "core/dictionary.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// Each FIELD entry gives a name and a type. In the cases below, DECIMAL(7,2) holds at most
// 99999.99, so 100000 is refused, and so is 99999.995 because it rounds up to 100000.00. Dim(3)
// gives ROWS three elements.
#define TEST_JSON_FIELDS(FIELD)    \
  FIELD(B, Byte())                 \
  FIELD(S, Short())                \
  FIELD(L, Long())                 \
  FIELD(R, Real())                 \
  FIELD(D, Date())                 \
  FIELD(T, Time())                 \
  FIELD(AMOUNT, Decimal(7, 2))     \
  FIELD(DAYS, Decimal(3, 0))       \
  FIELD(TEXT, String(5))           \
  FIELD(CTEXT, CString(5))         \
  FIELD(ROWS, Decimal(3, 0).Dim(3))
// The cases use this declaration through kJsonSampleFields (the field list that builds a
// RecordBuffer and that FindField searches) and through JS (the per-field accessors, such as
// JS.AMOUNT.Get).
ZELVO_DECLARE_FIELDS(JsonSample, JS, TEST_JSON_FIELDS);

Json Parsed(std::string_view text) {
  JsonDocument document = ParseJsonDocument(text);
  // A parse failure is recorded as a non-fatal expectation that shows the parser's error, and the
  // test goes on.
  EXPECT_TRUE(document.ok()) << document.error;
  return document.value;
}

// Reads {"<field>": <value>} into a cleared record; the field's value written
// back, or the error message.
std::string RoundTrip(std::string_view field, std::string_view value) {
  RecordBuffer record(kJsonSampleFields);
  // The value is spliced in as raw JSON text, so a string value must arrive already quoted, as it
  // does in every case.
  const Json input = Parsed("{\"" + std::string(field) + "\": " + std::string(value) + "}");
  // A JsonReadResult is true only when it holds an error. The "in" prefix becomes the path in
  // messages such as "in.AMOUNT: ...".
  if (JsonReadResult error = RecordFromJson(input, record, "in")) return "error " + error->Message();
  // The dereference relies on each case naming a field of JsonSample.
  return FieldToJson(record, kJsonSampleFields[*FindField(kJsonSampleFields, field)]).dump();
}

// The cases show these rules. Ties round away from zero (0.005 gives 0.01, and -0.005 gives
// -0.01). A negative value that rounds to zero prints as "0.00" with no sign. Integer fields round
// too (1.5 gives 2). Dates start at 1801-01-01. Trailing spaces of a STRING are dropped on output.
TEST(RecordJson, ValuesReadAndWrittenInEveryForm) {
  struct Case {
    const char* field;
    const char* input;
    const char* output;
  } cases[] = {
      // Decimals keep exactly their places, from numbers and strings alike,
      // never through a double (0.1 + digits a double would lose).
      {"AMOUNT", "\"4761.9\"", "\"4761.90\""},
      {"AMOUNT", "4761.904", "\"4761.90\""},
      {"AMOUNT", "0.005", "\"0.01\""},
      {"AMOUNT", "-0.005", "\"-0.01\""},
      {"AMOUNT", "\"-0.001\"", "\"0.00\""},
      {"AMOUNT", "12345.674999999999999999999", "\"12345.67\""},
      {"AMOUNT", "1.5e3", "\"1500.00\""},
      {"AMOUNT", "\"25E-2\"", "\"0.25\""},
      {"AMOUNT", "99999.99", "\"99999.99\""},
      {"AMOUNT", "1e-400", "\"0.00\""},
      {"AMOUNT", "\"007.50\"", "\"7.50\""},
      {"DAYS", "21", "\"21\""},
      {"DAYS", "\"20.5\"", "\"21\""},
      {"B", "255", "255"},
      {"B", "\"7\"", "7"},
      {"B", "1.5", "2"},
      {"S", "-32768", "-32768"},
      {"L", "2147483647", "2147483647"},
      {"R", "0.25", "0.25"},
      {"D", "\"2024-02-29\"", "\"2024-02-29\""},
      {"D", "\"1801-01-01\"", "\"1801-01-01\""},
      {"D", "null", "null"},
      {"T", "\"12:30:15.50\"", "\"12:30:15.50\""},
      {"T", "\"07:05\"", "\"07:05:00.00\""},
      {"T", "null", "null"},
      {"TEXT", "\"реб  \"", "\"реб\""},
      {"TEXT", "\"абвгд\"", "\"абвгд\""},
      {"CTEXT", "\"abcd\"", "\"abcd\""},
      {"ROWS", "[1, \"2\"]", "[\"1\",\"2\",\"0\"]"},
      // Errors name the value's path and say what is wrong.
      {"AMOUNT", "100000", "error in.AMOUNT: 100000 does not fit its field DECIMAL(7,2)"},
      {"AMOUNT", "99999.995", "error in.AMOUNT: 99999.995 does not fit its field DECIMAL(7,2)"},
      {"AMOUNT", "1e300", "error in.AMOUNT: 1e300 does not fit its field DECIMAL(7,2)"},
      {"AMOUNT", "\"12,5\"", "error in.AMOUNT: \"12,5\" is not a number"},
      {"AMOUNT", "\"\"", "error in.AMOUNT: \"\" is not a number"},
      {"AMOUNT", "\" 1\"", "error in.AMOUNT: \" 1\" is not a number"},
      {"AMOUNT", "\"1.\"", "error in.AMOUNT: \"1.\" is not a number"},
      {"AMOUNT", "\"-.5\"", "error in.AMOUNT: \"-.5\" is not a number"},
      {"AMOUNT", "\"-\"", "error in.AMOUNT: \"-\" is not a number"},
      {"AMOUNT", "\"1.5x\"", "error in.AMOUNT: \"1.5x\" is not a number"},
      {"AMOUNT", "true", "error in.AMOUNT: true is not a number"},
      {"AMOUNT", "null", "error in.AMOUNT: null is not a number"},
      {"B", "256", "error in.B: 256 does not fit its field BYTE"},
      {"B", "-1", "error in.B: -1 does not fit its field BYTE"},
      {"L", "99999999999999999999999", "error in.L: 99999999999999999999999 does not fit its field LONG"},
      {"D", "\"2023-02-29\"", "error in.D: \"2023-02-29\" is not a date (YYYY-MM-DD, or null for none)"},
      {"D", "\"1800-12-31\"", "error in.D: \"1800-12-31\" is not a date (YYYY-MM-DD, or null for none)"},
      {"D", "\"01.03.2024\"", "error in.D: \"01.03.2024\" is not a date (YYYY-MM-DD, or null for none)"},
      {"D", "20240301", "error in.D: 20240301 is not a date (YYYY-MM-DD, or null for none)"},
      {"T", "\"24:00\"", "error in.T: \"24:00\" is not a time (hh:mm:ss.cc, or null for none)"},
      {"TEXT", "\"abcdef\"", "error in.TEXT: the text is longer than its field STRING(5)"},
      {"CTEXT", "\"abcde\"", "error in.CTEXT: the text is longer than its field CSTRING(5)"},
      {"TEXT", "5", "error in.TEXT: 5 is not a text"},
      {"ROWS", "[1, 2, 3, 4]", "error in.ROWS: is not an array of at most 3 elements"},
      {"ROWS", "[1, \"x\"]", "error in.ROWS[1]: \"x\" is not a number"},
  };
  // On a failure the message names the field and the input, so the failing case can be found.
  for (const Case& c : cases)
    EXPECT_EQ(RoundTrip(c.field, c.input), c.output) << c.field << " = " << c.input;
}

TEST(RecordJson, TextWithoutACp1251CodeIsRefusedNamingTheField) {
  // The emoji has no CP1251 code. Only the prefix of the message is checked.
  const std::string result = RoundTrip("TEXT", "\"a€😀\"");
  EXPECT_TRUE(result.starts_with("error in.TEXT: ")) << result;
  EXPECT_EQ(RoundTrip("TEXT", "\"a€\""), "\"a€\"");  // the euro sign has a CP1251 code
}

TEST(RecordJson, RecordNamesFieldsWithoutRegardToCaseAndRefusesUnknownOrRepeatedOnes) {
  RecordBuffer record(kJsonSampleFields);
  // Both "amount" and "Text" match their upper-case fields.
  ASSERT_FALSE(RecordFromJson(Parsed(R"({"amount": "1.5", "Text": "ab"})"), record, "x"));
  EXPECT_EQ(JS.AMOUNT.Get(record), Decimal::Parse("1.5"));
  EXPECT_EQ(JS.TEXT.Clipped(record), "ab");

  JsonReadResult unknown = RecordFromJson(Parsed(R"({"AMOUNT": 1, "OKLAD": 2})"), record, "x");
  ASSERT_TRUE(unknown);
  // The path repeats the name exactly as the input spelled it.
  EXPECT_EQ(unknown->Message(), "x.OKLAD: no such field");
  // A name from the input stays on the message's one line.
  JsonReadResult broken = RecordFromJson(Parsed(R"({"OK\nLAD\t\u0001": 2})"), record, "x");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->Message(), "x.OK\\nLAD\\t\\u0001: no such field");
  JsonReadResult twice = RecordFromJson(Parsed(R"({"AMOUNT": 1, "amount": 2})"), record, "x");
  ASSERT_TRUE(twice);
  // The names compare without regard to case, so "amount" repeats AMOUNT, and the message names
  // the second spelling.
  EXPECT_EQ(twice->Message(), "x.amount: the field is named twice");
  JsonReadResult notObject = RecordFromJson(Parsed("[1]"), record, "x");
  ASSERT_TRUE(notObject);
  // When the whole value is not an object, the path is the bare prefix with no field.
  EXPECT_EQ(notObject->Message(), "x: [1] is not an object of fields");
}

TEST(RecordJson, AValueInErrorLeavesItsFieldAsItWas) {
  RecordBuffer record(kJsonSampleFields);
  // This seeds non-empty values, so a partial overwrite would show up in the comparison below.
  ASSERT_FALSE(RecordFromJson(Parsed(R"({"AMOUNT": "7.00", "ROWS": [1, 2, 3]})"), record, "x"));
  const RecordBuffer before = record;
  EXPECT_TRUE(RecordFromJson(Parsed(R"({"AMOUNT": "1000000"})"), record, "x"));
  // Element 0 is valid and element 1 is not. The record still matches, so the array field is
  // written only when every element reads.
  EXPECT_TRUE(RecordFromJson(Parsed(R"({"ROWS": [5, "bad"]})"), record, "x"));
  EXPECT_EQ(record, before);
}

TEST(RecordJson, EveryTableRoundTripsThroughJson) {
  // A record written out and read back is the same bytes, for every table of
  // the dictionary: the tools can dump and load any of them.
  for (const TableDeclaration* table : Tables()) {
    RecordBuffer record(*table);
    for (const FieldDeclaration& field : table->fields) {
      // Each element's bytes start at field.offset plus i times ElementBytes. Time fields keep the
      // value the new RecordBuffer gave them.
      std::uint8_t* bytes = record.Bytes().data() + field.offset;
      for (std::size_t i = 0; i < field.elements; ++i) {
        std::uint8_t* element = bytes + i * field.ElementBytes();
        if (IsTextType(field.type)) {
          (void)WriteText(field, element, Cp1251Literal("Ёж"));
        } else if (field.type == FieldType::Date) {
          (void)WriteDate(element, Date(3, 1, 2024));
        } else if (field.type == FieldType::Decimal) {
          (void)WriteDecimal(field, element, Decimal(-1) - Decimal::Parse("0.456789"));
        } else if (field.type == FieldType::Real) {
          // 12.25 is exact in binary, so its text form reads back as the same double.
          WriteReal(element, 12.25);
        } else if (field.type != FieldType::Time) {
          (void)WriteInteger(field.type, element, 1);
        }
      }
    }
    // The record goes through real JSON text and ParseJsonDocument, not just the Json object.
    const std::string text = RecordToJson(record).dump();
    RecordBuffer back(*table);
    const JsonDocument document = ParseJsonDocument(text);
    ASSERT_TRUE(document.ok()) << document.error;
    // The table's label serves as the error path prefix.
    JsonReadResult error = RecordFromJson(document.value, back, table->label);
    ASSERT_FALSE(error) << error->Message();
    EXPECT_EQ(back, record) << table->label;
  }
}

TEST(JsonDocument, KeepsNumberTextsAndRefusesMalformedOrRepeatedInput) {
  const JsonDocument numbers = ParseJsonDocument(R"({"a": 0.1000000000000000055511151231257827, "b": 7})");
  ASSERT_TRUE(numbers.ok());
  // NumberText gives the number's digits exactly as written, beyond a double's precision.
  EXPECT_EQ(NumberText(numbers.value["a"]), "0.1000000000000000055511151231257827");
  EXPECT_EQ(NumberText(numbers.value["b"]), "7");
  // A JSON string holding digits is not a number, so NumberText gives nothing.
  EXPECT_EQ(NumberText(Json("7")), std::nullopt);
  // A name may come again in another object, and objects keep their members' order.
  const JsonDocument siblings = ParseJsonDocument(R"([{"a": 1, "b": {"a": 2}}, {"a": 3, "z": -4, "c": 18446744073709551615}])");
  ASSERT_TRUE(siblings.ok()) << siblings.error;
  // The members stay in input order (a, z, c), and 2^64-1 prints unchanged.
  EXPECT_EQ(siblings.value.dump(), R"([{"a":1,"b":{"a":2}},{"a":3,"z":-4,"c":18446744073709551615}])");
  EXPECT_EQ(NumberText(siblings.value[1]["z"]), "-4");
  EXPECT_EQ(NumberText(siblings.value[1]["c"]), "18446744073709551615");

  // Each error is an expected prefix, checked with starts_with below. For example, in {"a": 1,}
  // column 9 is the "}" that follows the trailing comma.
  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {
      {R"({"a": 1, "a": 2})", "duplicate member \"a\" in one object"},
      {R"([{"b": {"x": [], "y": 0, "x": 1}}])", "duplicate member \"x\" in one object"},
      {R"({"a\u007F\r": 1, "a\u007F\r": 2})", "duplicate member \"a\\u007F\\r\" in one object"},
      {R"({"a": 1,})", "parse error at line 1, column 9"},
      {R"({"a": 1} x)", "parse error at line 1, column 10"},
      {"", "parse error at line 1, column 1"},
      // Beyond a double's range the reader itself gives up, naming the number.
      {R"({"a": 1e400})", "number overflow parsing '1e400'"},
  };
  for (const Bad& b : bad) {
    const JsonDocument document = ParseJsonDocument(b.text);
    // Every bad input must fail, and its message must begin with the listed text.
    EXPECT_FALSE(document.ok()) << b.text;
    EXPECT_TRUE(document.error.starts_with(b.error)) << b.text << " -> " << document.error;
  }
}

}  // namespace
}  // namespace zelvo
