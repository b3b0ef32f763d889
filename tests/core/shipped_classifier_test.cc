/*
 * Checks the classifier rows shipped with the program against their table declarations and against
 * each other, and checks that MakeMissingClassifierFiles creates only files that are absent. The
 * first test walks the five levels from regions down to streets and collects each level's codes in
 * sets, so every lower level can look up the levels above it. The second test moves the working
 * directory into a temporary folder, creates an empty K1O file there first, and then counts the
 * records in each classifier file.
 */
#include "core/shipped_classifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/dictionary.h"
#include "runtime/cp1251.h"
#include "storage/file_operations.h"
#include "tests/testing/temporary_folder.h"

namespace zelvo {
namespace {

// The order matters: each level's rows are checked against code sets filled only by the levels
// before it, so moving a table earlier would make its parent lookups fail.
constexpr const TableDeclaration* kLevels[] = {&kK1oTable, &kK2rnTable, &kK3gTable, &kK4npTable, &kK5ulTable};

// Finds the field's position by name in the declaration and returns the row's text at that
// position; a name the table lacks yields a marker text such as "(no KODRAI)", so a misspelt field
// name shows up in the failure output rather than indexing past the row.
std::string Value(const TableDeclaration& table, std::span<const std::string_view> row, std::string_view field) {
  for (std::size_t f = 0; f < table.fields.size(); ++f)
    if (table.fields[f].name == field) return std::string(row[f]);
  return "(no " + std::string(field) + ")";
}

// Every value fits its field, and every code above a row's own level names a
// row of that level ("000": the level is skipped), so each pick narrows the
// next one to something.
TEST(ShippedClassifier, EveryRowFitsItsFieldsAndNamesTheLevelsAboveIt) {
  std::set<std::string> regions, districts, towns, settlements;
  for (const TableDeclaration* table : kLevels) {
    // Rows are fetched by the table's label, and rows.fields is the width of every row, so it must
    // match the declaration before any row is indexed by field position.
    const ShippedRows rows = ShippedClassifierRows(table->label);
    ASSERT_GT(rows.Count(), 0u) << table->label;
    ASSERT_EQ(rows.fields, table->fields.size()) << table->label;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
      const auto row = rows.Row(i);
      RecordBuffer record(table->fields);
      // Each text is converted to CP1251 and stored through the field's own AssignText, so a value
      // too long or of the wrong kind for its field gives a non-Ok StoreResult.
      for (std::size_t f = 0; f < row.size(); ++f)
        EXPECT_EQ(FieldHandle(table->fields, f).AssignText(record, Cp1251Literal(row[f])), StoreResult::Ok)
            << table->label << " row " << i << " " << table->fields[f].name;
      EXPECT_EQ(Value(*table, row, "INDEX").size(), 6u) << table->label << " row " << i;
      const std::string reg = Value(*table, row, "KODREG"), rai = Value(*table, row, "KODRAI"),
                        tow = Value(*table, row, "KODTOW"), nas = Value(*table, row, "KODNAS");
      if (table != &kK1oTable) {
        EXPECT_TRUE(regions.contains(reg)) << table->label << " row " << i;
      }
      // District, town and settlement codes are kept joined to their region code, because the sets
      // are keyed by region plus code rather than by the code alone.
      if (table == &kK3gTable || table == &kK4npTable || table == &kK5ulTable) {
        EXPECT_TRUE(rai == "000" || districts.contains(reg + rai)) << table->label << " row " << i;
      }
      if (table == &kK5ulTable) {
        // A street belongs to exactly one of a town or a settlement: the two comparisons with
        // "000" must differ, so both "000" or neither fails.
        EXPECT_NE(tow == "000", nas == "000") << "a street of a town or of a settlement, row " << i;
        if (tow != "000") {
          EXPECT_TRUE(towns.contains(reg + tow)) << "row " << i;
        }
        if (nas != "000") {
          EXPECT_TRUE(settlements.contains(reg + nas)) << "row " << i;
        }
      }
      // A level's codes are recorded only after its own checks, for the lower levels that follow.
      if (table == &kK1oTable) regions.insert(reg);
      if (table == &kK2rnTable) districts.insert(reg + rai);
      if (table == &kK3gTable) {
        // insert().second is false for a key already present, so a town code used twice within one
        // region fails here.
        EXPECT_TRUE(towns.insert(reg + tow).second) << "town codes differ, row " << i;
      }
      if (table == &kK4npTable) {
        EXPECT_TRUE(settlements.insert(reg + nas).second) << "settlement codes differ, row " << i;
      }
    }
  }
}

// A missing file is made from the shipped rows; a file that is there, even
// an empty one, is the user's and stays as it is.
TEST(ShippedClassifier, OnlyMissingFilesAreMade) {
  const testing_support::TemporaryFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  {
    // The block closes this File before MakeMissingClassifierFiles runs, leaving an existing K1O
    // file with no records, a file the user owns.
    const FileDeclaration regions{.label = "K1O", .name = "K1O", .fields = kK1oTable.fields, .keys = kK1oTable.keys};
    File own(regions);
    ASSERT_EQ(PerformFileOperation(own, FileOperation::CREATE), ErrorCode::Ok);
  }
  MakeMissingClassifierFiles();
  auto count = [](const TableDeclaration& table) {
    const FileDeclaration declaration{.label = table.label, .name = table.fileName, .fields = table.fields,
                                      .keys = table.keys};
    File file(declaration);
    // A file that cannot be opened counts as 9999, which matches neither 0 nor any shipped count,
    // so a file that was never made fails its comparison.
    if (PerformFileOperation(file, FileOperation::OPEN) != ErrorCode::Ok) return std::size_t{9999};
    std::size_t records = 0;
    (void)PerformFileOperation(file, FileOperation::SETfile);
    while (PerformFileOperation(file, FileOperation::NEXT) == ErrorCode::Ok) ++records;
    (void)PerformFileOperation(file, FileOperation::CLOSE);
    return records;
  };
  // K1O still has no records, so the existing empty file was not refilled.
  EXPECT_EQ(count(kK1oTable), 0u);
  for (const TableDeclaration* table : {&kK2rnTable, &kK3gTable, &kK4npTable, &kK5ulTable})
    EXPECT_EQ(count(*table), ShippedClassifierRows(table->label).Count()) << table->label;
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace zelvo
