// The one-off amounts sheet's bulk actions on a data folder of their own,
// without windows: a failure anywhere in an action (a write or a read of the
// files, a sync) never leaves a part of it in the tables, and one message box
// says so — nothing changed, or, for a commit whose outcome the files did not
// confirm, all or nothing; a cash amount the pay line cannot hold is refused
// like a failure.
#include "core/windows/one_off/sheet_actions.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/tables/basa.h"
#include "core/tables/bolnica.h"
#include "core/tables/nzelvo.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"
#include "storage/built_in/built_in_drivers.h"
#include "storage/file_operations.h"
#include "storage/testing/faulty_file_system.h"
#include "tests/testing/reference_session.h"
#include "tests/testing/scoped_file_system.h"
#include "tests/testing/temporary_folder.h"

namespace zelvo {
namespace {

using Lines = std::vector<std::string>;

// Keeps the message boxes the actions show (UTF-8) and answers their default.
struct RecordingRuntime final : WindowRuntime {
  int Run(std::function<void()>) override { return 0; }
  bool StartProcedure(std::function<void()>, std::size_t) override { return false; }
  std::unique_ptr<Window> Open(const WindowDefinition&) override { return nullptr; }
  unsigned Show(const MessageBoxRequest& request) override {
    shown.push_back(Cp1251ToUtf8(request.caption) + ": " + Cp1251ToUtf8(request.text));
    return EffectiveDefault(request);
  }
  void SetWaitCursor(bool) override {}
  void SetStatusText(std::string_view) override {}
  void Perform(StandardAction) override {}
  void Exit(int) override {}

  std::vector<std::string> shown;
};

const DayNumber kMarch = Date(3, 1, 2004);

class SheetActions : public ::testing::Test {
 protected:
  SheetActions() : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.Path());
    RegisterBuiltInDrivers();
    InstallWindowRuntime(&runtime_);
    objects_ = std::make_unique<ProgramObjects>(runtime_);
  }
  ~SheetActions() override {
    objects_.reset();
    InstallWindowRuntime(nullptr);
    std::filesystem::current_path(before_);
  }

  void AddEmployee(int number, std::string_view surname) {
    TableManager& basa = *managers::BASA;
    ASSERT_EQ(basa.OpenTable(), LevelOk);
    RecordBuffer& e = basa.Buffer();
    e.Clear();
    (void)BAS.NUM.Set(e, number);
    (void)BAS.FAM.Set(e, Cp1251Literal(surname));
    (void)BAS.NOM.Set(e, Cp1251Literal("Иван"));
    (void)BAS.PER.Set(e, Cp1251Literal("Петрович"));
    (void)BAS.POL.Set(e, Cp1251Literal("муж."));
    EXPECT_EQ(basa.AddRecord(), LevelOk);
    (void)basa.CloseTable();
  }
  // A typed pay line, which no action of the sheet may touch.
  void AddTypedLine(int number) {
    TableManager& lines = *managers::NZELVO;
    ASSERT_EQ(lines.OpenTable(), LevelOk);
    RecordBuffer& line = lines.Buffer();
    line.Clear();
    (void)NPL.NUM.Set(line, number);
    (void)NPL.DATA.Set(line, kMarch);
    (void)NPL.MESTO.Set(line, Cp1251Literal("Склад"));
    (void)NPL.SUMM.Set(line, Decimal(10000));
    EXPECT_EQ(lines.AddRecord(), LevelOk);
    (void)lines.CloseTable();
  }
  // Gives the sheet's record of `number` its sick pay and cash, as typed in the list.
  void Type(int number, const char* sickPay, const char* cash) {
    TableManager& sheet = *managers::BOLNICA;
    ASSERT_EQ(sheet.OpenTable(), LevelOk);
    ASSERT_EQ(sheet.EnsureUsable(), LevelOk);
    ASSERT_EQ(PerformFileOperation(sheet.file(), FileOperation::SETfile), ErrorCode::Ok);
    while (PerformFileOperation(sheet.file(), FileOperation::NEXT) == ErrorCode::Ok) {
      if (BOL.NUM.Get(sheet.Buffer()) != Decimal(number)) continue;
      (void)BOL.BOLNICA.Set(sheet.Buffer(), Decimal::Parse(sickPay));
      (void)BOL.AVANS.Set(sheet.Buffer(), Decimal::Parse(cash));
      EXPECT_EQ(PerformFileOperation(sheet.file(), FileOperation::PUT), ErrorCode::Ok);
    }
    (void)sheet.CloseTable();
  }
  Lines Stored(std::string_view table) const {
    ReferenceOutcome files;
    files.folder = folder_.Path();
    return files.Stored(table);
  }
  // The sheet and the pay lines as the files hold them.
  Lines Tables() const {
    Lines all = Stored("BOLNICA");
    for (const std::string& line : Stored("NZELVO")) all.push_back(line);
    return all;
  }

  // Two employees on the sheet of March with amounts, one of them entered.
  void MakeASheet() {
    AddEmployee(7, "Кузнецов");
    AddEmployee(8, "Орлов");
    AddTypedLine(7);
    ASSERT_TRUE(FillSheet(kMarch));
    Type(7, "1500.00", "300.00");
    Type(8, "800.00", "0");
    ASSERT_TRUE(EnterIntoPay(kMarch, Decimal(8)));
  }

  testing_support::TemporaryFolder folder_;
  std::filesystem::path before_;
  RecordingRuntime runtime_;
  // Kept to the end: a file opened through one may be used after its action.
  std::deque<FaultyFileSystem> faulty_;
  std::unique_ptr<ProgramObjects> objects_;
};

