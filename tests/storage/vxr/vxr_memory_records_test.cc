/*
 * Checks the key order of VXR records and the in-memory record set that sorts by it. The first
 * test runs CompareVxrKeys over pairs of keys and expects -1, 0 or 1. The second fills a
 * VxrMemoryRecords, then walks it, updates it and erases from it, checking each record or status
 * code.
 */
#include "storage/vxr/internal/vxr_memory_records.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvo {
namespace {

using std::string_literals::operator""s;

TEST(VxrKeyOrder, UnsignedBytesThenShorterFirst) {
  struct Case {
    std::string a, b;
    // Expected result: -1 when a sorts before b, 1 after, 0 when equal.
    int order;
  };
  // The s suffix keeps embedded zero bytes in a key; a plain literal would stop at the first one.
  const Case cases[] = {
      {"A", "B", -1},
      {"\x7F", "\x80", -1},         // unsigned: 0x80 above 0x7F
      {"\xFF", "\x01", 1},
      {"AB", "ABC", -1},            // shorter first when the shorter is a prefix
      {"ABC", "AB", 1},
      {"ABC", "ABC", 0},
      {"", "\x00"s, -1},
      {"\x00\x01"s, "\x00"s, 1},
      // Keys longer than eight bytes: the earlier byte decides, in and past
      // the first eight.
      {"\x01\x00\x00\x00\x00\x00\x00\x00"s, "\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s, 1},
      {"1234567\x80" "9", "1234567\x7F" "9", 1},
      {"ABCDEFGH", "ABCDEFGI", -1},
      {"\x00\x00\x00\x01\xF3\x00\x00\x00\x05"s, "\x00\x00\x00\x01\xF3\x00\x00\x00\x06"s, -1},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO", 1},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVxrKeys(c.a, c.b), c.order) << c.a << " vs " << c.b;
  }
}

TEST(VxrMemoryRecords, InsertFindStepAndErase) {
  VxrMemoryRecords records;
  EXPECT_EQ(records.First().status.code, ErrorCode::RecordNotFound);
  ASSERT_TRUE(records.Insert("B", "2").Ok());
  ASSERT_TRUE(records.Insert("A", "1").Ok());
  ASSERT_TRUE(records.Insert("BA", "3").Ok());
  // The duplicate is refused, and the next line shows the first "1" was kept.
  EXPECT_EQ(records.Insert("A", "x").code, ErrorCode::CreatesDuplicateKey);
  EXPECT_EQ(records.Find("A").record.data, "1");

  EXPECT_EQ(records.First().record.key, "A");
  EXPECT_EQ(records.Last().record.key, "BA");
  EXPECT_EQ(records.Next("A").record.key, "B");
  EXPECT_EQ(records.Next("AZ").record.key, "B");  // from a key part that is not there
  EXPECT_EQ(records.Previous("B").record.key, "A");
  EXPECT_EQ(records.LowerBound("B").record.key, "B");
  EXPECT_EQ(records.Next("BA").status.code, ErrorCode::RecordNotFound);
  EXPECT_EQ(records.Previous("A").status.code, ErrorCode::RecordNotFound);

  ASSERT_TRUE(records.Update("B", "22").Ok());
  EXPECT_EQ(records.Find("B").record.data, "22");
  ASSERT_TRUE(records.Erase("B").Ok());
  EXPECT_EQ(records.Erase("B").code, ErrorCode::RecordNotFound);
  // With "B" gone, the step from "A" lands on the next key left, "BA".
  EXPECT_EQ(records.Next("A").record.key, "BA");
}

}  // namespace
}  // namespace zelvo
