// RunningCount: the counter `N` ("@n_7") that the pension-fund windows show
// beside their list: the employees transferred by np2004, the insurance
// numbers repaired by PfrEdit. The window redraws it after each step, so it
// shows the progress of the bulk action.
//
// Used only by the run token's holder, on its window's procedure thread.
#pragma once

#include "platform/field_binding.h"
#include "platform/window.h"
#include "platform/window_definition.h"
#include "storage/record_buffer.h"

namespace zelvo {

class RunningCount {
 public:
  RunningCount();
  // The read-only entry "N" of the window.
  ControlId Define(WindowDefinition& w);
  // Shows `count` in the window at once.
  void Show(Window& window, long count);
  long Value() const;

 private:
  RecordBuffer values_;
};

}  // namespace zelvo
