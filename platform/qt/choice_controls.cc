/*
 * Check boxes and radio groups that never change their own checked state. A click is reported to
 * the model as a Press or a Choose input, and the state shown is only what Apply or SetChosen
 * sets. CheckControl wraps one check box. RadioControl holds a caption label and an empty box that
 * SetOptions fills with OptionControl buttons made by the caller. Each option reports its own
 * 1-based number under its radio group's id, and the group's Apply checks the option whose number
 * matches the chosen one. SetOptions must run before FocusTarget, Apply or Read can find any
 * option.
 */
#include "platform/qt/choice_controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/key_translation.h"
#include "platform/qt/qt_text.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// A button of the Button class that, clicked, asks instead of changing:
// the model answers with the state to show.
template <class Button>
class AskingButton final : public Button {
 public:
  AskingButton(const QString& text, std::function<void()> clicked) : Button(text), clicked_(std::move(clicked)) {}

 protected:
  // Qt calls this on a click to toggle the button. Overriding it with only the callback leaves the
  // check state untouched until setChecked is called from Apply or SetChosen.
  void nextCheckState() override { clicked_(); }

 private:
  std::function<void()> clicked_;
};

void ShowText(QAbstractButton& button, const std::string& text) {
  const QString shown = ToQString(text);
  // Comparing first skips setText on the usual Apply where the text has not changed.
  if (button.text() != shown) button.setText(shown);
}

void ReadButton(const QAbstractButton& button, ControlView& view) {
  // view.text keeps the button's text with its marks; view.shown is that text passed through
  // Unmarked.
  view.text = ToUtf8(button.text());
  view.shown = Unmarked(button.text());
  view.checked = button.isChecked();
}

}  // namespace

CheckControl::CheckControl(const ControlDefinition& definition, ReportInput report)
    : ControlWidget(definition, std::move(report)) {
  // The callback captures this; it carries no checked state, only that a press happened, and the
  // model answers with the state to show.
  box_ = new AskingButton<QCheckBox>(ToQString(definition.text), [this] {
    UserInput input;
    input.kind = UserInput::Kind::Press;
    Report(input);
  });
  Claim(box_);
}

QWidget* CheckControl::Widget() const { return box_; }

void CheckControl::Apply(const ControlState& state) {
  ControlWidget::Apply(state);
  ShowText(*box_, state.text);
  // setChecked runs only on a real change, so an Apply with the same state does nothing to the
  // box.
  if (box_->isChecked() != state.checked) box_->setChecked(state.checked);
}

bool CheckControl::KeepsKey(const QKeyEvent& event) const { return IsPlainSpace(event); }

void CheckControl::Read(ControlView& view) const {
  ControlWidget::Read(view);
  ReadButton(*box_, view);
  // The value is the definition's onValue when checked and offValue otherwise, converted from
  // Cp1251 to UTF-8.
  view.value = Cp1251ToUtf8(box_->isChecked() ? Definition().onValue : Definition().offValue);
}

RadioControl::RadioControl(const ControlDefinition& definition, ReportInput report)
    : ControlWidget(definition, std::move(report)), caption_(new QLabel(ToQString(definition.text))),
      box_(new QWidget) {
  Claim(box_);
  Claim(caption_);
}

QWidget* RadioControl::Widget() const { return box_; }
QWidget* RadioControl::Caption() const { return caption_; }

QWidget* RadioControl::FocusTarget() const {
  // Focus goes to the checked option, else to the first option, else (no options) to the bare box.
  for (OptionControl* option : options_)
    if (option->Button()->isChecked()) return option->Button();
  if (options_.empty()) return box_;
  return options_.front()->Button();
}

void RadioControl::SetOptions(std::vector<OptionControl*> options) {
  // For example, four options get a QHBoxLayout and five get a QVBoxLayout.
  constexpr std::size_t kInARow = 4;  // short choices side by side; more stand one under another
  options_ = std::move(options);
  QBoxLayout* layout = options_.size() <= kInARow ? static_cast<QBoxLayout*>(new QHBoxLayout(box_))
                                                  : static_cast<QBoxLayout*>(new QVBoxLayout(box_));
  layout->setContentsMargins(0, 0, 0, 0);
  for (OptionControl* option : options_) layout->addWidget(option->Widget());
  // The trailing stretch keeps the options packed at the start of the row or column.
  layout->addStretch(1);
  // With the first option as buddy, the caption's shortcut moves focus into the group.
  if (!options_.empty()) caption_->setBuddy(options_.front()->Button());
}

void RadioControl::Apply(const ControlState& state) {
  ControlWidget::Apply(state);
  const QString caption = ToQString(state.text);
  if (caption_->text() != caption) caption_->setText(caption);
  caption_->setHidden(!state.visible);
  // state.chosen is 1-based: with three options, chosen 2 checks only the second. Zero, or any
  // number outside 1..size, unchecks every option. Since the buttons are not auto-exclusive, this
  // loop is what keeps at most one checked.
  for (std::size_t i = 0; i < options_.size(); ++i) options_[i]->SetChosen(static_cast<int>(i) + 1 == state.chosen);
}

// Space chooses the option that has the focus.
bool RadioControl::KeepsKey(const QKeyEvent& event) const { return IsPlainSpace(event); }

void RadioControl::Read(ControlView& view) const {
  ControlWidget::Read(view);
  view.text = ToUtf8(caption_->text());
  for (const OptionControl* option : options_) {
    // With no option checked, shown and value keep what the base Read left. If several were
    // checked, the last one would win.
    if (!option->Button()->isChecked()) continue;
    view.shown = Unmarked(option->Button()->text());
    view.value = Cp1251ToUtf8(option->Definition().optionValue);
  }
}

OptionControl::OptionControl(const ControlDefinition& definition, ReportInput report, int number)
    : ControlWidget(definition, std::move(report)) {
  // number is the option's 1-based place among its group's options, as given by the builder. The
  // click sends that number with the parent group's id, so the model sees a choice in the group
  // rather than in the option.
  button_ = new AskingButton<QRadioButton>(ToQString(definition.text), [this, number] {
    UserInput input;
    input.kind = UserInput::Kind::Choose;
    input.control = Definition().parent;
    input.value = number;
    Report(input);
  });
  // Auto-exclusive is off so Qt does not uncheck sibling options by itself; only SetChosen changes
  // them.
  button_->setAutoExclusive(false);
  // Keys and clicks in an option are the radio group's, as Tab reaches the group.
  Claim(button_, definition.parent);
}

QWidget* OptionControl::Widget() const { return button_; }

void OptionControl::Apply(const ControlState& state) {
  ControlWidget::Apply(state);
  ShowText(*button_, state.text);
}

void OptionControl::SetChosen(bool chosen) {
  if (button_->isChecked() != chosen) button_->setChecked(chosen);
}

void OptionControl::Read(ControlView& view) const {
  ControlWidget::Read(view);
  ReadButton(*button_, view);
}

}  // namespace zelvo
