// ProgramVariableScope: the program's variables (dat, numG, kodreg, ... of
// core/program_variables.h) bound by name in the calling thread's filter
// bindings for as long as the scope lives, so the filters of a window's lists
// and of a report's view read them as they stand at each read. A procedure
// binds names of its own in the same scope (the pay browse's "vychetyl").
//
//     ProgramVariableScope variables;            // pushes a scope, binds dat, numG, ...
//     reader.SetStandardFilter("(NBA:num=numG)");
//     ...                                        // the scope is popped when it dies
//
// Made and destroyed on the same procedure thread, in nested order.
#pragma once

#include "storage/filter/filter_bindings.h"

namespace zelvo {

// Binds every program variable in the innermost scope of `bindings`.
void BindProgramVariables(FilterBindings& bindings);

class ProgramVariableScope {
 public:
  ProgramVariableScope();
  ~ProgramVariableScope();
  ProgramVariableScope(const ProgramVariableScope&) = delete;
  ProgramVariableScope& operator=(const ProgramVariableScope&) = delete;

  FilterBindings& Bindings() { return bindings_; }

 private:
  FilterBindings& bindings_;
};

}  // namespace zelvo
