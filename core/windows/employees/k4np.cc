/*
 * Settlement picker over K4NP. Once the employee record has a district, it shows the settlements
 * whose kodrai equals the kodrai variable, in RAI_KEY order with a jump locator; otherwise it
 * shows every settlement by name, narrowed by typing.
 */
#include "core/dictionary.h"
#include "core/windows/employees/address_pickers.h"
#include "core/windows/employees/classifier_picker.h"
#include "core/windows/employees/employee_address.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {
    {"Наименование", "@s40", K4NP.NAME}, {"Тип", "@s10", K4NP.TIP},       {"Индекс", "@s6", K4NP.INDEX},
    {"KODREG", "@s2", K4NP.KODREG},      {"KODRAI", "@s3", K4NP.KODRAI},  {"KODTOW", "@s3", K4NP.KODTOW},
    {"KODNAS", "@s3", K4NP.KODNAS},      {"MOD", "@s2", K4NP.MOD},        {"STATUS", "@s1", K4NP.STATUS}};

// Looks at the district name alone; whether a region is filled does not matter here.
bool DistrictFilled(const RecordBuffer& employee) { return Filled(employee, BAS.REGION); }

// Keys: 1 NAME_KEY, 3 RAI_KEY.
constexpr ClassifierOrder kOrders[] = {{.applies = DistrictFilled, .key = 3, .filter = "(K4np:kodrai=kodrai)"},
                                       {.key = 1, .narrows = true}};

constexpr ClassifierPickerDescription kK4np{.procedure = "k4np", .caption = "Выбор населенного пункта",
                                            .table = &kK4npTable, .columns = kColumns, .orders = kOrders};

}  // namespace

void k4np() { (void)ClassifierPicker(kK4np).RunWindow(); }

}  // namespace zelvo
