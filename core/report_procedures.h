// ReportProcedures: the report procedures the payroll's windows start by
// name ("RaschPr", "pfPr"). The reports are a layer above the windows, so
// they are not named in the windows' code: the reports layer registers each
// procedure once at start-up (RegisterReportProcedures in
// reports/report_catalogue.h), and a window looks its reports up when it
// opens — a button whose report is not registered is shown disabled.
//
//     RegisterReportProcedure("RaschPr", &RaschPr);      // at start-up
//     if (auto* run = FindReportProcedure("RaschPr")) runtime.StartProcedure(run, 25000);
//
// Registration happens before the first window opens; lookups come from any
// procedure thread holding the run token.
#pragma once

#include <string_view>

namespace zelvo {

using ReportProcedureFunction = void (*)();

// A later registration of the same name replaces the earlier one.
void RegisterReportProcedure(std::string_view name, ReportProcedureFunction procedure);
// The procedure registered under `name` (exact case); nullptr when none is.
ReportProcedureFunction FindReportProcedure(std::string_view name);

}  // namespace zelvo
