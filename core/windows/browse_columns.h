// BrowseColumn: one column of a payroll list as data — its header, its
// picture and the field it shows — and the two things every list window does
// with its columns: define them in the window, and pair each with its field
// once the browse list exists.
//
//     constexpr BrowseColumn kColumns[] = {{"Дата", "@d6.", SDE.DATA}, {"Объект", "@s20", SDE.MESTO}};
//     list_ = w.List("list", ListColumns(kColumns), 10);                    // DefineWindow
//     AddColumnFields(browse_, kColumns, jobs_->Me().Buffer(), "SDE");      // WindowOpened
//
// Used while a window is defined and opened, by the run token's holder.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "framework/browse/browse_list.h"
#include "platform/window_definition.h"
#include "storage/field_handle.h"

namespace zelvo {

struct BrowseColumn {
  std::string_view header;  // UTF-8
  std::string_view picture;
  FieldHandle field;        // a field of the list's table
  int width = 0;            // characters shown; 0 for the picture's width
  bool stacked = false;     // under the column before it, in the same cell
};

// The list's column definitions (headers in CP1251).
std::vector<ColumnDefinition> ListColumns(std::span<const BrowseColumn> columns);

// Pairs list columns `first`, `first` + 1, ... with the columns' fields of
// `record`, named "PREFIX:NAME" as scripts name them.
void AddColumnFields(BrowseList& browse, std::span<const BrowseColumn> columns, RecordBuffer& record,
                     std::string_view prefix, int first = 1);

}  // namespace zelvo
