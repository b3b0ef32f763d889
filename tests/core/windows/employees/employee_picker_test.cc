// The employee picker as the pay windows open it: choosing an employee counts
// the dependants at today's date (fixed here, as `--today` fixes it) into the
// values the pay calculation reads, through a scripted session on the
// headless back end of the reference program.
#include <gtest/gtest.h>

#include "app/script/script_session.h"
#include "core/dictionary.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_runtime.h"
#include "runtime/cp1251.h"
#include "storage/file_operations.h"
#include "tests/testing/reference_session.h"
#include "tests/testing/temporary_folder.h"

namespace zelvo {
namespace {

struct Dependant {
  std::string_view kind;  // UTF-8
  int daysBefore = -1;    // before today; -1 no date
};

struct Employee {
  int number;
  std::string_view surname;  // UTF-8
  std::vector<Dependant> dependants;
  int alimony = 0;
};

// Writes the employees into a new BASA file in `folder`.
void StoreEmployees(const std::filesystem::path& folder, DayNumber today, const std::vector<Employee>& employees) {
  const std::string path = (folder / kBasaTable.fileName).string();
  const FileDeclaration declaration{.label = kBasaTable.label, .driver = kBasaTable.driver, .name = path,
                                    .fields = kBasaTable.fields, .keys = kBasaTable.keys};
  File file(declaration);
  ASSERT_EQ(PerformFileOperation(file, FileOperation::CREATE), ErrorCode::Ok);
  ASSERT_EQ(PerformFileOperation(file, FileOperation::OPEN), ErrorCode::Ok);
  const std::array kinds{BAS.IGD1, BAS.IGD2, BAS.IGD3, BAS.IGD4, BAS.IGD5};
  const std::array dates{BAS.D1, BAS.D2, BAS.D3, BAS.D4, BAS.D5};
  for (const Employee& e : employees) {
    RecordBuffer& r = file.Record();
    r.Clear();
    (void)BAS.NUM.Set(r, Decimal(e.number));
    (void)BAS.FAM.Set(r, Cp1251Literal(e.surname));
    (void)BAS.ALIMENT.Set(r, e.alimony);
    for (std::size_t i = 0; i < e.dependants.size(); ++i) {
      (void)kinds[i].Set(r, Cp1251Literal(e.dependants[i].kind));
      if (e.dependants[i].daysBefore >= 0) (void)dates[i].Set(r, today - e.dependants[i].daysBefore);
    }
    ASSERT_EQ(PerformFileOperation(file, FileOperation::ADD), ErrorCode::Ok);
  }
  (void)PerformFileOperation(file, FileOperation::CLOSE);
}

TEST(EmployeePicker, ChoosingCountsTheDependantsAtTodaysDate) {
  const std::optional<FixedDateClock> clock = FixedDateClock::FromText("2024-03-15");
  ASSERT_TRUE(clock);
  SetClock(&*clock);
  const testing_support::TemporaryFolder folder;
  StoreEmployees(folder.Path(), Date(3, 15, 2024),
                 {// A student counts for 8766 days from the date, a child for 6575; the
                  // others always or never.
                  {1, "Акимов", {{"студ", 8766}, {"студ", 8765}, {"реб", 6575}, {"реб", 6574}, {"н/р.ч/с"}}},
                  // Alimony code 2 and one child counted: three for the deduction.
                  {2, "Борисов", {{"реб", 100}, {"нет", 10}}, 2},
                  {3, "Васин", {}, 0}});
  const ReferenceOutcome outcome = RunReferenceScript<HeadlessRuntime, HeadlessDriver>(folder.Path(), R"(
menu Проба/Выбор
window Выбор
press "Выбрать сотрудника"
window SotrudnikSel
expect-window Сотрудники
expect-columns list № Фамилия Имя Отч.
expect-disabled Добавить
expect-disabled Изменить
expect-disabled Удалить
expect-rows list 3
select list 1
press Выбрать
window Выбор
expect-text Ответ 1
expect-text Сотрудник Акимов
expect-text IGD1G 0
expect-text IGD2G 1
expect-text IGD3G 0
expect-text IGD4G 1
expect-text IGD5G 1
expect-text KIGD 3
expect-text ALIMG 0
press "Выбрать сотрудника"
window SotrudnikSel
type "Введите искомую фамилию" Б
expect-rows list 1
key Enter list
window Выбор
expect-text Сотрудник Борисов
expect-text IGD1G 1
expect-text IGD2G 0
expect-text KIGD 3
expect-text ALIMG 2
press "Выбрать сотрудника"
window SotrudnikSel
select list 3
press Закрыть
window Выбор
expect-text Ответ 2
expect-text Сотрудник Борисов
expect-text KIGD 3
)",
                                                                                      "employee_picker");
  SetClock(nullptr);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.status, 0);
}

}  // namespace
}  // namespace zelvo
