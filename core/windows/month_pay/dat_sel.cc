/*
 * Builds and runs the working-date dialog. Its single entry is bound to the program variable dat,
 * and the DNI relation set is added to the form only when RelationsOf finds it.
 */
#include "core/windows/month_pay/dat_sel.h"

#include "core/dictionary_setup.h"
#include "core/program_variables.h"
#include "core/startup/program_objects.h"
#include "framework/window/selection_form.h"
#include "runtime/cp1251.h"

namespace zelvo {

void DatSel() {
  SelectionForm form("DatSel", ProgramErrors(), ProgramSettings(), Cp1251Literal("Рабочая дата"),
                     SelectionForm::OkStays);
  form.onTab = false;
  form.Entry(Cp1251Literal("Дата :"), FieldBinding("dat", ProgramVariables(), VAR.dat), "@d6.");
  if (RelationSet* days = RelationsOf("DNI")) form.Uses(*days);
  (void)form.RunWindow();
}

}  // namespace zelvo
