/*
 * Runs the monthly pay browse for one employee: Nbasa first has the user pick the employee, then
 * opens NbasaBrowse. The window links two lists, the employee's NBASA months and the NZELVO lines
 * of the selected month. Read-only totals are kept in the window's own buffer values_. Browse
 * callbacks keep this state in step: a refill rebuilds totals_ and forgets incomeTo_, each row
 * read fills that row's withheld column, and each event recomputes datN, the income to date and
 * the month's settlement. Adding or changing a month recomputes the year-to-date values before
 * NbasaUp opens.
 */
#include "core/windows/month_pay/nbasa.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/pay_calculation.h"
#include "core/program_variable_scope.h"
#include "core/startup/program_objects.h"
#include "core/stored_records.h"
#include "core/tables/nbasa.h"
#include "core/tables/nzelvo.h"
#include "core/windows/employees/sotrudnik.h"
#include "core/windows/browse_columns.h"
#include "core/windows/month_pay/nbasa_up.h"
#include "core/windows/table_view.h"
#include "core/windows/watched_list.h"
#include "framework/window/window_procedure.h"
#include "runtime/cp1251.h"
#include "runtime/date_time.h"
#include "storage/declare_fields.h"

namespace zelvo {
namespace {

// Fields of the browse's own buffer, not of any table. Lowercase vychetyl is rewritten for every
// row the list reads. Uppercase VYCHETYL keeps the selected month's value for the totals group, so
// the two cannot share one field.
#define ZELVO_PAY_BROWSE_VALUES(FIELD)                                           \
  FIELD(FAML, String(60))         /* surname, name, patronymic */              \
  FIELD(FBC, Decimal(11, 2))      /* income since the start of the year */     \
  FIELD(vychetyl, Decimal(9, 2))  /* a row's total withheld */                 \
  FIELD(VYCHETYL, Decimal(9, 2))  /* the selected month's total withheld */    \
  FIELD(KVYDACHEL, Decimal(9, 2)) /* ... its amount to pay */                  \
  FIELD(DOLGL, Decimal(9, 2))     /* ... its debt */
// Produces the BRW handles and the field list kPayBrowseValuesFields that values_ is built from.
ZELVO_DECLARE_FIELDS(PayBrowseValues, BRW, ZELVO_PAY_BROWSE_VALUES);

constexpr const char* kAmount = "@n-_10.2b";
constexpr const char* kCount = "@n_3b";

// The month first, then what it comes to, then every amount of the record.
// One column shows a value of the browse's own, computed as the row is read.
constexpr int kWithheldColumn = 4;
// The fourth entry, BRW.vychetyl, is the computed column at kWithheldColumn. WindowOpened splits
// this table at that index, so moving the entry means changing kWithheldColumn as well.
const BrowseColumn kMonthColumns[] = {
    {"Дата", "@d6.", NBA.DATA},
    {"Сумма начис.", kAmount, NBA.SUMM},
    {"Налог", kAmount, NBA.N12},
    {"Всего вычетов", kAmount, BRW.vychetyl},
    {"Сумма в фонд ЗП", kAmount, NBA.FOND},
    {"В фонд ЗП с н.г.", "@n-_12.2b", NBA.SUMNG},
    {"К.Т.У.", "@n4.2b", NBA.KTU},
    {"Оклад", kAmount, NBA.OKLAD},
    {"Тариф", "@n_7.2b", NBA.TARIF},
    {"Сум.по тар.сдельн", kAmount, NBA.SUMTARS},
    {"Сум.по средн", kAmount, NBA.SRED},
    {"Больничные", kAmount, NBA.BOLNICA},
    {"Дн.бол.", kCount, NBA.BTXT},
    {"Отпускные", kAmount, NBA.OTPUSK},
    {"Дн.отп.", kCount, NBA.OTXT},
    {"Компенсация", kAmount, NBA.COMP},
    {"Дн.комп.", kCount, NBA.CTXT},
    {"Выгода", kAmount, NBA.VYGODA},
    {"Мат.Пом", kAmount, NBA.POMOSCH},
    {"Премия", kAmount, NBA.PREMIJ},
    {"Премия %", kAmount, NBA.PREMIJPR},
    {"Труд. согл.", kAmount, NBA.TRUD},
    {"Совмещение", kAmount, NBA.SOVMECH},
    {"Бригадир", kAmount, NBA.BRIGADA},
    {"Классность", kAmount, NBA.KLASS},
    {"Мойка машины", kAmount, NBA.MOIKA},
    {"Ремонт", kAmount, NBA.REMONT},
    {"Час.рем.", kCount, NBA.CASYR},
    {"Ночные", kAmount, NBA.NOCHNYE},
    {"Пособие", kAmount, NBA.POSOBIE},
    {"Проч. выпл.", kAmount, NBA.PROCH},
    {"Возвр в кассу", kAmount, NBA.VOZVRAT},
    {"Выдано из кассы", kAmount, NBA.AVANS},
    {"Подотчет", kAmount, NBA.PODOTCHET},
    {"Ссуда", kAmount, NBA.SSUDA},
    {"Прочие удерж.", kAmount, NBA.PROCHIE},
    {"Удерж.долга", kAmount, NBA.DOLGRETURN},
    {"Удерж.за матер.", kAmount, NBA.VYCHMATERIAL},
    {"Удерж.за товар", kAmount, NBA.VYCHTOVAR},
    {"Алименты", kAmount, NBA.ALIMENT},
    {"К-во льгот иждив.", kCount, NBA.KLG},
    {"Сумма льгот иждив.", kAmount, NBA.SUMLG},
    {"Сумма льгот личн.", kAmount, NBA.SUMLGL},
};
// Columns of the lower list, read from the NZELVO record buffer under the prefix NPL.
const BrowseColumn kLineColumns[] = {
    {"Объект", "@s20", NPL.MESTO},     {"Дни", kCount, NPL.DNI},
    {"Часы", kCount, NPL.CASY},        {"Сумма начислений", kAmount, NPL.SUMM},
    {"Сумма по сдельной", kAmount, NPL.SUMTARS}, {"Больничные", kAmount, NPL.BOLNICA},
    {"Премия", kAmount, NPL.PREMIJ},   {"Мат. помощь", kAmount, NPL.POMOSCH},
    {"Выдано из кассы", kAmount, NPL.AVANS},
};

class NbasaBrowse final : public WindowProcedure {
 public:
  NbasaBrowse() : WindowProcedure("Nbasa", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    nbasa_ = RelationsOf("NBASA");
    nzelvo_ = RelationsOf("NZELVO");
    months_ = TableView(kNbasaTable, "Nbasa");
    lines_ = TableView(kNzelvoTable, "NbasaLines");
    // PayValues holds the employee set by ChooseTheEmployee. The three name parts are clipped and
    // joined by single spaces, with a trailing space kept.
    RecordBuffer& pay = PayValues();
    (void)BRW.FAML.Set(values_, PAY.FAMG.Clipped(pay) + " " + PAY.NOMG.Clipped(pay) + " " +
                                    PAY.PERG.Clipped(pay) + " ");

    WindowDefinition w("Nbasa", Cp1251Literal("Расчет зарплаты"));
    Shown(w, "Сотрудник:", FieldBinding("FAML", values_, BRW.FAML), "@s60");
    monthList_ = w.List("list", ListColumns(kMonthColumns), 6);
    select_ = w.Button(Cp1251Literal("&Выбрать"));
    insert_ = w.Button(Cp1251Literal("&Добавить"));
    change_ = w.Button(Cp1251Literal("&Изменить"));
    delete_ = w.Button(Cp1251Literal("&Удалить"));
    lineList_ = w.List("lines", ListColumns(kLineColumns), 4);
    w.BeginGroup(Cp1251Literal("Выбранный месяц"));
    Shown(w, "С начала года:", FieldBinding("FBC", values_, BRW.FBC), "@n-_14.2b");
    Shown(w, "Всего вычетов:", FieldBinding("VYCHETYL", values_, BRW.VYCHETYL), "@n-_12.2b");
    Shown(w, "К выдаче:", FieldBinding("KVYDACHEL", values_, BRW.KVYDACHEL), "@n-_12.2b");
    Shown(w, "Долг:", FieldBinding("DOLGL", values_, BRW.DOLGL), "@n-_12.2b");
    w.End();
    // Closing the window answers kCancelled.
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
    UseTable(*nbasa_);
    UseTable(*nzelvo_);
    return w;
  }

