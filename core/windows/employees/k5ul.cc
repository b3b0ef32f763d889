/*
 * Street picker over K5UL. It filters on the town's code or the settlement's code when the
 * employee record has exactly one of the two. Every order uses key 1 with a narrowing locator, so
 * typing narrows the list in all three cases.
 */
#include "core/dictionary.h"
#include "core/windows/employees/address_pickers.h"
#include "core/windows/employees/classifier_picker.h"
#include "core/windows/employees/employee_address.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {
    {"Название", "@s40", K5UL.NAME},   {"Тип", "@s10", K5UL.TIP},         {"Индекс", "@s6", K5UL.INDEX},
    {"KODREG", "@s2", K5UL.KODREG},    {"KODRAI", "@s3", K5UL.KODRAI},    {"KODTOW", "@s3", K5UL.KODTOW},
    {"KODNAS", "@s3", K5UL.KODNAS},    {"KODULI", "@s4", K5UL.KODULI},    {"MOD", "@s2", K5UL.MOD}};

// The two tests exclude each other. When both or neither are filled, the third, unfiltered order
// applies.
bool TownOnly(const RecordBuffer& e) { return Filled(e, BAS.GOROD) && !Filled(e, BAS.PUNKT); }
bool SettlementOnly(const RecordBuffer& e) { return !Filled(e, BAS.GOROD) && Filled(e, BAS.PUNKT); }

// kodtow comes only from a town pick and kodnas only from a settlement pick (TakeTown,
// TakeSettlement in sotrudnik_up.cc).
constexpr ClassifierOrder kOrders[] = {{.applies = TownOnly, .key = 1, .filter = "(K5ul:kodtow=kodtow)", .narrows = true},
                                       {.applies = SettlementOnly, .key = 1, .filter = "(K5ul:kodnas=kodnas)", .narrows = true},
                                       {.key = 1, .narrows = true}};

constexpr ClassifierPickerDescription kK5ul{.procedure = "K5ul", .caption = "Выбрать улицу", .table = &kK5ulTable,
                                            .columns = kColumns, .orders = kOrders};

}  // namespace

void K5ul() { (void)ClassifierPicker(kK5ul).RunWindow(); }

}  // namespace zelvo
