/*
 * Turns a flat list of control definitions into nested Qt layouts, with no coordinates. LayOut
 * walks the children of one parent id and recurses into groups and sheet tabs. Every control made
 * goes through Add into the shared Controls map, keyed by id, which owns it; the layouts only hold
 * its widget. Within one container, Runs keeps the open form, button row or group row, so
 * consecutive controls of a kind share one, and any other kind closes it. The grows flag climbs
 * from lists and pages up through the containers that hold them and decides whether a column ends
 * in a stretch.
 */
#include "platform/qt/form_builder.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/qt/button_control.h"
#include "platform/qt/choice_controls.h"
#include "platform/qt/display_controls.h"
#include "platform/qt/entry_control.h"
#include "platform/qt/pages_control.h"
#include "platform/qt/list_control.h"
#include "platform/qt/sheet_control.h"

namespace zelvo {
namespace {

// The rows of one container as they are laid: a form layout while prompts,
// entries and check boxes follow each other, a button row while buttons do,
// a row of groups while each group asks to stand beside the one before.
class Runs {
 public:
  explicit Runs(QVBoxLayout& column) : column_(column) {}

  // Asking for the form closes any open button or group row, so a later Buttons call starts a
  // fresh row below. The form itself is reused until another run closes it.
  QFormLayout& Form() {
    buttons_ = nullptr;
    groups_ = nullptr;
    if (!form_) {
      form_ = new QFormLayout;
      form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
      form_->setRowWrapPolicy(QFormLayout::DontWrapRows);
      form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      column_.addLayout(form_);
    }
    return *form_;
  }
  QHBoxLayout& Buttons() {
    form_ = nullptr;
    groups_ = nullptr;
    if (!buttons_) {
      buttons_ = new QHBoxLayout;
      // The stretch goes in before any button, so the buttons added after it stand at the right.
      buttons_->addStretch(1);
      column_.addLayout(buttons_);
    }
    return *buttons_;
  }
  // Handing out the column closes every run, so the next form, button row or group row starts
  // below whatever is added here.
  QVBoxLayout& Column() {
    form_ = nullptr;
    buttons_ = nullptr;
    groups_ = nullptr;
    return column_;
  }
  // The row a group joins: a new one unless it stands beside the group before.
  QHBoxLayout& Groups(bool beside) {
    form_ = nullptr;
    buttons_ = nullptr;
    // A group marked beside still starts a new row when no group row is open, for example after a
    // form or a list.
    if (!beside || !groups_) {
      groups_ = new QHBoxLayout;
      column_.addLayout(groups_);
    }
    return *groups_;
  }

