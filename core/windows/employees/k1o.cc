/*
 * Region picker: it lists every K1O row in key 1 order, and typing narrows the list to the names
 * that begin with the text. Nothing in the employee record changes its order or filter.
 */
#include "core/dictionary.h"
#include "core/windows/employees/address_pickers.h"
#include "core/windows/employees/classifier_picker.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {{"Наименование", "@s40", K1O.NAME}, {"TIP", "@s10", K1O.TIP},
                                     {"KODREG", "@s2", K1O.KODREG},    {"MOD", "@s2", K1O.MOD},
                                     {"INDEX", "@s6", K1O.INDEX},      {"GNINMB", "@s4", K1O.GNINMB}};

// A single order with no condition, so every reset chooses it.
constexpr ClassifierOrder kOrders[] = {{.key = 1, .narrows = true}};

constexpr ClassifierPickerDescription kK1o{.procedure = "k1o", .caption = "Выбрать регион", .table = &kK1oTable,
                                           .columns = kColumns, .orders = kOrders};

}  // namespace

// The RunWindow result is discarded; the picker answers through LastResponse and the K1O buffer.
void k1o() { (void)ClassifierPicker(kK1o).RunWindow(); }

}  // namespace zelvo
