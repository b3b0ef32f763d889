/*
 * Turns a BrowseColumn table into the window's column definitions, and later binds each column to
 * its field in a record, in the same order.
 */
#include "core/windows/browse_columns.h"

#include <string>

#include "runtime/cp1251.h"

namespace zelvo {

// One definition per column, in span order; only the header is converted from UTF-8 to CP1251.
std::vector<ColumnDefinition> ListColumns(std::span<const BrowseColumn> columns) {
  std::vector<ColumnDefinition> definitions;
  for (const BrowseColumn& c : columns)
    definitions.push_back({.header = Cp1251Literal(c.header),
                           .picture = std::string(c.picture),
                           .width = c.width,
                           .stacked = c.stacked});
  return definitions;
}

// Numbers the columns from `first` in span order: with first 1 and prefix "SDE", the second column
// is 2, named "SDE:MESTO".
void AddColumnFields(BrowseList& browse, std::span<const BrowseColumn> columns, RecordBuffer& record,
                     std::string_view prefix, int first) {
  int column = first;
  for (const BrowseColumn& c : columns)
    browse.AddField(column++, record, c.field, std::string(prefix) + ":" + std::string(c.field.Name()));
}

}  // namespace zelvo
