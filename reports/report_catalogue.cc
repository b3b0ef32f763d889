/*
 * Holds the fixed table of report procedures and answers lookups and registration from it.
 * ReportCatalogue builds its vector once, as a function-local static, and hands out references to
 * it. FindReport and RegisterReportProcedures both walk that same vector, so the entry pointers
 * FindReport returns stay valid for the program's life.
 */
#include "reports/report_catalogue.h"

#include <strings.h>

#include "core/report_procedures.h"
#include "reports/payment_order.h"
#include "reports/payslips.h"
#include "reports/piecework_sheet.h"

namespace zelvo {

const std::vector<ReportEntry>& ReportCatalogue() {
  static const std::vector<ReportEntry> entries{
      {"RaschPr", "payslips of every employee paid in the month of dat", "A4 portrait", "", {}, nullptr,
       [] { return MakePayslipReport(PayslipSelection::Month); }, RaschPr},
      {"RaschSelPr", "payslips of the employees num1..num4 in the month of dat", "A4 portrait", "NumRasSel",
       {"num1", "num2", "num3", "num4"}, NumRasSel,
       [] { return MakePayslipReport(PayslipSelection::Chosen); }, RaschSelPr},
      {"pfPr", "bank payment order of the month's pension contribution F28", "A4 portrait", "NumSel", {"NPP"},
       NumSel, MakePaymentOrderReport, pfPr},
      {"SdelkaPr", "piecework sheet: the jobs of the date datN, a block each", "A4 portrait", "", {}, nullptr,
       MakePieceworkSheetReport, SdelkaPr},
  };
  return entries;
}

const ReportEntry* FindReport(std::string_view name) {
  // Lengths are compared first so that strncasecmp over name.size() bytes matches whole names
  // only: "Rasch" does not find "RaschPr", while "raschpr" does.
  for (const ReportEntry& entry : ReportCatalogue())
    if (name.size() == std::string_view(entry.name).size() &&
        strncasecmp(entry.name, name.data(), name.size()) == 0)
      return &entry;
  return nullptr;
}

void RegisterReportProcedures() {
  for (const ReportEntry& entry : ReportCatalogue()) RegisterReportProcedure(entry.name, entry.procedure);
}

}  // namespace zelvo
