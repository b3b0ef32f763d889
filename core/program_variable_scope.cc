/*
 * Binds each program variable by name into the calling thread's filter bindings, inside a scope
 * pushed when ProgramVariableScope is made and popped when it is destroyed.
 */
#include "core/program_variable_scope.h"

#include "core/program_variables.h"

namespace zelvo {

void BindProgramVariables(FilterBindings& bindings) {
  for (const FieldDeclaration& variable : BoundVariableDeclarations())
    if (const auto bound = FindBoundVariable(variable.name))
      bindings.Bind(bound->name, *bound->declaration, bound->address);
}

ProgramVariableScope::ProgramVariableScope() : bindings_(CurrentBindings()) {
  bindings_.Push();
  BindProgramVariables(bindings_);
}

ProgramVariableScope::~ProgramVariableScope() { (void)bindings_.Pop(); }

}  // namespace zelvo
