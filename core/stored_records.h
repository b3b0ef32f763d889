// StoredRecords: the records of a dictionary table as the file holds them, in
// physical order — the RecordSource the pay windows and the monthly values
// read KONST, DNI, NBASA and NZELVO through.
//
// A window reads these tables while it shows one of their records (the pay
// browse sums NBASA while its list holds a pay record in the buffer; the pay
// form sums NZELVO under its list of lines), so a read saves the table's
// state first — its record buffer and the file's position — and puts it back
// after, whatever the reading met. A table whose file is missing is made, as
// every first use of a table makes it, and has no records.
//
// Uses the dictionary's table managers (InitDictionary first). Used only by
// the run token's holder.
#pragma once

#include "core/record_source.h"

namespace zelvo {

class StoredRecords final : public RecordSource {
 public:
  explicit StoredRecords(const TableDeclaration& table) : table_(table) {}

  const TableDeclaration& Table() const override { return table_; }
  // False when the table could not be opened or read to its end.
  [[nodiscard]] bool ForEach(const std::function<void(const RecordBuffer&)>& visit) const override;

 private:
  const TableDeclaration& table_;
};

}  // namespace zelvo
