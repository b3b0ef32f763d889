/*
 * Implements the shared report base. The constructor only stores the table, key, filter and
 * settings. The view and the variable scope are made in WindowOpened and reset in KillWindow, so
 * they exist only while the window is open. DefineWindow and WindowOpened each look up the table's
 * relations by label; without them the window only notifies.
 */
#include "reports/report_procedure.h"

#include "core/dictionary_setup.h"

namespace zelvo {

ReportProcedure::ReportProcedure(std::string name, ErrorReporter& reporter, IniStore& settings,
                                 const TableDeclaration& table, std::size_t key, std::string filter, Paper paper,
                                 PageArea detailArea)
    : ReportRunner(std::move(name), reporter, settings),
      layout(paper, detailArea),
      table_(table),
      key_(key),
      filter_(std::move(filter)),
      settings_(settings) {}

ReportProcedure::~ReportProcedure() = default;

WindowDefinition ReportProcedure::DefineWindow() {
  if (RelationSet* relations = RelationsOf(table_.label)) UseTable(*relations);
  return ProgressWindow();
}

Level ReportProcedure::WindowOpened() {
  RelationSet* relations = RelationsOf(table_.label);
  if (relations == nullptr) return LevelNotify;
  // The filter sees the program's variables by name, as the windows that
  // start the report left them.
  variables_ = std::make_unique<ProgramVariableScope>();
  view_ = std::make_unique<View>(ViewDeclaration{.label = table_.label,
                                                 .primary = {&relations->Me().file(), table_.prefix},
                                                 .projection = {},
                                                 .filter = {},
                                                 .order = {},
                                                 .joins = {}});
  // The reader walks the view in the order of the key number given at construction, counting
  // records for the progress bar.
  process_.InitCounted(*view_, *relations, progressText, progressBar, 0);
  (void)process_.AddSortOrder(key_);
  if (!filter_.empty()) process_.SetStandardFilter(filter_);
  // The runner gets the reader, composer and preview before the base WindowOpened runs, which
  // needs them wired.
  InitRunner(process_, composer, &pagePreview);
  pagePreview.iniManager = &settings_;
  pagePreview.allowUserZoom = true;
  return ReportRunner::WindowOpened();
}

Level ReportProcedure::KillWindow() {
  // The runner is shut down before the view and scope are reset, so its closing work never meets a
  // destroyed view.
  const Level level = ReportRunner::KillWindow();
  view_.reset();
  variables_.reset();
  return level;
}

}  // namespace zelvo
