// The address classifier the program ships: the five levels (regions,
// districts, towns, settlements, streets) of Тульская обл, written out below
// in shipped_classifier.cc, one row a line, fields in their tables' order.
//
// The program only reads the classifier. Each of its files (K1O, K2R, K3G,
// K4NP, K5UL in the data directory) that is missing when a window about to
// read it opens is made from these rows; a file that is there, the shipped
// rows or the user's own (`zelvo table load K1O FILE`), is never touched.
//
// Used only by the run token's holder.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "core/table_declaration.h"

namespace zelvo {

// The shipped rows of one classifier table (K1O, K2RN, K3G, K4NP, K5UL by
// label), each as many UTF-8 values as the table has fields; empty for any
// other table.
struct ShippedRows {
  std::span<const std::string_view> values;  // row after row
  std::size_t fields = 0;
  std::size_t Count() const { return fields == 0 ? 0 : values.size() / fields; }
  std::span<const std::string_view> Row(std::size_t i) const { return values.subspan(i * fields, fields); }
};
ShippedRows ShippedClassifierRows(std::string_view label);

// Makes each classifier file that is missing in the current directory from
// the shipped rows. A file that cannot be made is left for the table's own
// open to report.
void MakeMissingClassifierFiles();

}  // namespace zelvo
