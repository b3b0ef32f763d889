#include "core/windows/month_pay/zelvo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/month_taxes.h"
#include "core/program_variable_scope.h"
#include "core/program_variables.h"
#include "core/report_procedures.h"
#include "core/startup/program_objects.h"
#include "core/tables/nbasa.h"
#include "core/windows/frame/main_frame.h"
#include "core/windows/browse_columns.h"
#include "core/windows/month_pay/dat_sel.h"
#include "core/windows/refusal.h"
#include "core/windows/report_buttons.h"
#include "core/windows/table_view.h"
#include "core/windows/watched_list.h"
#include "framework/window/window_procedure.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

constexpr const char* kMonthFilter = "(year(NBA:data)=year(dat) and month(NBA:data)=month(dat))";

const BrowseColumn kColumns[] = {
    {"№", "@n_4b", NBA.NUM},           {"Фамилия", "@s20", NBA.FAM},
    {"Участок", "@s20", NBA.UCHASTOK}, {"Сумма начис.", "@n_10.2b", NBA.SUMM},
    {"В фонд ЗП", "@n_10.2b", NBA.FOND}, {"Налог", "@n_9.2b", NBA.N12},
    {"Дата", "@d6.", NBA.DATA},
};

struct ReportButton {
  const char* text;
  const char* procedure;
};
struct ReportGroup {
  const char* caption;
  bool beside;  // to the right of the group before it
  std::vector<ReportButton> buttons;
};
const ReportGroup kReports[] = {
    {"Ведомости", false,
     {{"Отчетная ведомость", "MVedPr"}, {"Продолжение", "MVed2Pr"},
      {"Промежуточная ведомость", "PrVedPr"}, {"Продолжение", "PrVed2Pr"}}},
    {"Расчетные листки и итоги", true,
     {{"Расчетные листки", "RaschPr"}, {"Расчетные листки по выбору", "RaschSelPr"},
      {"Итоги за месяц по участкам", "ItogoPr"}, {"Итоги за месяц", "ItogoObPr"}}},
    {"Выплаты", false,
     {{"Платежная ведомость", "PlatVed"}, {"Пенсионн.фонд", "pfPr"},
      {"Ведомость алиментов", "AlimentPr"}, {"Ведомость долгов", "DolgPr"}}},
};

class ZelvoWindow final : public WindowProcedure {
 public:
  ZelvoWindow() : WindowProcedure("Zelvo", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    nbasa_ = RelationsOf("NBASA");
    view_ = TableView(kNbasaTable, "Zelvo");
    WindowDefinition w("Zelvo", Cp1251Literal("Налоги на фонд оплаты труда"));
    list_ = w.List("list", ListColumns(kColumns), 10);
    select_ = w.Button(Cp1251Literal("&Выбрать"));

    w.BeginGroup(Cp1251Literal("Налоги"));
    Amount(w, "Фонд зарплаты", FieldBinding("F", PayValues(), PAY.F));
    Amount(w, "Пенсионный фонд 20%", FieldBinding("F28", PayValues(), PAY.F28));
    w.End();
    const ControlId insurance = w.BeginGroup(Cp1251Literal("Страховые взносы"));
    w[insurance].beside = true;
    Amount(w, "Соц.страх 3,2%", FieldBinding("N54", taxes_, TAX.N54));
    Amount(w, "Соц.страх 1,2%", FieldBinding("N18", taxes_, TAX.N18));
    Amount(w, "Мед.страх.терр. 2,0%", FieldBinding("N34", taxes_, TAX.N34));
    Amount(w, "Мед.страх.фед. 0,8%", FieldBinding("N02", taxes_, TAX.N02));
    w.End();

    for (const ReportGroup& group : kReports) {
      const ControlId box = w.BeginGroup(Cp1251Literal(group.caption));
      w[box].beside = group.beside;
      for (const ReportButton& b : group.buttons) (void)reports_.Add(w, b.text, b.procedure);
      w.End();
    }
    const ControlId singles = w.BeginGroup(Cp1251Literal("Распечатка документов по одному"));
    w[singles].beside = true;
    for (const char* text : {"Соц.страх", "Соц.страх", "Мед.страх терр.", "Мед.страх фед."}) {
      const ControlId nothing = w.Button(Cp1251Literal(text));
      w[nothing].disabled = true;
    }
    w.End();
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
    UseTable(*nbasa_);
    return w;
  }

