/*
 * Supplies the common frame of the update forms. DefineWindow captions the window by its request,
 * makes the table primary, lets the subclass add its controls through DefineFields, and then
 * appends OK and Cancel. Entry and Radio bind controls to fields of the table's record buffer, and
 * the first such control becomes the focus field. AddDitto turns on ditto keeping for the record
 * once per definition and then registers each field.
 */
#include "core/windows/table_form.h"

#include <vector>

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "runtime/cp1251.h"

namespace zelvo {

TableForm::TableForm(std::string name, const TableDeclaration& table, std::string_view caption)
    : WindowProcedure(std::move(name), ProgramErrors(), ProgramSettings()),
      table_(table),
      caption_(Cp1251Literal(caption)) {}

// The record is looked up through the table's manager on every call; the bindings point into this
// same buffer.
RecordBuffer& TableForm::Record() { return ManagerOf(table_.label)->Buffer(); }

FieldBinding TableForm::Bound(FieldHandle field) {
  // For example, the prefix "OBE" and the field OBEKT give the binding name "OBE:OBEKT".
  return FieldBinding(std::string(table_.prefix) + ":" + std::string(field.Name()), Record(), field);
}

ControlId TableForm::Entry(WindowDefinition& w, std::string_view prompt, FieldHandle field,
                           std::string_view picture) {
  const ControlId entry = w.Entry(Cp1251Literal(prompt), Bound(field), std::string(picture));
  FirstValue(entry);
  return entry;
}

ControlId TableForm::Radio(WindowDefinition& w, std::string_view caption, FieldHandle field,
                           std::span<const WindowDefinition::Choice> choices) {
  std::vector<WindowDefinition::Choice> texts;
  // Only the texts are converted to CP1251; each option keeps its value.
  for (const WindowDefinition::Choice& choice : choices) texts.push_back({Cp1251Literal(choice.text), choice.value});
  const ControlId radio = w.Radio(Cp1251Literal(caption), Bound(field), texts);
  FirstValue(radio);
  return radio;
}

void TableForm::FirstValue(ControlId control) {
  // Only the first value control counts, and a subclass that has already set firstField keeps its
  // own.
  if (firstField == 0) firstField = control;
}

void TableForm::AddDitto(ControlId control, FieldHandle field) {
  // KeepDitto is asked for once per window definition, however many ditto fields follow.
  if (!ditto_) WindowProcedure::KeepDitto(Record());
  ditto_ = true;
  AddDittoField(control, field.Number());
}

WindowDefinition TableForm::DefineWindow() {
  WindowDefinition w(Name(), captionByRequest ? UpdateFormCaption(request, caption_) : caption_);
  // Cleared here so that a window defined again keeps its ditto record again.
  ditto_ = false;
  UsePrimaryTable(*RelationsOf(table_.label));
  DefineFields(w);
  ok_ = w.Button(Cp1251Literal(okText), ButtonRole::Ok);
  // Copied to okControl so that subclasses can recognise events of the OK button.
  okControl = ok_;
  AddCloseButton(w.Button(Cp1251Literal(cancelText), ButtonRole::Cancel), kCancelled);
  return w;
}

Level TableForm::OnAccepted(const Event& event) {
  // Opened to view the form has no OK control of the controller's: the
  // button only closes it.
  if (request == RecordAction::View && event.control == ok_) {
    // LevelNotify stops the base handling, so the controller never treats the button as a write.
    SetResponse(kCancelled);
    return LevelNotify;
  }
  return WindowProcedure::OnAccepted(event);
}

}  // namespace zelvo
