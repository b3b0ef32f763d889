// A window's widgets built from its definition and a state: how they are laid
// out, what they show, and what the user's keys and clicks report.
#include <gtest/gtest.h>

#include <QApplication>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/qt/form_view.h"
#include "platform/qt/list_control.h"
#include "platform/qt/picture_metrics.h"
#include "tests/platform/qt/qt_test_support.h"

namespace zelvo::testing {
namespace {

// Each test starts from the sample form built from its definition, filled from a hand-made state,
// shown active and holding the focus, with every report of the user's input going to recorder_.
class FormViewTest : public ::testing::Test {
 protected:
  // The initializers rely on declaration order: id_ is declared first, so it exists when
  // SampleForm fills it, and definition_ comes before state_, so StateOf can read it.
  FormViewTest() : definition_(SampleForm(&id_)), state_(StateOf(*definition_)) {
    // Texts are held padded to their picture's width, as "Иванов" to 20 characters here; the test
    // below expects the widgets to show them without the padding.
    Control(state_, id_.surname).text = Cp("Иванов              ");
    Control(state_, id_.salary).text = "   8500.00";
    Control(state_, id_.salary).value = "8500";
    Control(state_, id_.hired).text = " 1.03.2004";
    Control(state_, id_.dependants).text = " 2";
    Control(state_, id_.pensioner).checked = true;
    // Choices count from 1: 2 picks the second radio button, sexFemale, which the next test finds
    // checked.
    Control(state_, id_.sex).chosen = 2;
    ControlState& list = Control(state_, id_.list);
    // Each row has four cells for the list's four columns; the second and third share one table
    // column, so the model has three.
    list.rows = {{"    1", Cp("Иванов"), Cp("Иван"), "  8,500.00"}, {"    2", Cp("Петрова"), Cp("Анна"), " 12,000.00"}};
    // The selection also counts from 1, so 2 is the table's current row 1.
    list.selection = 2;
    list.thumbShown = true;
    list.thumb = 40;
    // The thumb's 40 belongs to the program: the list test expects the scroll bar to keep it
    // whatever the user does.
    Control(state_, id_.progress).progress = 60;
    state_.focus = id_.surname;
    view_ = std::make_unique<FormView>(*definition_, recorder_.Reporter());
    view_->Apply(state_, true);
    view_->resize(view_->sizeHint());  // a window shown by itself is kept to a part of the screen
    ShowActive(*view_);
    view_->TakeFocus();
  }

  // qobject_cast gives null when the control's widget is of another class; the tests dereference
  // the result, so a wrong Widget type crashes rather than failing an expectation.
  template <class Widget>
  Widget* Of(ControlId id) const {
    return qobject_cast<Widget*>(view_->Control(id)->Widget());
  }
  // The focus target can differ from the control's widget; key events are sent to it, since that
  // is where they would arrive.
  QWidget* Focus(ControlId id) const { return view_->Control(id)->FocusTarget(); }
  // A reference dynamic_cast throws std::bad_cast when the list control is of another type.
  ListControl& List() const { return dynamic_cast<ListControl&>(*view_->Control(id_.list)); }

