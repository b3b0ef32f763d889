/*
 * District picker over K2RN. Once the employee record has a region, it shows only the districts
 * whose kodreg equals the kodreg variable; otherwise it shows every district, narrowed by typing.
 */
#include "core/dictionary.h"
#include "core/windows/employees/address_pickers.h"
#include "core/windows/employees/classifier_picker.h"
#include "core/windows/employees/employee_address.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {
    {"Наименование", "@s40", K2RN.NAME}, {"TIP", "@s10", K2RN.TIP},     {"KODREG", "@s2", K2RN.KODREG},
    {"KODRAI", "@s3", K2RN.KODRAI},      {"MOD", "@s2", K2RN.MOD},      {"INDEX", "@s6", K2RN.INDEX},
    {"GNINMB", "@s4", K2RN.GNINMB}};

// Looks only at the region's name. A region typed by hand leaves kodreg as the form blanked it, so
// the filter then compares against a blank code.
bool RegionFilled(const RecordBuffer& employee) { return Filled(employee, BAS.OBLAST); }

// The first order uses a jump locator, because narrows is false; only the unfiltered order narrows
// through the entry.
constexpr ClassifierOrder kOrders[] = {{.applies = RegionFilled, .key = 1, .filter = "(K2rn:kodreg=kodreg)"},
                                       {.key = 1, .narrows = true}};

constexpr ClassifierPickerDescription kK2r{.procedure = "k2r", .caption = "Выбор района", .table = &kK2rnTable,
                                           .columns = kColumns, .orders = kOrders};

}  // namespace

void k2r() { (void)ClassifierPicker(kK2r).RunWindow(); }

}  // namespace zelvo
