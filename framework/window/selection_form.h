// SelectionForm: the small form in which the user gives a procedure its
// values before it goes on: the working date (DatSel), the payslips' employee
// numbers, the payment order's number ("Update the mnz File"). Its entries
// are bound to the program's variables; "OK" takes what was typed, and "Ввод"
// is the form's cancel button. Either way the caller goes on with the values
// as they stand (an entry stores its text when it is left).
//
// Two kinds of OK: OkCloses takes the typing and closes the form;
// OkStays takes the typing and leaves the form open (as the date picker's OK
// does), so the user closes it with "Ввод"; opened to view, its OK closes it.
#pragma once

#include <string>
#include <vector>

#include "framework/window/window_procedure.h"

namespace zelvo {

class SelectionForm final : public WindowProcedure {
 public:
  enum OkKind { OkCloses, OkStays };
  SelectionForm(std::string name, ErrorReporter& reporter, IniStore& settings, std::string caption, OkKind ok);

  // The form's controls, in order (CP1251 texts).
  void Prompt(std::string text);
  void Entry(std::string prompt, FieldBinding value, std::string picture);
  // A table the form opens while it is shown (it writes nothing).
  void Uses(RelationSet& relations) { uses_.push_back(&relations); }

  // The controls sit on the one tab of a sheet, as the report dialogs have them.
  bool onTab = true;

 protected:
  WindowDefinition DefineWindow() override;
  Level OnAccepted(const Event& event) override;

 private:
  struct Control {
    bool isEntry;
    std::string text;
    FieldBinding value;
    std::string picture;
  };
  std::string caption_;
  OkKind okKind_;
  std::vector<Control> controls_;
  std::vector<RelationSet*> uses_;
  ControlId ok_ = 0;
};

}  // namespace zelvo