  SampleIds id_{};
  std::unique_ptr<WindowDefinition> definition_;
  WindowState state_;
  Recorder recorder_;
  std::unique_ptr<FormView> view_;
};

TEST_F(FormViewTest, LaysPromptsAndEntriesInRowsButtonsInOneRowTheListAsTallAsItsRows) {
  SaveGrab(*view_, "sample-form");
  // The prompt is the entry's label in the form's row; prompts share one column.
  auto* surname = Of<QLineEdit>(id_.surname);
  // The prompts sit in a QFormLayout that is the first item of the layout holding the entries.
  auto* form = qobject_cast<QFormLayout*>(surname->parentWidget()->layout()->itemAt(0)->layout());
  ASSERT_NE(form, nullptr);
  auto* label = qobject_cast<QLabel*>(form->labelForField(surname));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString::fromUtf8("Фамилия:"));
  EXPECT_EQ(form->labelForField(Of<QLineEdit>(id_.salary))->x(), label->x());
  // Entries as wide as their pictures: 20 characters against 10.
  const int difference = surname->width() - Of<QLineEdit>(id_.salary)->width();
  // The surname picture is 20 characters and the salary's 10, so the widths differ by about 10
  // characters, allowing 2 pixels of rounding.
  EXPECT_NEAR(difference, CharacterWidths(*surname, 10), 2);
  // Buttons in a row, in definition order.
  auto* insert = Of<QPushButton>(id_.insert);
  EXPECT_EQ(Of<QPushButton>(id_.change)->y(), insert->y());
  EXPECT_LT(insert->x(), Of<QPushButton>(id_.remove)->x());
  EXPECT_EQ(Of<QPushButton>(id_.ok)->y(), Of<QPushButton>(id_.cancel)->y());
  // The list shows the rows its definition asks for; a stacked column shares its cell.
  EXPECT_EQ(List().VisibleRows(), 4);
  QTableView& table = *List().Table();
  // Four columns in the definition, three in the model: "Фамилия" and "Имя" are stacked in one
  // column, and their header joins them with a line break.
  EXPECT_EQ(table.model()->columnCount(), 3);
  EXPECT_EQ(table.model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Фамилия\nИмя"));
  EXPECT_GE(table.columnWidth(1), CharacterWidths(table, 20));
  // A Cyrillic text that fills its picture fits the width the picture gives.
  const QString name = QString::fromUtf8("Необлагаемая сумма мат.помощи");
  // name.size() counts UTF-16 units, one for each Cyrillic letter here, so it equals the
  // characters a picture of that length would hold.
  EXPECT_GE(CharacterWidths(table, static_cast<int>(name.size())), table.fontMetrics().horizontalAdvance(name));
}

TEST_F(FormViewTest, ShowsTheStateThroughTheWidgets) {
  EXPECT_EQ(Of<QLineEdit>(id_.surname)->text(), QString::fromUtf8("Иванов"));
  EXPECT_EQ(Of<QLineEdit>(id_.salary)->text(), "8500.00");
  // The salary entry is right-aligned, as its padded text "   8500.00" is in the state.
  EXPECT_EQ(Of<QLineEdit>(id_.salary)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(Of<QCheckBox>(id_.pensioner)->isChecked());
  EXPECT_TRUE(qobject_cast<QRadioButton*>(view_->Control(id_.sexFemale)->Widget())->isChecked());
  EXPECT_FALSE(qobject_cast<QRadioButton*>(view_->Control(id_.sexMale)->Widget())->isChecked());
  // The model reference is kept across the second Apply below, so the test relies on Apply
  // updating this model rather than replacing it.
  const QAbstractItemModel& rows = *List().Table()->model();
  EXPECT_EQ(rows.rowCount(), 2);
  EXPECT_EQ(rows.data(rows.index(1, 1)).toString(), QString::fromUtf8("Петрова\nАнна"));
  EXPECT_EQ(List().Table()->currentIndex().row(), 1);
  EXPECT_EQ(view_->FocusedControl(), id_.surname);

  Control(state_, id_.insert).enabled = false;
  Control(state_, id_.remove).visible = false;
  Control(state_, id_.list).rows.clear();
  Control(state_, id_.list).selection = 0;
  Control(state_, id_.sheet).chosen = 2;
  Control(state_, id_.firstTab).visible = false;
  state_.focus = id_.list;
  // A second Apply of an edited state must update widgets already built: disable, hide, empty the
  // list and move the focus.
  view_->Apply(state_, true);
  EXPECT_FALSE(Of<QPushButton>(id_.insert)->isEnabled());
  EXPECT_TRUE(Of<QPushButton>(id_.remove)->isHidden());
  EXPECT_EQ(rows.rowCount(), 0);
  EXPECT_EQ(view_->FocusedControl(), id_.list);

  // The user driver reads what is shown; a control on a hidden tab is not visible.
  const std::vector<ControlView> views = view_->Read();
  // Read returns one view for each control, ordered by id, and ids start at 1, hence the
  // subtraction.
  const ControlView& salary = views.at(static_cast<std::size_t>(id_.salary - 1));
  EXPECT_EQ(salary.shown, "8500.00");
  EXPECT_EQ(salary.value, "8500");
  EXPECT_EQ(views.at(static_cast<std::size_t>(id_.sex - 1)).shown, "Женский");
  EXPECT_EQ(views.at(static_cast<std::size_t>(id_.sheet - 1)).shown, "Дети");
  EXPECT_FALSE(views.at(static_cast<std::size_t>(id_.note - 1)).visible);
  EXPECT_TRUE(views.at(static_cast<std::size_t>(id_.list - 1)).focused);
  // The headers read back are the definition's four, not the model's three merged ones.
  EXPECT_EQ(views.at(static_cast<std::size_t>(id_.list - 1)).headers,
            (std::vector<std::string>{"Таб.№", "Фамилия", "Имя", "Оклад"}));
}

TEST_F(FormViewTest, ClickedChoicesAskTheModelAndShowOnlyItsAnswer) {
  QTest::mouseClick(Of<QCheckBox>(id_.pensioner), Qt::LeftButton);
  QTest::mouseClick(view_->Control(id_.sexMale)->Widget(), Qt::LeftButton);
  QTest::mouseClick(Of<QPushButton>(id_.ok), Qt::LeftButton);
  const std::vector<UserInput> presses = recorder_.Of(UserInput::Kind::Press);
  // Only the checkbox and OK report a press; the radio button reports a choice of its group
  // instead.
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].control, id_.pensioner);
  EXPECT_EQ(presses[1].control, id_.ok);
  const std::vector<UserInput> choices = recorder_.Of(UserInput::Kind::Choose);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].control, id_.sex);
  // sexMale is the group's first choice, so the choice reported is 1.
  EXPECT_EQ(choices[0].value, 1);
  // Nothing changed until the model says so.
  EXPECT_TRUE(Of<QCheckBox>(id_.pensioner)->isChecked());
  EXPECT_FALSE(qobject_cast<QRadioButton*>(view_->Control(id_.sexMale)->Widget())->isChecked());
  // Each click gave its control the focus first.
  const std::vector<UserInput> focus = recorder_.Of(UserInput::Kind::Focus);
  ASSERT_EQ(focus.size(), 3u);
  // Three clicks give three focus reports; the second names the group, sex, not the radio button
  // sexMale.
  EXPECT_EQ(focus[1].control, id_.sex);
}

