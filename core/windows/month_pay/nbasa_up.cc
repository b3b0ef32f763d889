/*
 * Defines the month pay form NbasaUpForm over NBASA, with the list of that month's NZELVO lines.
 * Two PayResult members carry the calculation outcome. sums_ comes from opening, refills and date
 * changes; month_ comes from ComputeMonth and the tax recompute. OnCompleted merges both with the
 * employee copy and refuses to save if any part failed. form_ is the working buffer shared by the
 * layout and every calculation call, and KillWindow calls ClosePayForm before the base class
 * closes the form.
 */
#include "core/windows/month_pay/nbasa_up.h"

#include <memory>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/pay_calculation.h"
#include "core/program_variable_scope.h"
#include "core/stored_records.h"
#include "core/tables/basa.h"
#include "core/tables/nbasa.h"
#include "core/tables/nzelvo.h"
#include "core/tables/reference.h"
#include "core/windows/browse_columns.h"
#include "core/windows/month_pay/nzelvo_up.h"
#include "core/windows/month_pay/pay_form_layout.h"
#include "core/windows/refusal.h"
#include "core/windows/table_form.h"
#include "core/windows/table_view.h"
#include "core/windows/watched_list.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// A value shown only, not held in the pay record; ShowHiringDate fills it from BASA.
#define ZELVO_PAY_FORM_SHOWN(FIELD) FIELD(DATANL, Date()) /* the employee's hiring date */
ZELVO_DECLARE_FIELDS(PayFormShown, SHOWN, ZELVO_PAY_FORM_SHOWN);

// Unlike the browse's lower list, these columns split the hours into their kinds.
const BrowseColumn kLineColumns[] = {
    {"Объект", "@s20", NPL.MESTO},   {"Дни", "@n_3b", NPL.DNI},          {"Часы", "@n_3b", NPL.CASY},
    {"Часы подр.", "@n_3b", NPL.CASYP}, {"Часы сд.", "@n_3b", NPL.CASYS}, {"Часы ср.", "@n_3b", NPL.CASYSRED},
    {"Начислено", "@n-_10.2b", NPL.SUMM},
};

class NbasaUpForm final : public TableForm {
 public:
  NbasaUpForm() : TableForm("NbasaUp", kNbasaTable, "Расчет зарплаты") {}

 protected:
  void DefineFields(WindowDefinition& w) override {
    cancelAction = 0;  // closing never asks
    nzelvo_ = RelationsOf("NZELVO");
    UseTable(*RelationsOf("BASA"));
    UseTable(*RelationsOf("KONST"));
    UseTable(*nzelvo_);
    lineView_ = TableView(kNzelvoTable, "NbasaUp");
    RecordBuffer& pay = PayValues();
    RecordBuffer& variables = ProgramVariables();
    PayFormLayout layout(w, Record(), form_);

    w.BeginSheet("sheet");
    w.BeginTab(Cp1251Literal("Главная"));
    date_ = Entry(w, "Дата:", NBA.DATA, "@d6.");
    AddDitto(date_, NBA.DATA);
    w.BeginGroup(Cp1251Literal("Сотрудник"));
    layout.Shown("Фамилия:", FieldBinding("FAMG", pay, PAY.FAMG), "@s23");
    layout.Shown("Имя:", FieldBinding("NOMG", pay, PAY.NOMG), "@s20");
    layout.Shown("Отчество:", FieldBinding("PERG", pay, PAY.PERG), "@s20");
    layout.Shown("Таб. №:", FieldBinding("numG", variables, VAR.numG), "@n_5");
    layout.Shown("Должность:", FieldBinding("POSTG", pay, PAY.POSTG), "@s20");
    layout.Shown("Участок:", FieldBinding("uchastokg", variables, VAR.uchastokg), "@s21");
    layout.Shown("Оклад:", FieldBinding("OKLADG", pay, PAY.OKLADG), "@n_10.2b");
    layout.Shown("Тариф:", FieldBinding("TARIFG", pay, PAY.TARIFG), "@n_10.2b");
    layout.Shown("Дата приема:", FieldBinding("DATANL", shown_, SHOWN.DATANL), "@d6.");
    layout.Shown("Дата увольнения:", FieldBinding("DATK", pay, PAY.DATK), "@d6.");
    w.End();
    const ControlId thisMonth = w.BeginGroup(Cp1251Literal("В этом месяце"));
    w[thisMonth].beside = true;
    (void)w.Entry(Cp1251Literal("К.Т.У.:"), FieldBinding("KTUG", pay, PAY.KTUG), "@n4.2");
    (void)w.Entry(Cp1251Literal("Чернобыль:"), FieldBinding("HG", pay, PAY.HG), "@n1");
    (void)w.Entry(Cp1251Literal("Афганистан:"), FieldBinding("AG", pay, PAY.AG), "@n1");
    (void)w.Entry(Cp1251Literal("Инвалид:"), FieldBinding("IG", pay, PAY.IG), "@n1");
    (void)w.Entry(Cp1251Literal("Одинокая мать:"), FieldBinding("OG", pay, PAY.OG), "@n1");
    (void)w.Entry(Cp1251Literal("Переселенец:"), FieldBinding("PG", pay, PAY.PG), "@n1");
    w.End();
    w.End();

    w.BeginTab(Cp1251Literal("Расчеты по объектам"));
    lines_ = w.List("lines", ListColumns(kLineColumns), 5);
    lineInsert_ = w.Button(Cp1251Literal("&Добавить"));
    lineChange_ = w.Button(Cp1251Literal("&Изменить"));
    lineDelete_ = w.Button(Cp1251Literal("&Удалить"));
    // The control Amounts returns. OnFieldEvent recomputes the tax when it is accepted.
    reg13_ = layout.Amounts(pay);
    w.End();
    w.End();
  }

