// The piecework bulk actions interrupted by a failed write, at every write in
// turn: each either completes, or leaves SDELKA and NZELVO exactly as they
// were and says so in one message box — never a job marked as entered with
// part of its lines missing, never lines gone with the job still marked "Да".
// The actions' writes wait for their COMMIT, and a write failing within it
// may come after the point where the transaction is whole: the files then
// hold all of the action or none of it, and the message says that it cannot
// tell which.
#include "core/windows/piecework/job_pay_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/stored_records.h"
#include "core/tables/nzelvo.h"
#include "core/tables/sdelka.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"
#include "storage/built_in/built_in_drivers.h"
#include "storage/file_operations.h"
#include "storage/testing/faulty_file_system.h"
#include "tests/testing/temporary_folder.h"

namespace zelvo {
namespace {

// The runtime of a test without windows: message boxes are recorded and
// answered with their default.
class MessageRecordingRuntime final : public WindowRuntime {
 public:
  int Run(std::function<void()>) override { return 0; }
  bool StartProcedure(std::function<void()>, std::size_t) override { return false; }
  std::unique_ptr<Window> Open(const WindowDefinition&) override { return nullptr; }
  unsigned Show(const MessageBoxRequest& request) override {
    shown.push_back(Cp1251ToUtf8(request.text));
    return EffectiveDefault(request);
  }
  void SetWaitCursor(bool) override {}
  void SetStatusText(std::string_view) override {}
  void Perform(StandardAction) override {}
  [[noreturn]] void Exit(int) override { std::abort(); }

