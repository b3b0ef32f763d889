// ReportButtons: the buttons of a window that print its reports, each named
// after its report procedure (scripts press "RaschPr") and shown disabled
// while no report of that name is registered (core/report_procedures.h), so
// a window offers only the documents that can be printed.
//
//     ControlId slips = reports_.Add(w, "Расчетные листки", "RaschPr");
//     ...
//     if (ReportProcedureFunction run = reports_.ReportOf(event.control)) { ...; run(); }
//
// The window decides where the report runs: on a thread of its own (the
// month browse) or on the window's (the piecework and advances windows).
// Used while its window is defined and runs, by the run token's holder.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/report_procedures.h"
#include "platform/window_definition.h"

namespace zelvo {

class ReportButtons {
 public:
  // `text` is UTF-8.
  ControlId Add(WindowDefinition& w, std::string_view text, std::string_view procedure);
  // The report `control` prints; nullptr when it is none of these buttons or its report is not built.
  ReportProcedureFunction ReportOf(ControlId control) const;

 private:
  std::vector<std::pair<ControlId, ReportProcedureFunction>> buttons_;
};

}  // namespace zelvo