  Level WindowOpened() override {
    const PayGlobals globals = PayGlobals::Program();
    // Runs before the list is set up, so the constants and working days are loaded before any
    // refill callback below can compute the month.
    sums_ = OpenPayForm(globals, form_, Record(), StoredRecords(kKonstTable), StoredRecords(kDniTable));
    ShowHiringDate();

    browse_.InitBrowse(lines_, *lineView_, *this, *nzelvo_);
    browse_.activeInvisible = true;  // the month is summed from its lines whichever tab is shown
    (void)browse_.AddSortOrder(nullptr, 1);
    const LinkedFieldPairs::Side employee{&ProgramVariables(), &VAR.numG.Declaration()};
    // Lines are limited to the employee in VAR.numG. The filter then keeps only those dated dat,
    // and changing dat resets the list.
    browse_.SetRangeLimit(LimitType::SingleValue, {&employee, 1});
    browse_.SetStandardFilter("(NPL:data=dat)");
    browse_.AddResetField(ProgramVariables(), VAR.dat);
    AddColumnFields(browse_, kLineColumns, nzelvo_->Me().Buffer(), "NPL");
    browse_.insertControl = lineInsert_;
    browse_.changeControl = lineChange_;
    browse_.deleteControl = lineDelete_;
    browse_.askProcedure = AddUpdateForm(NzelvoUp);
    // sums_ is assigned here, not merged, so a failure recorded earlier clears once the lines fit
    // again.
    browse_.refilled = [this] {
      sums_ = SumLines(PayGlobals::Program(), Record(), StoredRecords(kNzelvoTable));
      ComputeTheMonth();
    };
    browse_.eventTaken = [this] { ComputeTheMonth(); };
    window().Display();
    return LevelOk;
  }

  Level OnAccepted(const Event& event) override {
    // The cursor line is read again so the place check tests the row being acted on. With
    // currentChoice 0 no line is checked.
    if (event.control == lineChange_ || event.control == lineDelete_) {
      UpdateComponents();  // the line under the cursor, read again
      if (browse_.currentChoice != 0 && NPL.MESTO.Clipped(nzelvo_->Me().Buffer()) == Cp1251Literal(kFromListPlace)) {
        RefuseAction(window(),
                     event.control == lineChange_ ? "Этот объект изменить нельзя" : "Этот объект удалить нельзя",
                     lineInsert_);
        // Returns before TableForm::OnAccepted, so the button's action is not passed on, and focus
        // goes to the add button.
        return LevelNotify;
      }
    }
    return TableForm::OnAccepted(event);
  }

  Level OnFieldEvent(const Event& event) override {
    // Only Accepted events are handled; every other event returns LevelOk untouched.
    if (event.number != EventNumber::Accepted) return LevelOk;
    const PayGlobals globals = PayGlobals::Program();
    if (event.control == date_) {
      // Merged, not assigned, so a failure already in sums_ stays until the next refill replaces
      // it.
      sums_.Merge(ChangeMonthDate(globals, Record(), StoredRecords(kDniTable)));
      window().Display();
    } else if (event.control == reg13_) {
      // Merged into month_, which the next ComputeTheMonth replaces as a whole.
      month_.Merge(RecomputeTax(globals, form_, Record()));
      window().Display();
    }
    return LevelOk;
  }

  Level OnCompleted() override {
    if (request == RecordAction::Insert || request == RecordAction::Change) {
      // A view or a delete has nothing to compute, so only insert and change are checked. Example:
      // if one field of sums_ overflowed, Names lists it, focus goes to firstField and nothing is
      // written.
      PayResult result = sums_;
      result.Merge(month_);
      result.Merge(StoreEmployeeCopy(PayGlobals::Program(), Record()));
      if (!result.Ok()) {
        RefuseAction(window(), "Расчет месяца не выполнен, запись не сохранена: " + result.Names(), firstField);
        return LevelNotify;
      }
    }
    return TableForm::OnCompleted();
  }

  Level KillWindow() override {
    // The pay form is closed before the base class tears the window down.
    ClosePayForm(PayGlobals::Program());
    return TableForm::KillWindow();
  }

 private:
  // The month computed with the line under the list's cursor.
  void ComputeTheMonth() {
    // With no current line, ComputeMonth gets nullptr instead of a line buffer.
    const RecordBuffer* cursor = browse_.currentChoice != 0 ? &nzelvo_->Me().Buffer() : nullptr;
    month_ = ComputeMonth(PayGlobals::Program(), form_, Record(), cursor);
    // Display is called only while a window exists.
    if (HasWindow()) window().Display();
  }

  void ShowHiringDate() {
    // Scans every BASA record. If several share the number, the last one read wins; with none,
    // DATANL keeps its previous value.
    const Decimal number = VAR.numG.Get(ProgramVariables());
    (void)StoredRecords(kBasaTable).ForEach([&](const RecordBuffer& employee) {
      if (BAS.NUM.Get(employee) == number) (void)SHOWN.DATANL.Set(shown_, BAS.DATAN.Get(employee));
    });
  }

  // Declared first, so it outlives the other members as they are destroyed.
  ProgramVariableScope variables_;
  RecordBuffer form_{kPayFormFields};
  RecordBuffer shown_{kPayFormShownFields};
  RelationSet* nzelvo_ = nullptr;
  std::unique_ptr<View> lineView_;
  WatchedList browse_;
  PayResult sums_, month_;
  ControlId date_ = 0, reg13_ = 0, lines_ = 0, lineInsert_ = 0, lineChange_ = 0, lineDelete_ = 0;
};

}  // namespace

void NbasaUp() { (void)NbasaUpForm().RunWindow(); }

}  // namespace zelvo