  Level WindowOpened() override {
    months_browse_.InitBrowse(monthList_, *months_, *this, *nbasa_);
    (void)months_browse_.AddSortOrder(nullptr, 1);
    // Restricts the month list to records whose NBA:num equals numg.
    months_browse_.SetStandardFilter("(NBA:num=numg)");
    const std::span<const BrowseColumn> months(kMonthColumns);
    // With kWithheldColumn 4, entries 0 to 2 become columns 1 to 3 from the NBASA buffer. vychetyl
    // becomes column 4 from values_. Entries from index 4 onward continue at column 5, so the
    // computed column sits among the table's columns without shifting them.
    AddColumnFields(months_browse_, months.first(kWithheldColumn - 1), nbasa_->Me().Buffer(), "NBA");
    months_browse_.AddField(kWithheldColumn, values_, BRW.vychetyl, "vychetyl");
    AddColumnFields(months_browse_, months.subspan(kWithheldColumn), nbasa_->Me().Buffer(), "NBA", kWithheldColumn + 1);
    months_browse_.selectControl = select_;
    months_browse_.hideSelect = true;
    months_browse_.insertControl = insert_;
    months_browse_.changeControl = change_;
    months_browse_.deleteControl = delete_;
    // The sums are taken again as the form opens: those of the last refill
    // stop before the month selected then, which need not be the one changed.
    months_browse_.askProcedure = AddUpdateForm([this] {
      const PayGlobals globals = PayGlobals::Program();
      // PendingRequest is read inside the callback, so it must still hold the browse's request
      // when the form is asked for. Any request other than Insert, a view included, is copied as a
      // change.
      totals_ = YearToDate(globals, StoredRecords(kNbasaTable));
      (void)CopyYearToDate(globals, totals_,
                           PendingRequest == RecordAction::Insert ? PayRecordOpening::Insert
                                                                  : PayRecordOpening::Change);
      // NbasaUp is called after the copy, so the form starts from the values just set.
      NbasaUp();
    });
    // A refill can follow an insert, change or delete, so the year's sums are rebuilt from every
    // stored record.
    months_browse_.refilled = [this] {
      totals_ = YearToDate(PayGlobals::Program(), StoredRecords(kNbasaTable));
      incomeTo_.reset();  // the records may have changed
    };
    // Runs as each row is read, so column 4 shows that row's own withheld total rather than the
    // selection's.
    months_browse_.rowRead = [this] { (void)BRW.vychetyl.Set(values_, Withheld(nbasa_->Me().Buffer())); };
    months_browse_.eventTaken = [this] { FollowSelectedMonth(); };

    lines_browse_.InitBrowse(lineList_, *lines_, *this, *nzelvo_);
    (void)lines_browse_.AddSortOrder(nullptr, 1);
    lines_browse_.AddRangeLimit(*nbasa_, *nzelvo_);
    AddColumnFields(lines_browse_, kLineColumns, nzelvo_->Me().Buffer(), "NPL");
    return LevelOk;
  }