 private:
  QVBoxLayout& column_;
  QFormLayout* form_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QHBoxLayout* groups_ = nullptr;
};

// A container takes the height its window gains when a list inside does.
void Grow(QWidget& container, bool grows) {
  // Only the vertical policy changes; the width stays Preferred.
  container.setSizePolicy(QSizePolicy::Preferred, grows ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

// The kinds whose prompt field may name a Prompt control; LayOut compares that field with the
// prompt's text.
bool TakesPrompt(ControlKind kind) {
  return kind == ControlKind::Entry || kind == ControlKind::Spin || kind == ControlKind::List ||
         kind == ControlKind::Radio;
}

}  // namespace

FormBuilder::FormBuilder(const std::vector<ControlDefinition>& definitions, ReportInput report, Controls& controls)
    : definitions_(definitions), report_(std::move(report)), controls_(controls) {}

std::unique_ptr<ControlWidget> FormBuilder::Make(const ControlDefinition& definition, ReportInput report) {
  switch (definition.kind) {
    case ControlKind::Prompt: return std::make_unique<PromptControl>(definition, std::move(report));
    // Spin has no class of its own and falls through to EntryControl.
    case ControlKind::Spin:  // an entry with arrows
    case ControlKind::Entry: return std::make_unique<EntryControl>(definition, std::move(report));
    case ControlKind::Check: return std::make_unique<CheckControl>(definition, std::move(report));
    case ControlKind::Radio: return std::make_unique<RadioControl>(definition, std::move(report));
    case ControlKind::Button: return std::make_unique<ButtonControl>(definition, std::move(report));
    case ControlKind::List: return std::make_unique<ListControl>(definition, std::move(report));
    case ControlKind::Sheet: return std::make_unique<SheetControl>(definition, std::move(report));
    case ControlKind::Group: return std::make_unique<GroupControl>(definition, std::move(report));
    case ControlKind::Progress: return std::make_unique<ProgressControl>(definition, std::move(report));
    case ControlKind::Pages: return std::make_unique<PagesControl>(definition, std::move(report));
    // Options and tabs are made by their radio group and sheet; menus belong to the frame.
    case ControlKind::Option:
    case ControlKind::Tab:
    case ControlKind::Menu:
    case ControlKind::MenuItem: return nullptr;
  }
  // Reached only for a kind value outside the enumerators listed.
  return nullptr;
}

void FormBuilder::Build(QWidget& host) {
  bool grows = false;
  // The top level is parent id 0; its grows result is not needed, since the host has no container
  // above it.
  host.setLayout(LayOut(0, grows));
}

ControlWidget& FormBuilder::Add(std::unique_ptr<ControlWidget> control) {
  // The reference is taken before the move, because control is empty afterwards. An id already in
  // the map has its earlier control replaced and released.
  ControlWidget& added = *control;
  controls_[control->Id()] = std::move(control);
  return added;
}

ControlWidget& FormBuilder::Add(const ControlDefinition& definition) { return Add(Make(definition, report_)); }

void FormBuilder::AddRow(QFormLayout& form, QWidget* label, QWidget& field,
                         const std::vector<const ControlDefinition*>& children, std::size_t& i) {
  // A group beside stands beside a group, never in a row of fields.
  auto joins = [&](std::size_t n) {
    // A follower joins when it comes next in this container, is marked beside, and is not a group.
    return n < children.size() && children[n]->beside && children[n]->kind != ControlKind::Group;
  };
  // Without a follower the field gets a plain form row.
  if (!joins(i + 1)) return form.addRow(label, &field);
  auto* row = new QHBoxLayout;
  row->addWidget(&field);
  while (joins(i + 1)) row->addWidget(Add(*children[++i]).Widget());
  row->addStretch(1);
  form.addRow(label, row);
}

// A linear scan that keeps definition order. The pointers point into definitions_, which must
// outlive their use.
std::vector<const ControlDefinition*> FormBuilder::Children(ControlId parent) const {
  std::vector<const ControlDefinition*> children;
  for (const ControlDefinition& control : definitions_)
    if (control.parent == parent) children.push_back(&control);
  return children;
}

QVBoxLayout* FormBuilder::LayOut(ControlId parent, bool& grows) {
  auto* column = new QVBoxLayout;
  Runs runs(*column);
  // grows starts false for this container; only lists, pages and growing groups or sheets set it.
  grows = false;
  const std::vector<const ControlDefinition*> children = Children(parent);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ControlDefinition& control = *children[i];
    const ControlDefinition* next = i + 1 < children.size() ? children[i + 1] : nullptr;
    switch (control.kind) {
      case ControlKind::Prompt: {
        auto& prompt = static_cast<PromptControl&>(Add(control));
        // A prompt names the next control only when that control can take a prompt and its prompt
        // text equals this prompt's text exactly.
        const bool names = next && TakesPrompt(next->kind) && next->prompt == control.text;
        if (names && (next->kind == ControlKind::Entry || next->kind == ControlKind::Spin)) {
          ControlWidget& field = Add(*next);
          prompt.SetBuddy(field.FocusTarget());
          // The field is consumed here so the loop does not lay it again; AddRow may move i
          // further past beside followers.
          ++i;
          AddRow(runs.Form(), prompt.Widget(), *field.Widget(), children, i);
        } else if (names) {
          // Placed in the column, the prompt closes the open form, so the list or radio group that
          // follows starts below it.
          runs.Column().addWidget(prompt.Widget());  // above its list or radio group
        } else {
          // A prompt that names nothing fills a whole form row.
          runs.Form().addRow(prompt.Widget());
        }
        break;
      }
      case ControlKind::Entry:
      case ControlKind::Spin:
      case ControlKind::Check:
        // The empty label puts the control in the form's field column, under the entries that have
        // prompts.
        runs.Form().addRow(QString(), Add(control).Widget());
        break;
      case ControlKind::Button:
        runs.Buttons().addWidget(Add(control).Widget());
        break;
      case ControlKind::List:
        runs.Column().addWidget(Add(control).Widget());
        // The list takes the height the window gains, so this column gets no closing stretch.
        grows = true;
        break;
      case ControlKind::Radio: {
        auto& radio = static_cast<RadioControl&>(Add(control));
        std::vector<OptionControl*> options;
        for (const ControlDefinition* option : Children(control.id)) {
          if (option->kind != ControlKind::Option) continue;
          // Numbers count only Option children, from 1, in definition order; RadioControl::Apply
          // matches them against state.chosen.
          const int number = static_cast<int>(options.size()) + 1;
          options.push_back(&static_cast<OptionControl&>(Add(std::make_unique<OptionControl>(*option, report_, number))));
        }
        radio.SetOptions(std::move(options));
        // The caption takes the label column, and any beside followers share the group's row.
        AddRow(runs.Form(), radio.Caption(), *radio.Widget(), children, i);
        break;
      }
      case ControlKind::Group: {
        auto& group = static_cast<GroupControl&>(Add(control));
        bool listInside = false;
        // The recursion resets listInside, which then tells whether the group's own contents grow.
        group.Box()->setLayout(LayOut(control.id, listInside));
        Grow(*group.Widget(), listInside);
        // AlignTop keeps groups of different heights in one row level with each other at the top.
        runs.Groups(control.beside).addWidget(group.Widget(), 0, Qt::AlignTop);
        grows = grows || listInside;
        break;
      }
      case ControlKind::Sheet: {
        auto& sheet = static_cast<SheetControl&>(Add(control));
        bool listInside = false;
        // Only Tab children become pages; each page is laid out by the same rules, and any growing
        // page makes the whole sheet grow.
        for (const ControlDefinition* tab : Children(control.id)) {
          if (tab->kind != ControlKind::Tab) continue;
          auto& page = Add(std::make_unique<TabControl>(*tab, report_, sheet));
          bool pageGrows = false;
          page.Widget()->setLayout(LayOut(tab->id, pageGrows));
          listInside = listInside || pageGrows;
        }
        Grow(*sheet.Widget(), listInside);
        runs.Column().addWidget(sheet.Widget());
        grows = grows || listInside;
        break;
      }
      case ControlKind::Progress:
        runs.Column().addWidget(Add(control).Widget());
        break;
      case ControlKind::Pages:
        // Like a list, the pages take what the window gains.
        runs.Column().addWidget(Add(control).Widget());
        grows = true;
        break;
      case ControlKind::Option:
      case ControlKind::Tab:
      case ControlKind::Menu:
      case ControlKind::MenuItem:
        break;
    }
  }
  // No stretch factors: every control starts at the size it asks for, and
  // what the window gains goes to the lists (their size policy, and that of
  // the containers holding them), or, with none, below the controls.
  if (!grows) column->addStretch(1);
  return column;
}

}  // namespace zelvo
