// A bulk action over two indexed record files: all of it or nothing of it in
// the files, whichever write fails, and one message saying so.
#include "framework/data/bulk_transaction.h"

#include <gtest/gtest.h>

#include "runtime/cp1251.h"
#include "storage/declare_fields.h"
#include "storage/testing/faulty_file_system.h"
#include "tests/framework/data/framework_test_support.h"
#include "tests/testing/scoped_file_system.h"

namespace zelvo {
namespace {

using testing_support::RecordingBox;
using testing_support::RecordingReporter;
using testing_support::ScopedFileSystem;
using testing_support::TemporaryFolder;
using testing_support::TestTable;

#define ZELVO_BULK_LINE_FIELDS(FIELD) \
  FIELD(NUM, Decimal(5, 0))           \
  FIELD(TEXT, String(20))
ZELVO_DECLARE_FIELDS(BulkLine, BLK, ZELVO_BULK_LINE_FIELDS);
inline constexpr KeyDeclaration kBulkKeys[] = {{"NUM_KEY", "BLK:num_key", kKeyPrimary, {{"NUM"}}}};

class BulkTransactionTest : public ::testing::Test {
 protected:
  BulkTransactionTest() : reporter_(box_) {
    reporter_.InitDefault();
    for (TestTable* t : {&lines_, &sheet_}) {
      EXPECT_EQ(t->manager.OpenTable(), LevelOk);
      EXPECT_EQ(t->manager.EnsureUsable(), LevelOk);
      EXPECT_EQ(Add(*t, 1), ErrorCode::Ok);  // what was there before the action
    }
  }

  static ErrorCode Add(TestTable& table, int number) {
    RecordBuffer& r = table.file.Record();
    r.Clear();
    (void)BLK.NUM.Set(r, number);
    (void)BLK.TEXT.Set(r, "line");
    return PerformFileOperation(table.file, FileOperation::ADD);
  }
  static std::uint64_t Count(TestTable& table) {
    OperationAnswer answer;
    EXPECT_EQ(PerformFileOperation(table.file, FileOperation::RECORDSfile, {}, answer), ErrorCode::Ok);
    return answer.number;
  }
  // The action: three records into each table.
  bool Transfer(BulkTransaction& bulk) {
    if (!bulk.Join(lines_.manager) || !bulk.Join(sheet_.manager)) return bulk.Finish();
    for (int n = 2; n <= 4; ++n)
      if (!bulk.Check(Add(lines_, n), lines_.manager) || !bulk.Check(Add(sheet_, n), sheet_.manager)) break;
    return bulk.Finish();
  }

  TemporaryFolder folder_;
  RecordingBox box_;
  RecordingReporter reporter_;
  TestTable lines_{folder_, "LINES", kBulkLineFields, kBulkKeys, reporter_};
  TestTable sheet_{folder_, "SHEET", kBulkLineFields, kBulkKeys, reporter_};
};

TEST_F(BulkTransactionTest, CommitsEveryTableAndSaysNothing) {
  BulkTransaction bulk("Перенос", box_);
  EXPECT_TRUE(Transfer(bulk));
  EXPECT_EQ(Count(lines_), 4u);
  EXPECT_EQ(Count(sheet_), 4u);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(BulkTransactionTest, AnOperationRefusedLeavesBothTablesAsTheyWere) {
  ASSERT_EQ(Add(sheet_, 3), ErrorCode::Ok);  // the third record of the sheet will be a duplicate
  BulkTransaction bulk("Перенос", box_);
  EXPECT_FALSE(Transfer(bulk));
  EXPECT_EQ(Count(lines_), 1u);
  EXPECT_EQ(Count(sheet_), 2u);
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].caption, Cp1251Literal("Ошибка"));
  EXPECT_EQ(box_.shown[0].text, Cp1251Literal("Не выполнено: Перенос. SHEET: Creates Duplicate Key.|Записи не изменены."));
}

// The commit's writes fail one after another, the first to the last: the
// files hold the action wholly or not at all, and a failure is always told.
TEST_F(BulkTransactionTest, AWriteFailingAnywhereLeavesAllOrNothing) {
  for (std::uint64_t failing = 1;; ++failing) {
    TemporaryFolder folder;
    RecordingBox box;
    RecordingReporter reporter(box);
    reporter.InitDefault();
    TestTable lines{folder, "LINES", kBulkLineFields, kBulkKeys, reporter};
    TestTable sheet{folder, "SHEET", kBulkLineFields, kBulkKeys, reporter};
    for (TestTable* t : {&lines, &sheet})
      ASSERT_TRUE(t->manager.OpenTable() == LevelOk && t->manager.EnsureUsable() == LevelOk);
    FaultyFileSystem faulty;
    faulty.plan.failWrite = failing;
    bool done = false;
    {
      ScopedFileSystem use(faulty);
      BulkTransaction bulk("Перенос", box);
      done = bulk.Join(lines.manager) && bulk.Join(sheet.manager) && bulk.Check(Add(lines, 1), lines.manager) &&
             bulk.Check(Add(sheet, 1), sheet.manager);
      done = bulk.Finish() && done;
    }
    const std::uint64_t total = Count(lines) + Count(sheet);
    if (done) {
      EXPECT_EQ(total, 2u) << "write " << failing;
      EXPECT_TRUE(box.shown.empty());
      if (faulty.WritesSeen() < failing) break;  // no write was left to fail
    } else {
      EXPECT_EQ(total, 0u) << "write " << failing;
      EXPECT_EQ(box.shown.size(), 1u) << "write " << failing;
    }
    ASSERT_LT(failing, 200u);
  }
}

}  // namespace
}  // namespace zelvo