// The keys the model owns go to it and never reach the widget; typing stays
// with an entry and is reported as its new text.
TEST_F(FormViewTest, ReportsTheKeysTheModelOwns) {
  struct Case {
    const char* what;
    // A member pointer lets the table name a control before the fixture has filled id_.
    ControlId SampleIds::*control;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    UserInput::Kind kind;
    KeyCode code;
    const char* character;  // UTF-8, "" none
  };
  using K = UserInput::Kind;
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Case cases[] = {
      {"Tab", &SampleIds::surname, Qt::Key_Tab, none, "", K::Key, kTab, ""},
      {"Shift+Tab", &SampleIds::surname, Qt::Key_Backtab, Qt::ShiftModifier, "", K::Key, kShiftTab, ""},
      {"Enter", &SampleIds::salary, Qt::Key_Return, none, "", K::Key, kEnter, ""},
      {"Esc", &SampleIds::salary, Qt::Key_Escape, none, "", K::Key, kEscape, ""},
      {"ditto", &SampleIds::hired, Qt::Key_Apostrophe, Qt::ControlModifier, "", K::Key, kCtrlQuote, "'"},
      {"a mnemonic of the window", &SampleIds::surname, 0x414, Qt::AltModifier, "", K::Key, kAlt, "Д"},
      {"F2", &SampleIds::surname, Qt::Key_F2, none, "", K::Key, kF1 + 1, ""},
      {"typing", &SampleIds::surname, 0x424, none, "ф", K::Edit, 0, ""},
      {"Insert", &SampleIds::list, Qt::Key_Insert, none, "", K::Key, kInsert, ""},
      {"Delete", &SampleIds::list, Qt::Key_Delete, none, "", K::Key, kDelete, ""},
      {"Ctrl+Enter", &SampleIds::list, Qt::Key_Return, Qt::ControlModifier, "", K::Key, kCtrlEnter, ""},
      {"Shift+Enter", &SampleIds::list, Qt::Key_Return, Qt::ShiftModifier, "", K::Key, kShiftEnter, ""},
      {"Down", &SampleIds::list, Qt::Key_Down, none, "", K::Key, kDown, ""},
      {"PageUp", &SampleIds::list, Qt::Key_PageUp, none, "", K::Key, kPageUp, ""},
      {"Ctrl+Home", &SampleIds::list, Qt::Key_Home, Qt::ControlModifier, "", K::Key, kCtrlHome, ""},
      {"Ctrl+End", &SampleIds::list, Qt::Key_End, Qt::ControlModifier, "", K::Key, kCtrlEnd, ""},
      {"a letter for the locator", &SampleIds::list, 0x41F, none, "п", K::Key, 0, "п"},
      {"a spin step is the model's", &SampleIds::dependants, Qt::Key_Up, none, "", K::Key, kUp, ""},
      {"Space ticks", &SampleIds::pensioner, Qt::Key_Space, none, " ", K::Press, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Re-applying the state before each case restores the texts, so a letter typed in one case
    // does not carry into the next.
    view_->Apply(state_, true);
    QWidget* target = Focus(id_.*c.control);
    target->setFocus();
    // Cleared so the single input the key should produce is all that is counted.
    recorder_.inputs.clear();
    QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.key), QString::fromUtf8(c.text), c.modifiers);
    ASSERT_EQ(recorder_.inputs.size(), 1u);
    const UserInput& input = recorder_.inputs.front();
    EXPECT_EQ(input.kind, c.kind);
    EXPECT_EQ(input.control, id_.*c.control);
    EXPECT_EQ(input.key, c.code);
    // The expected character is compared as the first byte of Cp applied to it, and 0 when the
    // case has none.
    EXPECT_EQ(input.character, std::string(c.character).empty() ? 0 : static_cast<unsigned char>(Cp(c.character)[0]));
    if (c.kind == K::Edit && c.control == &SampleIds::surname) {
      // An edit reports the entry's whole new text: the letter lands after "Иванов", where the
      // caret stands.
      EXPECT_EQ(input.text, Cp("Ивановф"));
    }
  }
  // Moving about in an entry is the entry's; Alt with a letter no control shows
  // is the menu bar's, and types nothing when the menu bar has no such item.
  Focus(id_.surname)->setFocus();
  recorder_.inputs.clear();
  QTest::keyClick(Focus(id_.surname), Qt::Key_Left);
  QTest::keyClick(Focus(id_.surname), Qt::Key_Z, Qt::AltModifier);
  EXPECT_TRUE(recorder_.inputs.empty());
  // Neither key reached the model, and the entry's text stayed as it was.
  EXPECT_EQ(qobject_cast<QLineEdit*>(Focus(id_.surname))->text(), QString::fromUtf8("Иванов"));
}

