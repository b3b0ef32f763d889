// The values the advance-payments window keeps for the quarterly returns:
// the highlighted quarter's amounts and sums, and the column totals over
// every quarter, as a scripted session on the headless back end leaves them.
#include "core/windows/one_off/advance_values.h"

#include <gtest/gtest.h>

#include "core/tables/enterprise.h"
#include "platform/headless/headless_driver.h"
#include "platform/headless/headless_runtime.h"
#include "runtime/cp1251.h"
#include "storage/file_operations.h"
#include "tests/testing/reference_session.h"
#include "tests/testing/temporary_folder.h"

namespace zelvo {
namespace {

// One AVANSNEW record: its date and three ECN, STR and NAK amounts, given as decimal texts that
// are parsed when stored.
struct Quarter {
  DayNumber date;
  const char* ecn[3];
  const char* str[3];
  const char* nak[3];
};

// Creates the AVANSNEW file at a path inside folder, not the working directory, and adds the
// quarters in the order given; a create, open or add that fails is a fatal failure in this helper.
void StoreQuarters(const std::filesystem::path& folder, std::initializer_list<Quarter> quarters) {
  const std::string path = (folder / kAvansnewTable.fileName).string();
  const FileDeclaration declaration{.label = kAvansnewTable.label, .driver = kAvansnewTable.driver, .name = path,
                                    .fields = kAvansnewTable.fields, .keys = kAvansnewTable.keys};
  File file(declaration);
  ASSERT_EQ(PerformFileOperation(file, FileOperation::CREATE), ErrorCode::Ok);
  ASSERT_EQ(PerformFileOperation(file, FileOperation::OPEN), ErrorCode::Ok);
  // The three arrays are indexed together, so column i of each comes from position i of the
  // Quarter.
  const DecimalField ecn[] = {ABN.ECN1, ABN.ECN2, ABN.ECN3}, str[] = {ABN.STR1, ABN.STR2, ABN.STR3},
                     nak[] = {ABN.NAK1, ABN.NAK2, ABN.NAK3};
  for (const Quarter& q : quarters) {
    RecordBuffer& r = file.Record();
    // Clearing the buffer keeps the previous quarter's values out of this record.
    r.Clear();
    (void)ABN.DATA.Set(r, q.date);
    for (int i = 0; i < 3; ++i) {
      (void)ecn[i].Set(r, Decimal::Parse(q.ecn[i]));
      (void)str[i].Set(r, Decimal::Parse(q.str[i]));
      (void)nak[i].Set(r, Decimal::Parse(q.nak[i]));
    }
    ASSERT_EQ(PerformFileOperation(file, FileOperation::ADD), ErrorCode::Ok);
  }
  (void)PerformFileOperation(file, FileOperation::CLOSE);
}

TEST(AdvanceValues, TheHighlightedQuarterAndTheTotalsOfEveryQuarter) {
  const testing_support::TemporaryFolder folder;
  // Stored out of date order: the list shows them by date.
  StoreQuarters(folder.Path(), {{Date(4, 1, 2004), {"10.00", "20.00", "30.00"}, {"1.00", "2.00", "3.00"},
                                 {"0.10", "0.20", "0.30"}},
                                {Date(1, 1, 2004), {"100.00", "200.00", "300.00"}, {"40.00", "50.00", "60.00"},
                                 {"4.00", "5.00", "6.00"}}});
  // The script opens the window from the menu, sees the January row first although it was stored
  // second, highlights row 2 (April), presses the button labelled 2 and closes the window; the
  // kept values are read after the session.
  const ReferenceOutcome outcome = RunReferenceScript<HeadlessRuntime, HeadlessDriver>(folder.Path(), R"(
menu "Отчетные документы/Авансовые платежи"
window AvansNew
expect-rows list 2
expect-row list 1 1.01.2004
select list 2
press "2"
close
)",
                                                                                       "avans");
  EXPECT_EQ(outcome.errors, "");
  // Stops here so the kept values are never read after a failed session.
  ASSERT_EQ(outcome.status, 0);
  const RecordBuffer& kept = AdvanceValues();
  // KV holds the label of the button pressed.
  EXPECT_EQ(ADV.KV.Clipped(kept), "2");
  // The second row: the quarter of April.
  EXPECT_EQ(ADV.ECN2.Get(kept), Decimal::Parse("20.00"));
  // OPS3 is never set by StoreQuarters, so the cleared record's zero reaches the window.
  EXPECT_EQ(ADV.OPS3.Get(kept), Decimal(0)) << "as stored";
  // From the April row: SSTR 6.00 = 1.00 + 2.00 + 3.00, SNAK 0.60 = 0.10 + 0.20 + 0.30, SSTRNAK
  // 6.60 = 6.00 + 0.60, STRNAK2 2.20 = STR2 2.00 + NAK2 0.20, SECN 60.00 = 10 + 20 + 30.
  EXPECT_EQ(ADV.SSTR.Get(kept), Decimal::Parse("6.00"));
  EXPECT_EQ(ADV.SNAK.Get(kept), Decimal::Parse("0.60"));
  EXPECT_EQ(ADV.SSTRNAK.Get(kept), Decimal::Parse("6.60"));
  EXPECT_EQ(ADV.STRNAK2.Get(kept), Decimal::Parse("2.20"));
  EXPECT_EQ(ADV.SECN.Get(kept), Decimal::Parse("60.00"));
  // Every quarter's columns.
  EXPECT_EQ(ADV.TSTR.Get(kept), Decimal::Parse("156.00"));
  // Both quarters added: TSTR 156.00 = 6.00 + 150.00, TNAK 15.60 = 0.60 + 15.00, TSTRNAK 171.60 =
  // 156.00 + 15.60, TECN 660.00 = 60.00 + 600.00.
  EXPECT_EQ(ADV.TNAK.Get(kept), Decimal::Parse("15.60"));
  EXPECT_EQ(ADV.TSTRNAK.Get(kept), Decimal::Parse("171.60"));
  EXPECT_EQ(ADV.TECN.Get(kept), Decimal::Parse("660.00"));
}

}  // namespace
}  // namespace zelvo
