/*
 * Runs the one-off amounts sheet for one working date. DefineWindow builds the locator, the list,
 * the read-only totals and the action buttons, and keeps the BOLNICA relation and view that
 * WindowOpened needs, so it must run first. WindowOpened asks the date, binds the WatchedList to
 * the sheet filtered on that date and hooks its refills. After every refill SumTheSheet puts the
 * totals and the count of entered rows into values_, and FollowTheRow reads that count and the
 * highlighted row to enable the buttons and set employee_. OnAccepted hands the action buttons to
 * the sheet_actions functions and refills the list.
 */
#include "core/windows/one_off/bolnica.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/program_variable_scope.h"
#include "core/program_variables.h"
#include "core/startup/program_objects.h"
#include "core/stored_records.h"
#include "core/tables/bolnica.h"
#include "core/windows/month_pay/dat_sel.h"
#include "core/windows/one_off/sheet_actions.h"
#include "core/windows/refusal.h"
#include "core/windows/watched_list.h"
#include "core/windows/table_view.h"
#include "framework/browse/letter_scale.h"
#include "framework/window/window_procedure.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"
#include "storage/declare_fields.h"
#include "storage/field_codec.h"

namespace zelvo {
namespace {

// The fields of values_, the window's own totals record: S to S5 take the sums that kTotals pairs
// with them, and ENTERED takes the count of rows marked as entered.
#define ZELVO_SHEET_VALUES(FIELD)                                   \
  FIELD(S, Decimal(9, 2))        /* sick pay of the sheet */          \
  FIELD(S1, Decimal(9, 2))       /* cash issued */                   \
  FIELD(S2, Decimal(9, 2))       /* material aid */                  \
  FIELD(S3, Decimal(9, 2))       /* goods withheld */                \
  FIELD(S4, Decimal(9, 2))       /* materials withheld */            \
  FIELD(S5, Decimal(9, 2))       /* bonus */                         \
  FIELD(ENTERED, Decimal(11, 0)) /* rows entered into the pay */
ZELVO_DECLARE_FIELDS(SheetValues, SHT, ZELVO_SHEET_VALUES);

constexpr const char* kAmount = "@n_9`2b";
// One refusal text for every action blocked by entered rows: changing or deleting such a row, and
// clearing the sheet.
constexpr const char* kFirstTakeOut = "Сначала надо убрать данные из зарплаты";

// A header and picture for the list, and the BOL field the browse shows under them.
struct Column {
  const char* header;
  const char* picture;
  FieldHandle field;
  bool typed;  // the amounts and the days; the rest is the fill's
};
// This order is the list's column order in DefineWindow and, counted from 1, the browse field
// numbers in WindowOpened, so moving an entry moves both together.
const Column kColumns[] = {
    {"Ид.№", "@n_4b", BOL.NUM, false},
    {"Фамилия", "@s30", BOL.FAM, false},
    {"Должность", "@s20", BOL.POST, false},
    {"Больничные", kAmount, BOL.BOLNICA, true},
    {"дни", "@n3b", BOL.BTXT, true},
    {"Из кассы", kAmount, BOL.AVANS, true},
    {"Матпом.", kAmount, BOL.POMOSCH, true},
    {"Премия", kAmount, BOL.PREMIJ, true},
    {"За товар", kAmount, BOL.VYCHTOVAR, true},
    {"За матер.", kAmount, BOL.VYCHMATERIAL, true},
    {"Введено", "@s3", BOL.VVOD, false},
};

// A totals entry: value is the SHT field shown under prompt, and column is the BOL field summed
// into it; SumTheSheet pairs sums[i] with kTotals[i].
struct Total {
  const char* prompt;
  DecimalField value;
  DecimalField column;
};
const Total kTotals[] = {
    {"Общая сумма больничных", SHT.S, BOL.BOLNICA},      {"Общая сумма из кассы", SHT.S1, BOL.AVANS},
    {"Общая сумма матпомощи", SHT.S2, BOL.POMOSCH},      {"Общая сумма за товар", SHT.S3, BOL.VYCHTOVAR},
    {"Общая сумма за материалы", SHT.S4, BOL.VYCHMATERIAL}, {"Общая сумма премии", SHT.S5, BOL.PREMIJ},
};

// A row is in the pay when its clipped VVOD is "Да", the mark EnterIntoPay writes; anything else,
// including the fill's " - ", counts as not entered.
bool Entered(const RecordBuffer& row) { return BOL.VVOD.Clipped(row) == Cp1251Literal("Да"); }

// The sheet window; its hooks on browse_ capture this, so they are valid only while the object
// RunWindow runs on exists.
class BolnicaWindow final : public WindowProcedure {
 public:
  BolnicaWindow() : WindowProcedure("Bolnica", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    sheet_ = RelationsOf("BOLNICA");
    view_ = TableView(kBolnicaTable, "Bolnica");
    WindowDefinition w("Bolnica", Cp1251Literal("Ввод данных из списков"));
    locator_ = w.Entry(Cp1251Literal("Введите фамилию"), FieldBinding(), "@s30");
    std::vector<ColumnDefinition> columns;
    for (const Column& c : kColumns) columns.push_back({.header = Cp1251Literal(c.header), .picture = c.picture});
    list_ = w.List("list", std::move(columns), 10);
    select_ = w.Button(Cp1251Literal("&Выбрать"));
    change_ = w.Button(Cp1251Literal("&Изменить"));
    delete_ = w.Button(Cp1251Literal("&Удалить"));

    w.BeginGroup(Cp1251Literal("Итого по списку"));
    for (const Total& t : kTotals) {
      const ControlId entry =
          w.Entry(Cp1251Literal(t.prompt), FieldBinding(std::string(t.value.Name()), values_, t.value), "@n_10.2b");
      w[entry].readOnly = true;
      w[entry].skip = true;
    }
    w.End();
    // The actions in pairs, one above the other beside the totals: the
    // one-employee buttons grow with the surname they name.
    const ControlId actions = w.BeginGroup(Cp1251Literal("Действия"));
    w[actions].beside = true;
    w.BeginGroup(Cp1251Literal("Список"));
    fill_ = w.Button(Cp1251Literal("Заполнить список"));
    clear_ = w.Button(Cp1251Literal("Очистить список"));
    w.End();
    w.BeginGroup(Cp1251Literal("Сотрудник"));
    enter_ = w.Button(Cp1251Literal("Ввести в зарплату"));
    remove_ = w.Button(Cp1251Literal("Убрать из зарплаты"));
    w.End();
    w.BeginGroup(Cp1251Literal("Все сотрудники"));
    enterAll_ = w.Button(Cp1251Literal("Всех ввести в зарплату"));
    removeAll_ = w.Button(Cp1251Literal("Всех убрать из зарплаты"));
    w.End();
    w.End();
    // Nothing is highlighted before the list has shown its rows.
    for (const ControlId b : {clear_, enter_, remove_, enterAll_, removeAll_}) w[b].disabled = true;
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
    // The employee register the fill reads, the sheet itself, and the pay lines that entering and
    // removing write.
    UseTable(*RelationsOf("BASA"));
    UseTable(*sheet_);
    UseTable(*RelationsOf("NZELVO"));
    return w;
  }

