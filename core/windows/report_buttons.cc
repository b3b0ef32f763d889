/*
 * Pairs each report button with the procedure found for its name, so that ReportOf maps a click
 * back to its report by a linear search.
 */
#include "core/windows/report_buttons.h"

#include <string>

#include "runtime/cp1251.h"

namespace zelvo {

ControlId ReportButtons::Add(WindowDefinition& w, std::string_view text, std::string_view procedure) {
  const ControlId button = w.Button(Cp1251Literal(text));
  const ReportProcedureFunction report = FindReportProcedure(procedure);
  w[button].name = std::string(procedure);
  // A report that is not found still gets its entry, with nullptr, so ReportOf answers nullptr for
  // that button.
  w[button].disabled = report == nullptr;
  buttons_.emplace_back(button, report);
  return button;
}

ReportProcedureFunction ReportButtons::ReportOf(ControlId control) const {
  for (const auto& [button, report] : buttons_)
    if (button == control) return report;
  return nullptr;
}

}  // namespace zelvo
