/*
 * Town picker over K3G. With only a region, it shows that region's towns in REG_KEY order. With a
 * region and a district, it narrows to that district's towns in RAI_KEY order. Otherwise it shows
 * every town by name, narrowed by typing.
 */
#include "core/dictionary.h"
#include "core/windows/employees/address_pickers.h"
#include "core/windows/employees/classifier_picker.h"
#include "core/windows/employees/employee_address.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {
    {"Наименование", "@s40", K3G.NAME}, {"Тип", "@s10", K3G.TIP},   {"Индекс", "@s6", K3G.INDEX},
    {"KODREG", "@s2", K3G.KODREG},      {"KODRAI", "@s3", K3G.KODRAI}, {"KODTOW", "@s3", K3G.KODTOW},
    {"MOD", "@s2", K3G.MOD},            {"STATUS", "@s1", K3G.STATUS}, {"GNINMB", "@s4", K3G.GNINMB}};

// The two tests exclude each other and both need a region. With no region, neither holds and the
// third order applies; a district with no region also falls to it.
bool RegionOnly(const RecordBuffer& e) { return Filled(e, BAS.OBLAST) && !Filled(e, BAS.REGION); }
bool RegionAndDistrict(const RecordBuffer& e) { return Filled(e, BAS.OBLAST) && Filled(e, BAS.REGION); }

// Keys: 1 NAME_KEY, 2 REG_KEY, 3 RAI_KEY.
constexpr ClassifierOrder kOrders[] = {
    {.applies = RegionOnly, .key = 2, .filter = "(K3g:kodreg=kodreg)"},
    {.applies = RegionAndDistrict, .key = 3, .filter = "(K3g:kodreg=kodreg and K3g:kodrai=kodrai)"},
    {.key = 1, .narrows = true}};

constexpr ClassifierPickerDescription kK3g{.procedure = "k3g", .caption = "Выбор города", .table = &kK3gTable,
                                           .columns = kColumns, .orders = kOrders};

}  // namespace

void k3g() { (void)ClassifierPicker(kK3g).RunWindow(); }

}  // namespace zelvo
