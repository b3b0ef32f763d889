// The exchange's bulk actions interrupted by a failed write, at every write
// they make in turn, driven from the menu through scripted sessions on the
// headless back end:
//   - the transfer to the fund's dBase tables, which have no transactions:
//     the message names what the tables hold of it, and they hold exactly
//     that — whole employees, the one in the middle in SPISOK only when the
//     message says so;
//   - the repair of the insurance numbers, one transaction over the
//     register: after the failure every number is as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <type_traits>
#include <string>
#include <vector>

#include "core/dictionary.h"
#include "core/tables/basa.h"
#include "core/tables/nbasa.h"
#include "core/tables/pension_fund.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_runtime.h"
#include "runtime/cp1251.h"
#include "storage/built_in/built_in_drivers.h"
#include "storage/file_operations.h"
#include "storage/os_file.h"
#include "storage/testing/faulty_file_system.h"
#include "tests/testing/reference_session.h"
#include "tests/testing/temporary_folder.h"

namespace zelvo {
namespace {

constexpr int kEmployees = 3;

// A data folder with three employees whose numbers lost their zero and a
// month's pay of each, drive C: named in zelvo5.INI and the fund's two
// tables made empty there: the bulk actions are then the only writers.
class PensionFolder {
 public:
  explicit PensionFolder(bool fundTables = true) {
    RegisterBuiltInDrivers();
    const std::filesystem::path fund = folder_.Path() / "c" / "INP_2004" / "BASE2004";
    std::filesystem::create_directories(fund);
    std::ofstream(folder_.Path() / "zelvo5.INI") << "[Drives]\nC=" << (folder_.Path() / "c").string() << "\n";
    Write(kBasaTable, (folder_.Path() / kBasaTable.fileName).string(), kEmployees, [](RecordBuffer& r, int i) {
      (void)BAS.NUM.Set(r, Decimal(i));
      (void)BAS.FAM.Set(r, Cp1251Literal("Сотрудник") + std::to_string(i));
      (void)BAS.STRAH.Set(r, std::to_string(i) + "000000000");
    });
    Write(kNbasaTable, (folder_.Path() / kNbasaTable.fileName).string(), kEmployees, [](RecordBuffer& r, int i) {
      (void)NBA.NUM.Set(r, Decimal(i));
      (void)NBA.DATA.Set(r, Date(3, 1, 2004));
      (void)NBA.FOND.Set(r, Decimal(1000 * i));
    });
    if (!fundTables) return;
    Write(kSpisokTable, (fund / "SPISOK.DBF").string(), 0, nullptr);
    Write(kPenstaTable, (fund / "PENSTA.DBF").string(), 0, nullptr);
  }

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::string Fund(const char* name) const { return (folder_.Path() / "c" / "INP_2004" / "BASE2004" / name).string(); }

  // One field of every record, in physical order.
  static std::vector<std::string> Column(const TableDeclaration& table, const std::string& path, FieldHandle field) {
    std::vector<std::string> values;
    const FileDeclaration declaration = Declaration(table, path);
    File file(declaration);
    if (Failed(PerformFileOperation(file, FileOperation::OPEN))) return {"(cannot open)"};
    if (!Failed(PerformFileOperation(file, FileOperation::SETfile)))
      while (PerformFileOperation(file, FileOperation::NEXT) == ErrorCode::Ok)
        values.push_back(Cp1251ToUtf8(field.ValueText(file.Record())));
    (void)PerformFileOperation(file, FileOperation::CLOSE);
    return values;
  }

 private:
  static FileDeclaration Declaration(const TableDeclaration& table, const std::string& path) {
    return {.label = table.label, .driver = table.driver, .name = path, .fields = table.fields, .keys = table.keys};
  }
  template <class Fill>
  static void Write(const TableDeclaration& table, const std::string& path, int records, Fill fill) {
    const FileDeclaration declaration = Declaration(table, path);
    File file(declaration);
    ASSERT_EQ(PerformFileOperation(file, FileOperation::CREATE), ErrorCode::Ok) << path;
    ASSERT_EQ(PerformFileOperation(file, FileOperation::OPEN), ErrorCode::Ok) << path;
    if constexpr (!std::is_same_v<Fill, std::nullptr_t>)
      for (int i = 1; i <= records; ++i) {
        file.Record().Clear();
        fill(file.Record(), i);
        ASSERT_EQ(PerformFileOperation(file, FileOperation::ADD), ErrorCode::Ok);
      }
    (void)PerformFileOperation(file, FileOperation::CLOSE);
  }

