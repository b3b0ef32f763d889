/*
 * Creates the five classifier tables when their files are missing and fills each new file with the
 * rows shipped in the arrays below. MakeMissingClassifierFiles walks kClassifier in order and
 * hands each table to MakeFile. MakeFile opens the file and creates it only when the open reports
 * it not found; it then reopens it and adds one record per shipped row, fetched through
 * ShippedClassifierRows by table label. A file that already exists keeps its contents.
 */
#include "core/shipped_classifier.h"

#include <string>

#include "core/dictionary.h"
#include "runtime/cp1251.h"
#include "storage/field_handle.h"
#include "storage/file_operations.h"

namespace zelvo {
namespace {

// NAME, TIP, KODREG, MOD, INDEX, GNINMB
constexpr std::string_view kRegions[][6] = {
    {"Тульская", "обл", "71", "", "300000", "7100"},
};

// NAME, TIP, KODREG, KODRAI, MOD, INDEX, GNINMB
constexpr std::string_view kDistricts[][7] = {
    {"Алексинский", "р-н", "71", "002", "", "301360", "7111"},
    {"Заокский", "р-н", "71", "010", "", "301000", "7128"},
    {"Ленинский", "р-н", "71", "015", "", "301130", "7130"},
    {"Щекинский", "р-н", "71", "023", "", "301240", "7118"},
    {"Ясногорский", "р-н", "71", "024", "", "301030", "7136"},
};

// NAME, TIP, KODREG, KODRAI, KODTOW, MOD, STATUS, INDEX, GNINMB
constexpr std::string_view kTowns[][9] = {
    {"Тула", "г", "71", "000", "001", "", "2", "300000", "7100"},
    {"Новомосковск", "г", "71", "000", "002", "", "0", "301650", "7116"},
    {"Алексин", "г", "71", "002", "003", "", "1", "301360", "7111"},
    {"Щекино", "г", "71", "023", "004", "", "1", "301240", "7118"},
    {"Советск", "г", "71", "023", "005", "", "0", "301205", "7118"},
    {"Ясногорск", "г", "71", "024", "006", "", "1", "301030", "7136"},
};

// NAME, TIP, KODREG, KODRAI, KODTOW, KODNAS, MOD, STATUS, INDEX, GNINMB
constexpr std::string_view kSettlements[][10] = {
    {"Заокский", "рп", "71", "010", "000", "001", "", "1", "301000", "7128"},
    {"Ясногорье", "п", "71", "010", "000", "002", "", "0", "301012", "7128"},
    {"Ленинский", "рп", "71", "015", "000", "003", "", "1", "301130", "7130"},
    {"Барсуки", "п", "71", "015", "000", "004", "", "0", "301107", "7130"},
    {"Первомайский", "рп", "71", "023", "000", "005", "", "0", "301212", "7118"},
};

// NAME, TIP, KODREG, KODRAI, KODTOW, KODNAS, KODULI, MOD, INDEX, GNINMB
constexpr std::string_view kStreets[][10] = {
    {"Ленина", "пр-кт", "71", "000", "001", "000", "0001", "", "300041", "7100"},
    {"Советская", "ул", "71", "000", "001", "000", "0002", "", "300000", "7100"},
    {"Пролетарская", "ул", "71", "000", "001", "000", "0003", "", "300026", "7100"},
    {"Комсомольская", "ул", "71", "000", "002", "000", "0001", "", "301650", "7116"},
    {"Октябрьская", "ул", "71", "002", "003", "000", "0001", "", "301361", "7111"},
    {"Шахтерская", "ул", "71", "023", "004", "000", "0001", "", "301246", "7118"},
    {"Школьная", "ул", "71", "010", "000", "002", "0001", "", "301012", "7128"},
    {"Центральная", "ул", "71", "015", "000", "003", "0001", "", "301130", "7130"},
};

// Flattens a two-dimensional array into one span of Rows × Fields views plus the row width, so
// each row is a contiguous slice; kDistricts gives 5 × 7 = 35 views with width 7.
template <std::size_t Rows, std::size_t Fields>
ShippedRows RowsOf(const std::string_view (&rows)[Rows][Fields]) {
  return {std::span<const std::string_view>(&rows[0][0], Rows * Fields), Fields};
}

constexpr const TableDeclaration* kClassifier[] = {&kK1oTable, &kK2rnTable, &kK3gTable, &kK4npTable, &kK5ulTable};

// Copies the table's label, driver, file name, fields and keys into the declaration the File is
// opened with.
FileDeclaration DeclarationOf(const TableDeclaration& table) {
  return {.label = table.label, .driver = table.driver, .name = table.fileName, .fields = table.fields,
          .keys = table.keys};
}

void MakeFile(const TableDeclaration& table) {
  const FileDeclaration declaration = DeclarationOf(table);
  File file(declaration);
  OperationArguments open;
  open.mode = AccessMode{0x42};
  // Only FileNotFound leads to creation; any other open result leaves the file as it is and adds
  // nothing.
  const ErrorCode opened = PerformFileOperation(file, FileOperation::OPEN, open);
  // Creation and the second open must both succeed before rows are added; short-circuit evaluation
  // stops at the first failure.
  if (opened == ErrorCode::FileNotFound && !Failed(PerformFileOperation(file, FileOperation::CREATE)) &&
      !Failed(PerformFileOperation(file, FileOperation::OPEN, open))) {
    const ShippedRows rows = ShippedClassifierRows(table.label);
    for (std::size_t i = 0; i < rows.Count(); ++i) {
      // Clearing before each row keeps the previous row's values out of any field this row does
      // not assign.
      file.Record().Clear();
      const std::span<const std::string_view> row = rows.Row(i);
      // Field f of a row goes to the table's field at index f, so each array's column order must
      // match the table's field declarations; assignment and ADD results are discarded.
      for (std::size_t f = 0; f < row.size(); ++f)
        (void)FieldHandle(table.fields, f).AssignText(file.Record(), Cp1251Literal(row[f]));
      (void)PerformFileOperation(file, FileOperation::ADD);
    }
  }
  // Closes whichever open succeeded, including a file that already existed.
  if (file.IsOpen()) (void)PerformFileOperation(file, FileOperation::CLOSE);
}

}  // namespace

// A label outside the five tables gets an empty ShippedRows.
ShippedRows ShippedClassifierRows(std::string_view label) {
  if (label == kK1oTable.label) return RowsOf(kRegions);
  if (label == kK2rnTable.label) return RowsOf(kDistricts);
  if (label == kK3gTable.label) return RowsOf(kTowns);
  if (label == kK4npTable.label) return RowsOf(kSettlements);
  if (label == kK5ulTable.label) return RowsOf(kStreets);
  return {};
}

// Tables are handled in kClassifier order, each on its own, so a failure on one does not stop the
// rest.
void MakeMissingClassifierFiles() {
  for (const TableDeclaration* table : kClassifier) MakeFile(*table);
}

}  // namespace zelvo