TEST_F(FormViewTest, ListReportsClicksWheelAndScrollbarWithoutMovingItself) {
  QTableView& table = *List().Table();
  // The point lies in the list's second row, within table column 1, the cell shared by the second
  // and third columns.
  const QPoint secondRow = List().RowRect(2).center() + QPoint(table.columnViewportPosition(1), 0);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, secondRow);
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, secondRow);
  QTest::mouseClick(table.viewport(), Qt::RightButton, {}, secondRow);
  // A delta of -120 is one notch towards the user, which the list reports as
  // QApplication::wheelScrollLines() lines.
  QWheelEvent wheel(QPointF(secondRow), table.viewport()->mapToGlobal(QPointF(secondRow)), {}, QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(table.viewport(), &wheel);
  // The scroll bar that carries the program's thumb is a direct child of the list widget, not the
  // table's own bar, which is checked to stay at 0.
  auto* bar = List().Widget()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);

  std::vector<UserInput> shown;
  for (const UserInput& input : recorder_.inputs)
    if (input.kind != UserInput::Kind::Focus) shown.push_back(input);
  // Focus reports aside, five inputs: click, double click, right click, wheel and the page step,
  // which is reported as a PageDown key.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].kind, UserInput::Kind::ClickRow);
  EXPECT_EQ(shown[0].row, 2);
  EXPECT_EQ(shown[0].column, 2);  // the cell of Фамилия and Имя starts at column 2
  EXPECT_EQ(shown[1].kind, UserInput::Kind::DoubleClickRow);
  EXPECT_EQ(shown[2].kind, UserInput::Kind::RightClickRow);
  EXPECT_EQ(shown[3].kind, UserInput::Kind::Wheel);
  EXPECT_EQ(shown[3].value, QApplication::wheelScrollLines());
  EXPECT_EQ(shown[4].kind, UserInput::Kind::Key);
  EXPECT_EQ(shown[4].key, kPageDown);
  // The selection and the thumb are the program's until it moves them.
  EXPECT_EQ(table.currentIndex().row(), 1);
  EXPECT_EQ(bar->value(), 40);
  EXPECT_EQ(table.verticalScrollBar()->value(), 0);
}