 private:
  // The selected month becomes the one the year's sums stop before, and its
  // totals are shown.
  void FollowSelectedMonth() {
    const PayGlobals globals = PayGlobals::Program();
    const RecordBuffer& month = nbasa_->Me().Buffer();
    const DayNumber selected = NBA.DATA.Get(month);
    (void)VAR.datN.Set(globals.variables, selected);
    // Every event of the window comes here: the table is read again only for
    // another month, or after a refill.
    if (incomeTo_ != selected) {
      bool read = true;
      (void)BRW.FBC.Set(values_, IncomeToDate(globals, StoredRecords(kNbasaTable), read));
      // Example: selecting March sums the table once, and moving to April sums it again. Going
      // back to March sums it a third time, since only the last month is remembered.
      incomeTo_ = selected;
    }
    const Decimal withheld = Withheld(month);
    // Settle takes the month's accrued sum and the withheld total and yields toPay and debt, which
    // the group shows as К выдаче and Долг.
    const Settlement settlement = Settle(NBA.SUMM.Get(month), withheld);
    (void)BRW.VYCHETYL.Set(values_, withheld);
    (void)BRW.KVYDACHEL.Set(values_, settlement.toPay);
    (void)BRW.DOLGL.Set(values_, settlement.debt);
    // Redraws so the read-only entries show the values just set.
    window().Display();
  }

  // Adds an entry flagged readOnly and skip, for display only. The prompt is converted with
  // Cp1251Literal like every other caption.
  static void Shown(WindowDefinition& w, const char* prompt, FieldBinding value, const char* picture) {
    const ControlId entry = w.Entry(Cp1251Literal(prompt), std::move(value), picture);
    w[entry].readOnly = true;
    w[entry].skip = true;
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  ProgramVariableScope variables_;
  RecordBuffer values_{kPayBrowseValuesFields};
  RelationSet* nbasa_ = nullptr;
  RelationSet* nzelvo_ = nullptr;
  std::unique_ptr<View> months_, lines_;
  WatchedList months_browse_;
  BrowseList lines_browse_;
  // Year-to-date sums from the last refill. The add and change path recomputes its own copy before
  // using it.
  YearToDateTotals totals_;
  std::optional<DayNumber> incomeTo_;  // the month FBC was summed up to
  ControlId monthList_ = 0, lineList_ = 0, select_ = 0, insert_ = 0, change_ = 0, delete_ = 0;
};

// The employee whose pay is shown: chosen in the picker, which counts the
// dependants; the employee's data become the pay values.
bool ChooseTheEmployee() {
  // The picker runs with a Select request, and only kCompleted in LastResponse counts as a choice.
  PendingRequest = RecordAction::Select;
  SotrudnikSel();
  const bool chosen = LastResponse == kCompleted;
  // Reset so that code run later does not read this picker's answer.
  LastResponse = kCancelled;
  (void)ChooseEmployee(PayGlobals::Program(), chosen ? &ManagerOf("BASA")->Buffer() : nullptr, TODAY());
  return chosen;
}

}  // namespace

void Nbasa() {
  // Without a chosen employee the browse is never built.
  if (ChooseTheEmployee()) (void)NbasaBrowse().RunWindow();
}

}  // namespace zelvo
