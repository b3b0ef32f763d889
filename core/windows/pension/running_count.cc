/*
 * Keeps the counter in a one-field record buffer, N as DECIMAL(7,0), bound to a read-only entry
 * that is skipped when moving between fields; Show stores the count and redraws the whole window
 * at once.
 */
#include "core/windows/pension/running_count.h"

#include "storage/declare_fields.h"

namespace zelvo {
namespace {

#define ZELVO_RUNNING_COUNT_FIELDS(FIELD) FIELD(N, Decimal(7, 0))
ZELVO_DECLARE_FIELDS(RunningCountValues, CNT, ZELVO_RUNNING_COUNT_FIELDS);

}  // namespace

RunningCount::RunningCount() : values_(RunningCountValuesFields::kLayout) {}

ControlId RunningCount::Define(WindowDefinition& w) {
  const ControlId entry = w.Entry("N", FieldBinding("N", values_, CNT.N), "@n_7");
  w[entry].readOnly = true;
  w[entry].skip = true;
  return entry;
}

void RunningCount::Show(Window& window, long count) {
  (void)CNT.N.Set(values_, Decimal(static_cast<std::int64_t>(count)));
  window.Display();
}

long RunningCount::Value() const { return static_cast<long>(CNT.N.Get(values_).ToDouble()); }

}  // namespace zelvo