  // Asks the working date with DatSel before the browse is built, since the standard filter and
  // every action read it from VAR.dat.
  Level WindowOpened() override {
    PendingRequest = RecordAction::Select;
    DatSel();
    LastResponse = kCancelled;

    browse_.InitBrowse(list_, *view_, *this, *sheet_);
    (void)browse_.AddSortOrder(std::make_unique<LetterScale>(1), 2);
    browse_.AddLocator(std::make_unique<EntryFieldLocator>(locator_));
    browse_.SetStandardFilter("(BOL:data=dat)");
    int column = 0;
    for (const Column& c : kColumns) {
      // Field numbers run from 1 in kColumns order; each column not typed is passed to
      // AddEditColumn with nullptr.
      browse_.AddField(++column, sheet_->Me().Buffer(), c.field, "BOL:" + std::string(c.field.Name()));
      if (!c.typed) browse_.AddEditColumn(nullptr, column);
    }
    browse_.arrowAction = 24;  // save, go to the next row, keep the column
    browse_.selectControl = select_;
    browse_.hideSelect = true;
    browse_.changeControl = change_;
    browse_.deleteControl = delete_;
    // Totals first: FollowTheRow reads SHT.ENTERED to decide whether removeAll_ stays enabled, so
    // the reverse order would use the count from before the refill.
    browse_.refilled = [this] {
      SumTheSheet();
      FollowTheRow();
    };
    browse_.eventTaken = [this] { FollowTheRow(); };
    // Changing or deleting an entered row is refused and the focus is sent to removeAll_; any
    // other row, or no highlighted row, may be edited.
    browse_.mayEdit = [this](RecordAction) {
      if (const RecordBuffer* row = Highlighted(); row != nullptr && Entered(*row)) {
        RefuseAction(window(), kFirstTakeOut, removeAll_);
        return false;
      }
      return true;
    };
    return LevelOk;
  }

  // Clearing is refused as soon as the button is reached while rows are in the pay.
  Level OnSelected(const Event& event) override {
    if (event.control == clear_ && !SHT.ENTERED.Get(values_).IsZero()) {
      RefuseAction(window(), kFirstTakeOut, removeAll_);
      clearRefused_ = true;
    }
    return WindowProcedure::OnSelected(event);
  }

