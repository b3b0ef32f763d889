// TableView: the view of every record of one dictionary table — what a
// window's list pages and a report walks, in the order and through the
// filter its reader gives it. `label` names the view in the view engine's
// trace (the procedure's name); it must outlive the view (a constant).
//
//     std::unique_ptr<View> months = TableView(kNbasaTable, "Nbasa");
//
// REQUIRES: the dictionary set up (core/dictionary_setup.h). The view holds
// the table's FILE; it lives while the window or report that reads it does.
#pragma once

#include <memory>
#include <string_view>

#include "core/table_declaration.h"
#include "storage/view/view.h"

namespace zelvo {

std::unique_ptr<View> TableView(const TableDeclaration& table, std::string_view label);

}  // namespace zelvo