  testing_support::TemporaryFolder folder_;
};

// The session with the n-th write failing (0: none).
ReferenceOutcome RunSession(const PensionFolder& folder, const std::string& script, std::uint64_t failWrite) {
  FaultyFileSystem faulty;
  faulty.plan.failWrite = failWrite;
  SetFileSystem(&faulty);
  ReferenceOutcome outcome = RunReferenceScript<HeadlessRuntime, HeadlessDriver>(folder.Path(), script, "pension");
  SetFileSystem(nullptr);
  return outcome;
}

std::string TransferScript(const std::string& expectation) {
  return "menu \"Сервис/Передать список в NP 2004\"\n"
         "window \"Передача в NP2004\"\n"
         "press \"Передать\"\n" +
         expectation + "close\n";
}

TEST(PensionBulkActions, ATransferStoppedByAFailedWriteSaysWhatTheFundsTablesHold) {
  std::vector<std::string> whole;  // TABNOM of a transfer that was not disturbed
  {
    const PensionFolder folder;
    const ReferenceOutcome clean = RunSession(folder, TransferScript("expect-value N 3\n"), 0);
    ASSERT_EQ(clean.errors, "");
    whole = PensionFolder::Column(kSpisokTable, folder.Fund("SPISOK.DBF"), SPI.TABNOM);
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(kEmployees));
  }
  std::vector<int> heldSeen(kEmployees + 1, 0);
  bool inTheMiddle = false;
  std::uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    const PensionFolder folder;
    const ReferenceOutcome failed =
        RunSession(folder, TransferScript("expect-message \"Не выполнено: Передача в NP2004.\" Ошибка\nanswer Ok\n"), n);
    if (!failed.errors.empty()) {  // the failure fell after the transfer: it ran to its end
      EXPECT_EQ(PensionFolder::Column(kPenstaTable, folder.Fund("PENSTA.DBF"), PEN.NOM).size(),
                static_cast<std::size_t>(kEmployees))
          << failed.errors;
      break;
    }
    const std::vector<std::string> spisok = PensionFolder::Column(kSpisokTable, folder.Fund("SPISOK.DBF"), SPI.TABNOM);
    const std::vector<std::string> pensta = PensionFolder::Column(kPenstaTable, folder.Fund("PENSTA.DBF"), PEN.NOM);
    const std::size_t held = pensta.size();
    ASSERT_LT(held, static_cast<std::size_t>(kEmployees));
    ASSERT_TRUE(spisok.size() == held || spisok.size() == held + 1) << spisok.size() << " " << held;
    EXPECT_EQ(spisok, std::vector<std::string>(whole.begin(), whole.begin() + static_cast<long>(spisok.size())));
    ++heldSeen[held];
    const bool half = spisok.size() == held + 1;
    inTheMiddle = inTheMiddle || half;
    // The message says exactly that.
    const std::string said = "Передано сотрудников: " + std::to_string(held) + " из 3" +
                             (half ? "; следующий записан в SPISOK, но не в PENSTA." : ".");
    const PensionFolder again;
    const ReferenceOutcome told = RunSession(again, TransferScript("expect-message \"" + said + "\" Ошибка\nanswer Ok\n"), n);
    EXPECT_EQ(told.errors, "");
  }
  EXPECT_GT(n, 4u) << "the failures fell into the transfer";
  for (int held = 0; held < kEmployees; ++held) EXPECT_GT(heldSeen[held], 0) << held << " employees held";
  EXPECT_TRUE(inTheMiddle);
}

// The fund's tables not there yet are made as the window opens; a failed
// write while they are made is said then, the program goes on, and no table
// is left made in part.
TEST(PensionBulkActions, AFundTableThatCannotBeMadeIsSaidAndNotLeftHalfMade) {
  const std::string script =
      "menu \"Сервис/Передать список в NP 2004\"\n"
      "expect-message \"Таблицы NP2004 недоступны: таблица \" \"Передача в NP2004\"\n"
      "expect-message \"не создана: \"\n"
      "answer Ok\n"
      "window \"Передача в NP2004\"\n"
      "close\n";
  std::uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    const PensionFolder folder(/*fundTables=*/false);
    const ReferenceOutcome failed = RunSession(folder, script, n);
    if (!failed.errors.empty()) break;  // both tables were made: the failure fell later
    for (const char* name : {"SPISOK.DBF", "PENSTA.DBF"}) {
      if (!std::filesystem::exists(folder.Fund(name))) continue;
      const TableDeclaration& table = name[0] == 'S' ? kSpisokTable : kPenstaTable;
      EXPECT_EQ(PensionFolder::Column(table, folder.Fund(name), FieldHandle(table.fields, 0)),
                std::vector<std::string>{})
          << name << " is there but not a whole empty table";
    }
  }
  EXPECT_GT(n, 2u) << "failures fell into making both tables";
}

// The repair is one transaction over the register, whose writes all come at
// its commit: a failure leaves every number as it was or, when the commit
// may have passed the point after which it is whole, every number repaired
// (the message says it cannot tell) -- never a part.
TEST(PensionBulkActions, ARepairStoppedByAFailedWriteLeavesEveryNumberOrNone) {
  const std::string script =
      "menu \"Сервис/Исправить номера ПФР\"\n"
      "window \"Конвертор страхового номера\"\n"
      "press \"Исправить\"\n"
      "expect-message \"Исправление номеров ПФР.\" Ошибка\n"
      "answer Ok\n"
      "close\n";
  const std::vector<std::string> before{"1000000000", "2000000000", "3000000000"};
  const std::vector<std::string> repaired{"01000000000", "02000000000", "03000000000"};
  std::uint64_t n = 1;
  for (;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    const PensionFolder folder;
    const ReferenceOutcome failed = RunSession(folder, script, n);
    const std::vector<std::string> numbers =
        PensionFolder::Column(kBasaTable, (folder.Path() / kBasaTable.fileName).string(), BAS.STRAH);
    if (!failed.errors.empty()) {
      EXPECT_EQ(numbers, repaired) << "only a repair that went through may leave its message out: " << failed.errors;
      break;
    }
    EXPECT_TRUE(numbers == before || numbers == repaired);
  }
  EXPECT_GT(n, 1u) << "a failure fell into the repair";
}

}  // namespace
}  // namespace zelvo