  // The base handling runs first; only the six action buttons go further, and UpdateComponents
  // runs before the date is read and the action starts.
  Level OnAccepted(const Event& event) override {
    const Level level = WindowProcedure::OnAccepted(event);
    const ControlId b = event.control;
    if (b != fill_ && b != clear_ && b != enter_ && b != remove_ && b != enterAll_ && b != removeAll_) return level;
    UpdateComponents();
    const DayNumber date = VAR.dat.Get(ProgramVariables());
    if (b == fill_) {
      // The fill button is hidden once a fill has succeeded and shown again after a successful
      // clear.
      if (FillSheet(date)) window().Show(fill_, false);
    } else if (b == clear_) {
      // The flag is consumed on every press, so a refusal OnSelected has already shown is not
      // shown a second time; the sheet stays untouched and the list is not refilled.
      const bool refused = clearRefused_;
      clearRefused_ = false;
      if (!SHT.ENTERED.Get(values_).IsZero()) {
        if (!refused) RefuseAction(window(), kFirstTakeOut, removeAll_);
        return LevelOk;
      }
      if (ClearSheet(date)) window().Show(fill_, true);
    } else if (b == enter_ || b == remove_) {
      // employee_ is empty when no row with a number is highlighted, and then neither one-employee
      // action runs.
      if (!employee_) return LevelOk;
      (void)(b == enter_ ? EnterIntoPay(date, employee_) : RemoveFromPay(date, employee_));
    } else {
      (void)(b == enterAll_ ? EnterIntoPay(date, std::nullopt) : RemoveFromPay(date, std::nullopt));
    }
    // Refilling the list fires refilled, which recomputes the totals and the buttons from what the
    // action wrote.
    browse_.ResetComponent(true);
    return LevelOk;
  }

 private:
  // currentChoice counts from 1; 0, or a number past the shown rows (as on an empty sheet), gives
  // nullptr. The row's first image is its sheet record.
  const RecordBuffer* Highlighted() {
    const int row = browse_.currentChoice;
    if (row < 1 || static_cast<std::size_t>(row) > browse_.Rows().Count()) return nullptr;
    return &browse_.Rows().Row(static_cast<std::size_t>(row)).images.front();
  }

  // The totals of the sheet and how many of its rows are in the pay.
  void SumTheSheet() {
    TheWindowRuntime().SetWaitCursor(true);
    const DayNumber date = VAR.dat.Get(ProgramVariables());
    // Sums every stored record of the date, not only the rows the list holds: two rows with sick
    // pay 100,00 and 250,50 give S = 350,50, and two of three rows marked "Да" give ENTERED = 2.
    Decimal sums[std::size(kTotals)];
    Decimal entered;
    (void)StoredRecords(kBolnicaTable).ForEach([&](const RecordBuffer& record) {
      if (BOL.DATA.Get(record) != date) return;
      for (std::size_t i = 0; i < std::size(kTotals); ++i) sums[i] = sums[i] + kTotals[i].column.Get(record);
      if (Entered(record)) entered = entered + Decimal(1);
    });
    for (std::size_t i = 0; i < std::size(kTotals); ++i) (void)kTotals[i].value.Set(values_, sums[i]);
    (void)SHT.ENTERED.Set(values_, entered);
    TheWindowRuntime().SetWaitCursor(false);
  }

  // The buttons, and the employee the one-employee buttons act on, follow
  // the highlighted row.
  void FollowTheRow() {
    const RecordBuffer* row = Highlighted();
    // A highlighted row whose number is 0 counts as no row. With no row, only fill_ is enabled; a
    // row not entered enables clear, enter and enter-all; an entered row enables remove and
    // remove-all. removeAll_ also follows the entered count.
    const bool any = row != nullptr && !BOL.NUM.Get(*row).IsZero();
    const bool entered = any && Entered(*row);
    const bool sheetEntered = !SHT.ENTERED.Get(values_).IsZero();
    Window& win = window();
    win.Enable(fill_, !any);
    win.Enable(clear_, any && !entered);
    win.Enable(enter_, any && !entered);
    win.Enable(enterAll_, any && !entered);
    win.Enable(remove_, entered);
    // Also where the refusal to clear sends the user.
    win.Enable(removeAll_, entered || sheetEntered);
    // employee_ is set again for each row, so the one-employee buttons act on the number whose
    // surname their text shows.
    employee_.reset();
    std::string name;
    if (any) {
      employee_ = BOL.NUM.Get(*row);
      // At most 23 characters of the surname, with trailing blanks clipped, go after the button
      // texts.
      name = std::string(Clip(BOL.FAM.Get(*row).substr(0, 23)));
    }
    win.SetText(enter_, Cp1251Literal("Ввести в ЗП сотрудника:  ") + name);
    win.SetText(remove_, Cp1251Literal("Убрать из ЗП сотрудника:  ") + name);
    win.Display();
  }

  ProgramVariableScope variables_;
  // The totals record the read-only entries are bound to.
  RecordBuffer values_{kSheetValuesFields};
  RelationSet* sheet_ = nullptr;
  std::unique_ptr<View> view_;
  WatchedList browse_;
  // The number of the highlighted employee; empty when there is none.
  std::optional<Decimal> employee_;
  // Set by OnSelected when it refuses a clear, then read and reset by the next OnAccepted.
  bool clearRefused_ = false;
  ControlId locator_ = 0, list_ = 0, select_ = 0, change_ = 0, delete_ = 0;
  ControlId fill_ = 0, clear_ = 0, enter_ = 0, remove_ = 0, enterAll_ = 0, removeAll_ = 0;
};

}  // namespace

// Runs the window to its end; its result is not used.
void Bolnica() { (void)BolnicaWindow().RunWindow(); }

}  // namespace zelvo
