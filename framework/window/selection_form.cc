/*
 * Builds a small entry form from prompts and entries queued before it opens. DefineWindow opens
 * the listed tables and lays the controls out in order, inside one sheet and tab unless onTab is
 * cleared, then adds OK and a cancel button. OK updates the bound variables from the window, and
 * completes the form only for OkCloses or a view request.
 */
#include "framework/window/selection_form.h"

#include "runtime/cp1251.h"

namespace zelvo {

SelectionForm::SelectionForm(std::string name, ErrorReporter& reporter, IniStore& settings, std::string caption,
                             OkKind ok)
    : WindowProcedure(std::move(name), reporter, settings), caption_(std::move(caption)), okKind_(ok) {}

void SelectionForm::Prompt(std::string text) { controls_.push_back({false, std::move(text), {}, {}}); }

void SelectionForm::Entry(std::string prompt, FieldBinding value, std::string picture) {
  controls_.push_back({true, std::move(prompt), std::move(value), std::move(picture)});
}

WindowDefinition SelectionForm::DefineWindow() {
  WindowDefinition w(Name(), caption_);
  for (RelationSet* relations : uses_) UseTable(*relations);
  if (onTab) {
    w.BeginSheet("Sheet1");
    w.BeginTab("Tab1");
  }
  for (const Control& c : controls_) {
    const ControlId id = c.isEntry ? w.Entry(c.text, c.value, c.picture) : w.Prompt(c.text);
    // firstField takes the first entry's id, and only while it is still 0.
    if (c.isEntry && firstField == 0) firstField = id;
  }
  if (onTab) {
    // The two Ends close the tab and then the sheet, in reverse order of opening.
    w.End();
    w.End();
  }
  ok_ = w.Button("OK");
  AddCloseButton(w.Button(Cp1251Literal("Ввод"), ButtonRole::Cancel), kCancelled);
  return w;
}

Level SelectionForm::OnAccepted(const Event& event) {
  if (event.control == ok_) {
    window().Update();
    // With OkStays the response stays unset, so the form remains open until the cancel button
    // closes it with kCancelled.
    if (okKind_ == OkCloses || request == RecordAction::View) SetResponse(kCompleted);
    return LevelOk;
  }
  return WindowProcedure::OnAccepted(event);
}

}  // namespace zelvo