  std::vector<std::string> shown;
};

const DayNumber kMarch = Date(3, 1, 2004);

// What the tables hold: the job's mark and the pay lines of its object, as
// "NUM:SUMM".
struct Stored {
  std::string mark;
  std::vector<std::string> jobLines;
  std::size_t allLines = 0;
  bool operator==(const Stored&) const = default;
  friend void PrintTo(const Stored& s, std::ostream* out) {
    *out << s.mark << " [";
    for (const std::string& line : s.jobLines) *out << line << " ";
    *out << "] of " << s.allLines;
  }
};

Stored ReadStored() {
  Stored stored;
  EXPECT_TRUE(StoredRecords(kSdelkaTable).ForEach(
      [&](const RecordBuffer& job) { stored.mark = Cp1251ToUtf8(SDE.P.Clipped(job)); }));
  EXPECT_TRUE(StoredRecords(kNzelvoTable).ForEach([&](const RecordBuffer& line) {
    ++stored.allLines;
    if (NPL.MESTO.Clipped(line) == Cp1251Literal("Гараж"))
      stored.jobLines.push_back(NPL.NUM.Get(line).ToString() + ":" + NPL.SUMM.Get(line).ToString(2));
  }));
  return stored;
}

// A job of three workers on "Гараж" marked `mark`, its lines when it is in
// the pay, and a line of another object.
void MakeData(const char* mark) {
  TableManager& jobs = *managers::SDELKA;
  TableManager& lines = *managers::NZELVO;
  ASSERT_EQ(jobs.OpenTable(), LevelOk);
  ASSERT_EQ(lines.OpenTable(), LevelOk);
  RecordBuffer& job = jobs.Buffer();
  job.Clear();
  (void)SDE.DATA.Set(job, kMarch);
  (void)SDE.MESTO.Set(job, Cp1251Literal("Гараж"));
  (void)SDE.SUMMA.Set(job, Decimal(1000));
  const char* shares[] = {"435.54", "313.59", "250.87"};
  for (std::size_t n = 0; n < 3; ++n) {
    (void)SDE.NUM.At(n).Set(job, static_cast<int>(11 + n));
    (void)SDE.CASY.At(n).Set(job, 10);
    (void)SDE.SUMTARS.At(n).Set(job, Decimal::Parse(shares[n]));
  }
  (void)SDE.P.Set(job, Cp1251Literal(mark));
  ASSERT_EQ(jobs.AddRecord(), LevelOk);
  // A line as a transfer makes it (piecework hours and amount), or typed.
  auto line = [&](int number, const char* object, const char* amount, bool piecework) {
    RecordBuffer& l = lines.Buffer();
    l.Clear();
    (void)NPL.NUM.Set(l, number);
    (void)NPL.DATA.Set(l, kMarch);
    (void)NPL.MESTO.Set(l, Cp1251Literal(object));
    (void)NPL.SUMM.Set(l, Decimal::Parse(amount));
    if (piecework) {
      (void)NPL.CASYS.Set(l, 10);
      (void)NPL.SUMTARS.Set(l, Decimal::Parse(amount));
      (void)NPL.FOND.Set(l, Decimal::Parse(amount));
    }
    ASSERT_EQ(lines.AddRecord(), LevelOk);
  };
  line(11, "Склад", "2000.00", false);
  if (std::string(mark) == "Да")
    for (std::size_t n = 0; n < 3; ++n) line(static_cast<int>(11 + n), "Гараж", shares[n], true);
  (void)jobs.CloseTable();
  (void)lines.CloseTable();
}

// The form's job in SDELKA's buffer and the file standing on it.
void OpenTheJob() {
  ASSERT_EQ(managers::SDELKA->OpenTable(), LevelOk);
  ASSERT_EQ(managers::SDELKA->EnsureUsable(3), LevelOk);
  ASSERT_EQ(PerformFileOperation(managers::SDELKA->file(), FileOperation::SETfile), ErrorCode::Ok);
  ASSERT_EQ(PerformFileOperation(managers::SDELKA->file(), FileOperation::NEXT), ErrorCode::Ok);
}

struct Action {
  const char* name;
  const char* markBefore;
  std::function<bool()> run;
  Stored done;
  const char* message;
};

TEST(JobPayLines, AWriteFailingAnywhereLeavesBothTablesAsTheyWere) {
  RegisterBuiltInDrivers();
  const Stored entered{"Да", {"11:435.54", "12:313.59", "13:250.87"}, 4};
  const Stored outside{"Нет", {}, 1};
  const Action actions[] = {
      {"transfer", "Нет", [] { return TransferJobsIntoPay(kMarch, Cp1251Literal("Гараж")); }, entered,
       "Не выполнено: Ввести в зарплату. "},
      {"removal", "Да",
       [] {
         OpenTheJob();
         const bool done = TakeJobOutOfPay(kMarch, Cp1251Literal("Гараж"), true);
         (void)managers::SDELKA->CloseTable();
         return done;
       },
       outside, "Не выполнено: Убрать из зарплаты. "},
      {"deletion", "Да", [] { return DeleteJobPayLines(kMarch, Cp1251Literal("Гараж")); },
       outside, "Не выполнено: Удалить работу. "},
  };
  for (const Action& action : actions) {
    bool completed = false;
    int uncertain = 0;
    for (std::uint64_t failing = 1; !completed && failing < 200; ++failing) {
      SCOPED_TRACE(std::string(action.name) + ", write " + std::to_string(failing));
      testing_support::TemporaryFolder folder;
      const std::filesystem::path before = std::filesystem::current_path();
      std::filesystem::current_path(folder.Path());
      MessageRecordingRuntime runtime;
      InstallWindowRuntime(&runtime);
      {
        ProgramObjects objects(runtime);
        MakeData(action.markBefore);
        const Stored original = ReadStored();
        FaultyFileSystem faulty;
        faulty.plan.failWrite = failing;
        SetFileSystem(&faulty);
        const bool done = action.run();
        SetFileSystem(nullptr);
        completed = faulty.WritesSeen() < failing;
        if (completed) {
          EXPECT_TRUE(done);
          EXPECT_TRUE(runtime.shown.empty());
          EXPECT_EQ(ReadStored(), action.done);
        } else {
          EXPECT_FALSE(done);
          ASSERT_EQ(runtime.shown.size(), 1u);
          // Known to have failed, or a commit whose outcome cannot be told.
          const std::string& shown = runtime.shown[0];
          const std::string unconfirmed =
              "Сохранение не подтверждено: " + std::string(action.message).substr(std::string("Не выполнено: ").size());
          EXPECT_TRUE(shown.rfind(action.message, 0) == 0 || shown.rfind(unconfirmed, 0) == 0) << shown;
          const Stored left = ReadStored();
          if (shown.find("Записи не изменены.") != std::string::npos) {
            EXPECT_EQ(left, original) << shown;
          } else {
            EXPECT_NE(shown.find("Записи изменены полностью или не изменены совсем"), std::string::npos) << shown;
            EXPECT_TRUE(left == original || left == action.done) << runtime.shown[0];
            ++uncertain;
          }
        }
      }
      InstallWindowRuntime(nullptr);
      std::filesystem::current_path(before);
    }
    EXPECT_TRUE(completed) << action.name;
    EXPECT_GT(uncertain, 0) << action.name << ": no write failed within the COMMIT";
  }
}

}  // namespace
}  // namespace zelvo