  Level WindowOpened() override {
    PendingRequest = RecordAction::Select;
    DatSel();
    LastResponse = kCancelled;
    // The window's month is its own from here on: a pay form opened meanwhile
    // moves the program's `dat` to the month it computes.
    (void)VAR.dat.Set(month_, VAR.dat.Get(ProgramVariables()));
    const FieldDeclaration& dat = VAR.dat.Declaration();
    variables_.Bindings().Bind("dat", dat, month_.Bytes().data() + dat.offset);
    (void)LoadMonthWorkingDays(Month());

    browse_.InitBrowse(list_, *view_, *this, *nbasa_);
    (void)browse_.AddSortOrder(nullptr, 0);
    browse_.SetStandardFilter(kMonthFilter);
    AddColumnFields(browse_, kColumns, nbasa_->Me().Buffer(), "NBA");
    browse_.selectControl = select_;
    browse_.hideSelect = true;
    browse_.refilled = [this] { SumTheMonth(); };
    browse_.eventTaken = [this] {
      (void)ComputeContributions(PayGlobals::Program(), &taxes_);
      window().Display();
    };
    return LevelOk;
  }

  // Back from another window the month's fund is summed again: a pay window
  // clears the fund the program keeps.
  Level OnWindowEvent(const Event& event) override {
    const Level level = WindowProcedure::OnWindowEvent(event);
    if (event.number == EventNumber::GainFocus && browse_.loaded) {
      SumTheMonth();
      window().Display();
    }
    return level;
  }

  Level OnAccepted(const Event& event) override {
    if (const ReportProcedureFunction run = reports_.ReportOf(event.control)) {
      UpdateComponents();
      window().Update();
      // The reports read the month, its working days, the fund and F28 from
      // the program's values, which another pay window may have moved or
      // cleared since this list was filled: they are this window's again.
      (void)VAR.dat.Set(ProgramVariables(), VAR.dat.Get(month_));
      PayResult result = LoadMonthWorkingDays(Month());
      result.Merge(ComputeMonthContributions(Month()));
      result.Merge(ComputeContributions(Month(), &taxes_));
      window().Display();
      if (!result.Ok()) {
        told_ = false;
        TellUnshown(result);
        return LevelOk;
      }
      (void)TheWindowRuntime().StartProcedure(run, kMenuProcedureStack);
      return LevelOk;
    }
    return WindowProcedure::OnAccepted(event);
  }

 private:
  // The month's fund and the contributions on it, said when they do not fit.
  void SumTheMonth() {
    PayResult result = ComputeMonthContributions(Month());
    result.Merge(ComputeContributions(Month(), &taxes_));
    if (!result.Ok()) TellUnshown(result);
  }

  // The pay values with this window's month in place of the program's `dat`.
  PayGlobals Month() { return PayGlobals{month_, PayValues()}; }

  // A fund too large for a contribution's field (or a table that could not
  // be read) is said once, rather than leaving an old value on show unsaid.
  void TellUnshown(const PayResult& result) {
    if (told_) return;
    told_ = true;
    RefuseAction(window(), "Фонд или налоги месяца не вычислены: " + result.Names(), 0);
  }

  static void Amount(WindowDefinition& w, const char* prompt, FieldBinding value) {
    const ControlId entry = w.Entry(Cp1251Literal(prompt), std::move(value), "@n_12.2");
    w[entry].readOnly = true;
    w[entry].skip = true;
  }

  ProgramVariableScope variables_;
  RelationSet* nbasa_ = nullptr;
  std::unique_ptr<View> view_;
  WatchedList browse_;
  RecordBuffer taxes_{kMonthTaxValuesFields};
  RecordBuffer month_{kProgramVariablesFields};  // `dat`: the window's own month
  ControlId list_ = 0, select_ = 0;
  bool told_ = false;
  ReportButtons reports_;
};

}  // namespace

void Zelvo() { (void)ZelvoWindow().RunWindow(); }

}  // namespace zelvo