TEST_F(FormViewTest, LaysACellEditorOverItsListCell) {
  ControlDefinition editor;
  editor.kind = ControlKind::Entry;
  // Ids run from 1 with no gaps, so the new editor takes the id after the last control of the
  // definition.
  editor.id = static_cast<ControlId>(definition_->Controls().size()) + 1;
  editor.name = "BAS:OKLAD";
  editor.picture = "@n_10.2";
  // A created control needs both its definition in created and its state in controls; the test
  // removes both to take it away again.
  state_.created.push_back(editor);
  ControlState& shown = state_.controls.emplace_back();
  shown.id = editor.id;
  shown.text = "  12000.00";
  shown.overList = id_.list;
  shown.overRow = 2;
  // Row 2 counts from 1, giving model row 1; column 4, "Оклад", is model column 2 because columns
  // 2 and 3 share one.
  shown.overColumn = 4;
  state_.focus = editor.id;
  view_->Apply(state_, true);
  QWidget* cell = view_->Control(editor.id)->Widget();
  QTableView& table = *List().Table();
  // Placed in the viewport, the editor's geometry is in the same coordinates as visualRect.
  EXPECT_EQ(cell->parentWidget(), table.viewport());
  EXPECT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->geometry(), table.visualRect(table.model()->index(1, 2)));
  EXPECT_EQ(view_->FocusedControl(), editor.id);
  SaveGrab(*view_, "cell-editor");

  // Typing in it is reported as its own; the model taking it away removes it.
  QTest::keyClick(cell, Qt::Key_5, Qt::NoModifier);
  ASSERT_FALSE(recorder_.Of(UserInput::Kind::Edit).empty());
  EXPECT_EQ(recorder_.Of(UserInput::Kind::Edit).back().control, editor.id);
  state_.created.clear();
  state_.controls.pop_back();
  state_.focus = id_.list;
  view_->Apply(state_, true);
  // With its definition and state gone, the view no longer has the control at all.
  EXPECT_EQ(view_->Control(editor.id), nullptr);
}

// The address rows of a form: a name with its type word and its "..." beside
// it in one row, the next part in the row below; a list cell stacking three
// columns is three lines high.
TEST(FormViewLayout, BesideControlsShareTheirRowAndStackedCellsShowEveryLine) {
  WindowDefinition w("Address", Cp("Адрес"));
  const ControlId name = w.Entry(Cp("Регион:"), FieldBinding(), "@s20");
  const ControlId type = w.Entry("", FieldBinding(), "@s10");
  const ControlId pick = w.Button("...");
  const ControlId next = w.Entry(Cp("Район:"), FieldBinding(), "@s20");
  // B and C carry the flag that stacks them with A, so a row shows three lines in one cell.
  const ControlId list = w.List("list", {{"A", "@s5"}, {"B", "@s5", 0, true}, {"C", "@s5", 0, true}}, 2);
  // The beside flags put the type word and the "..." button in the name's row.
  w[type].beside = true;
  w[pick].beside = true;
  WindowState state = StateOf(w);
  Control(state, list).rows = {{"a", "b", "c"}};
  Recorder recorder;
  FormView view(w, recorder.Reporter());
  view.Apply(state, true);
  view.resize(view.sizeHint());
  ShowActive(view);
  auto middle = [&](ControlId id) { return view.Control(id)->Widget()->geometry().center().y(); };
  EXPECT_NEAR(middle(type), middle(name), 2);
  EXPECT_NEAR(middle(pick), middle(name), 2);
  EXPECT_GT(view.Control(type)->Widget()->x(), view.Control(name)->Widget()->x());
  EXPECT_GT(view.Control(pick)->Widget()->x(), view.Control(type)->Widget()->x());
  // The next entry's middle lies below the name's lower edge, so it starts a row of its own.
  EXPECT_GT(middle(next), middle(name) + view.Control(name)->Widget()->height() / 2);
  QTableView& table = *dynamic_cast<ListControl&>(*view.Control(list)).Table();
  // Three stacked columns need a row of at least three line spacings to show every line.
  EXPECT_GE(table.rowHeight(0), 3 * table.fontMetrics().lineSpacing());
}

}  // namespace
}  // namespace zelvo::testing
