#include "core/dictionary.h"
#include "core/dictionary_setup.h"
#include "core/pay_calculation.h"
#include "core/windows/employees/sotrudnik.h"
#include "core/windows/table_browse.h"
#include "runtime/date_time.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {{"№", "@n_4b", BAS.NUM},
                                     {"Фамилия", "@s20", BAS.FAM},
                                     {"Имя", "@s20", BAS.NOM},
                                     {"Отч.", "@s20", BAS.PER}};

// The highlighted employee's dependants, counted for the deduction before
// the choice completes (at most five and an alimony code of 3: always fits).
void CountChosenDependants() {
  (void)CountDependants(PayGlobals::Program(), managers::BASA->Buffer(), TODAY());
}

constexpr TableBrowseDescription kSotrudnikSel{.procedure = "SotrudnikSel", .caption = "Сотрудники",
                                               .table = &kBasaTable, .key = 2, .columns = kColumns,
                                               .picks = true, .locatorPrompt = "Введите искомую фамилию:",
                                               .beforeChoice = CountChosenDependants};

}  // namespace

void SotrudnikSel() { (void)TableBrowse(kSotrudnikSel).RunWindow(); }

}  // namespace zelvo
