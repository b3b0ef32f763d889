/*
 * Builds a View over every record of one dictionary table: it finds the table's relation set by
 * label and makes that set's file, with the table's prefix, the view's primary.
 */
#include "core/windows/table_view.h"

#include <cassert>

#include "core/dictionary_setup.h"

namespace zelvo {

std::unique_ptr<View> TableView(const TableDeclaration& table, std::string_view label) {
  RelationSet* relations = RelationsOf(table.label);
  assert(relations != nullptr && "the dictionary is set up before any window opens");
  ViewDeclaration records;
  records.label = label;
  records.primary = {&relations->Me().file(), table.prefix};
  return std::make_unique<View>(std::move(records));
}

}  // namespace zelvo
