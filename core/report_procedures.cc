/*
 * Keeps report procedures in a process-wide map keyed by exact name. A later registration
 * overwrites an earlier one, and a lookup of an unregistered name returns nullptr.
 */
#include "core/report_procedures.h"

#include <map>
#include <string>

namespace zelvo {
namespace {

// The function-local static is built on first use, and std::less<> lets find take a string_view
// without building a std::string.
std::map<std::string, ReportProcedureFunction, std::less<>>& Registry() {
  static std::map<std::string, ReportProcedureFunction, std::less<>> procedures;
  return procedures;
}

}  // namespace

void RegisterReportProcedure(std::string_view name, ReportProcedureFunction procedure) {
  Registry()[std::string(name)] = procedure;
}

ReportProcedureFunction FindReportProcedure(std::string_view name) {
  const auto found = Registry().find(name);
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace zelvo