TEST_F(SheetActions, EnteringAndRemovingEveryoneLeavesThePayAsItWas) {
  MakeASheet();
  const Lines payBefore = Stored("NZELVO");
  ASSERT_TRUE(EnterIntoPay(kMarch, std::nullopt));
  EXPECT_EQ(Stored("NZELVO").size(), 3u);
  ASSERT_TRUE(RemoveFromPay(kMarch, std::nullopt));
  EXPECT_EQ(Stored("NZELVO"), Lines{payBefore.front()});
  for (const std::string& record : Stored("BOLNICA")) EXPECT_TRUE(record.ends_with("; -")) << record;
  EXPECT_EQ(runtime_.shown, Lines{});
}

struct Action {
  const char* name;
  std::function<bool()> run;
};

// Runs the action with the tables open, as the sheet's window has them, all
// through `files`; `opening` (when given) gets how many writes, reads and
// syncs the opening took.
bool RunInWindow(FileSystem& files, const Action& action, FaultPlan* opening = nullptr) {
  testing_support::ScopedFileSystem use(files);
  std::vector<TableManager*> open;
  for (TableManager* table : {managers::BASA, managers::BOLNICA, managers::NZELVO}) {
    if (table->OpenTable() == LevelOk && table->EnsureUsable(3) == LevelOk) open.push_back(table);
  }
  if (opening != nullptr) {
    const auto& counted = static_cast<FaultyFileSystem&>(files);
    *opening = {.failWrite = counted.WritesSeen(), .failRead = counted.ReadsSeen(), .failSyncAt = counted.SyncsSeen()};
  }
  const bool done = action.run();
  for (TableManager* table : open) (void)table->CloseTable();
  return done;
}

// Every action, with a failure at each write, read and sync it makes in turn.
TEST_F(SheetActions, AFailureAnywhereLeavesAllOrNothingAndSaysWhich) {
  MakeASheet();
  const std::vector<Action> actions = {
      {"Всех ввести в зарплату", [] { return EnterIntoPay(kMarch, std::nullopt); }},
      {"Убрать из зарплаты", [] { return RemoveFromPay(kMarch, Decimal(8)); }},
      {"Очистить список", [] { return ClearSheet(kMarch); }},
      {"Заполнить список", [] { return FillSheet(Date(4, 1, 2004)); }},
  };
  const testing_support::TemporaryFolder snapshot;
  // Byte for byte, into the same files: the tables are closed between actions.
  const auto copy = [](const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& file : std::filesystem::directory_iterator(to))
      if (!std::filesystem::exists(from / file.path().filename())) std::filesystem::remove(file.path());
    for (const auto& file : std::filesystem::directory_iterator(from))
      std::filesystem::copy_file(file.path(), to / file.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  };
  for (const Action& action : actions) {
    const Lines before = Tables();
    copy(folder_.Path(), snapshot.Path());
    FaultyFileSystem& counting = faulty_.emplace_back();
    FaultPlan opened;  // what opening the tables took
    ASSERT_TRUE(RunInWindow(counting, action, &opened)) << action.name;
    const Lines after = Tables();
    ASSERT_NE(after, before) << action.name << " changed nothing";
    std::vector<FaultPlan> plans;
    for (std::uint64_t k = opened.failWrite + 1; k <= counting.WritesSeen(); ++k) plans.push_back({.failWrite = k});
    for (std::uint64_t k = opened.failRead + 1; k <= counting.ReadsSeen(); ++k) plans.push_back({.failRead = k});
    for (std::uint64_t k = opened.failSyncAt + 1; k <= counting.SyncsSeen(); ++k) plans.push_back({.failSyncAt = k});
    int untouched = 0;
    for (const FaultPlan& plan : plans) {
      const std::string where = std::string(action.name) + ": write " + std::to_string(plan.failWrite) + ", read " +
                                std::to_string(plan.failRead) + ", sync " + std::to_string(plan.failSyncAt);
      copy(snapshot.Path(), folder_.Path());
      runtime_.shown.clear();
      FaultyFileSystem& faulty = faulty_.emplace_back();
      faulty.plan = plan;
      const bool done = RunInWindow(faulty, action);
      const Lines left = Tables();
      if (done) {  // the files took the failure in their stride
        EXPECT_EQ(left, after) << where;
        EXPECT_EQ(runtime_.shown, Lines{}) << where;
        continue;
      }
      ASSERT_EQ(runtime_.shown.size(), 1u) << where;
      const std::string& said = runtime_.shown[0];
      if (left == before && said.starts_with("Ошибка: Не выполнено: " + std::string(action.name) + ". ")) {
        EXPECT_TRUE(said.ends_with("Записи не изменены.")) << where << ": " << said;
        ++untouched;
      } else {
        EXPECT_TRUE(left == before || left == after) << where << ": a part of the action is in the tables";
        EXPECT_TRUE(said.starts_with("Ошибка: Сохранение не подтверждено: " + std::string(action.name) + ". ") &&
                    said.ends_with("Записи изменены полностью или не изменены совсем: проверьте их."))
            << where << ": " << said;
      }
    }
    EXPECT_GT(untouched, 0) << action.name;
    copy(snapshot.Path(), folder_.Path());
  }
}

TEST_F(SheetActions, CashThePayLineCannotHoldIsRefusedNamingTheEmployee) {
  MakeASheet();
  Type(7, "0", "100000.00");
  const Lines before = Tables();
  EXPECT_FALSE(EnterIntoPay(kMarch, std::nullopt));
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(runtime_.shown,
            Lines{"Ошибка: Не выполнено: Всех ввести в зарплату. nzelvo: Кузнецов И.П.: сумма не помещается в строку "
                  "зарплаты (из кассы не более 99 999,99).|Записи не изменены."});
}

}  // namespace
}  // namespace zelvo
