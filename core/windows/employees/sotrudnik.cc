#include "core/windows/employees/sotrudnik.h"

#include "core/dictionary.h"
#include "core/windows/table_browse.h"

namespace zelvo {
namespace {

// Salary and tariff as wide as their fields' largest values (99999.99,
// 999.99): a narrower picture shows a salary of 10000 or more as hashes.
constexpr BrowseColumn kColumns[] = {
    {"№", "@n_4b", BAS.NUM},
    {"Фамилия", "@s20", BAS.FAM},
    {"Имя", "@s20", BAS.NOM, 0, true},
    {"Отчество", "@s20", BAS.PER, 0, true},
    {"Должность", "@s20", BAS.POST},
    {"Оклад", "@n_8.2b", BAS.OKLAD},
    {"Тариф", "@n_6.2b", BAS.TARIF, 0, true},
    {"К.Т.У.", "@n4.2b", BAS.KTU, 0, true},
    {"Класс", "@n4.1b", BAS.KLASS},
    {"Адрес", "@s199", BAS.ADRESS, 40},
    {"паспорт", "@s20", BAS.PASE, 0, true},
    {"Чб", "@n1", BAS.H},
    {"Аф", "@n1", BAS.A},
    {"Ал", "@n1", BAS.ALIMENT},
    {"Ижд.1", "@s7", BAS.IGD1},
    {"Ижд.2", "@s7", BAS.IGD2, 0, true},
    {"Ижд.3", "@s7", BAS.IGD3, 0, true},
    {"Ижд.4", "@s7", BAS.IGD4, 0, true},
    {"Ижд.5", "@s7", BAS.IGD5, 0, true},
};

// Key 2: BAS:FAM_KEY, surname, name, patronymic.
constexpr TableBrowseDescription kSotrudnik{.procedure = "Sotrudnik", .caption = "Сотрудники",
                                            .table = &kBasaTable, .key = 2, .columns = kColumns, .rows = 5, .picks = true,
                                            .form = SotrudnikUp,
                                            .locatorPrompt = "Введите искомую фамилию :"};

}  // namespace

void Sotrudnik() { (void)TableBrowse(kSotrudnik).RunWindow(); }

}  // namespace zelvo
