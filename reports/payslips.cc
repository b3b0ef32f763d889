/*
 * Prints a payslip band for each pay record of the month of dat, in surname-key order, or only for
 * the records numbered num1..num4 when Chosen is selected. The band's pay fields are bound to the
 * pay table's current record. Its own SLIP fields are recomputed into values_ by PrintRecord for
 * each record just before the band prints: the name from the employee register, the sums by basis,
 * the premium percent, the deductions and the settlement. RaschSelPr runs NumRasSel first so the
 * four numbers in the filter are set.
 */
#include "reports/payslips.h"

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/pay_calculation.h"
#include "core/pay_values.h"
#include "core/program_variables.h"
#include "core/tables/basa.h"
#include "core/tables/nbasa.h"
#include "reports/fitted_number.h"
#include "reports/report_procedure.h"
#include "framework/window/selection_form.h"
#include "runtime/cp1251.h"
#include "storage/declare_fields.h"

namespace zelvo {

// What a payslip computes for its record.
#define ZELVO_PAYSLIP_VALUES(FIELD) \
  FIELD(FAML, String(30))           \
  FIELD(SUMOKLL, Decimal(7, 2))     \
  FIELD(SUMTARL, Decimal(7, 2))     \
  FIELD(SUMTARPL, Decimal(7, 2))    \
  FIELD(PRPRL, Decimal(5, 1))       \
  FIELD(VYCHETYL, Decimal(7, 2))    \
  FIELD(KVYDACHEL, Decimal(7, 2))   \
  FIELD(DOLGL, Decimal(7, 2))
// The per-record values the slip derives rather than reads, each held in values_.
ZELVO_DECLARE_FIELDS(PayslipValues, SLIP, ZELVO_PAYSLIP_VALUES);

namespace {

constexpr const char* kMonthFilter = "year(NBA:data)=year(dat) and month(NBA:data)=month(dat)";
// Also limited to four numbers that the user types into the program variables in NumRasSel.
constexpr const char* kChosenFilter =
    "year(NBA:data)=year(dat) and month(NBA:data)=month(dat) and "
    "(NBA:num=num1 or NBA:num=num2 or NBA:num=num3 or NBA:num=num4)";
// Key indices of the pay table and of the employee register, passed to the report and to
// FetchOrClear.
constexpr std::size_t kSurnameKey = 2;  // NBA:FAM_KEY
constexpr std::size_t kNumberKey = 1;   // BAS:NUM_KEY

// Trims trailing spaces; an all-blank text gives npos, plus one wraps to 0, and the whole text is
// erased, giving "".
std::string Clipped(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class PayslipReport final : public ReportProcedure {
 public:
  // The selection chooses the procedure name and the filter; the layout differs only by a few
  // small offsets when Chosen.
  PayslipReport(PayslipSelection selection, ErrorReporter& reporter, IniStore& settings)
      : ReportProcedure(selection == PayslipSelection::Month ? "RaschPr" : "RaschSelPr", reporter, settings,
                        kNbasaTable, kSurnameKey, selection == PayslipSelection::Month ? kMonthFilter : kChosenFilter,
                        kA4Portrait, {13, 10, 270, 298}),
        slip_(layout.Detail(91, 131)) {
    LayOut(selection == PayslipSelection::Chosen);
  }

 protected:
  Level PrintRecord() override;

 private:
  void LayOut(bool chosen);
  // Bound to the pay table's record buffer, so each band shows the record that is current when it
  // prints; the name gets the "NBA:" prefix.
  FieldBinding Pay(const char* name, FieldHandle field) {
    return FieldBinding(std::string("NBA:") + name, relations::NBASA->Me().file().Record(), field);
  }
  // Bound to values_, which PrintRecord fills for each record.
  FieldBinding Own(const char* name, FieldHandle field) { return FieldBinding(name, values_, field); }

  RecordBuffer values_{kPayslipValuesFields};
  Band& slip_;
};

void PayslipReport::LayOut(bool chosen) {
  Band& b = slip_;
  const ReportFont text{10};
  const ReportFont small{8};
  const auto right = TextAlignment::Right;
  // Every number goes through PlaceNumber, so a picture narrower than its field is widened
  // leftwards.
  auto label = [&](double x, double y, const char* caption, ReportFont font = {10}) {
    b.Text(x, y, Cp1251Literal(caption), font);
  };
  auto number = [&](double x, double y, FieldBinding value, const char* picture, ReportFont font = {10}) {
    PlaceNumber(b, x, y, std::move(value), picture, font);
  };
  // The frame.
  b.Line(0, 0, 0, 130);
  // A 90 by 130 frame inside the 91 by 131 band.
  b.Line(90, 0, 0, 130);
  b.Line(0, 0, 90, 0);
  b.Line(0, 130, 90, 0);

  // The top block.
  b.Field(3, 1, Pay("NUM", NBA.NUM), "@n_4b", text, right, 8);
  label(21, 1, "Лицевой счет за");
  b.Field(47, 1, Pay("DATA", NBA.DATA), "@d6.", text);
  b.Field(2, 6, Own("FAML", SLIP.FAML), "@s30", text);
  label(1, 11, "Оклад");
  number(15, 11, Pay("OKLAD", NBA.OKLAD), "@n_8.2b");
  label(36, 11, "Кол-во льгот иждивенцев");
  number(79, 11, Pay("KLG", NBA.KLG), "@n2b");
  label(1, 17, "Тариф");
  number(12, 17, Pay("TARIF", NBA.TARIF), "@n_5.2b");
  label(27, 17, "КТУ");
  number(35, 17, Pay("KTU", NBA.KTU), "@n_4.2b");
  label(47, 17, "Рабочие дни месяца");
  number(82, 17, FieldBinding("DNR", PayValues(), PAY.DNR), "@n2");
  // One line per pay basis: the sum, "за", the days or hours it was paid for, and their unit.
  struct Basis {
    double y;
    const char* caption;
    FieldBinding sum;
    const char* sumPicture;
    double sumX;
    FieldBinding count;
    const char* countPicture;
    double countX;
    const char* unit;
  };
  // Example: at y 28, "Сумма по тарифу", SUMTARL at x 43, "за" at x 62, CASY at x 68 and "часов"
  // at x 79.
  const Basis bases[] = {
      {23, "Сумма по окладу", Own("SUMOKLL", SLIP.SUMOKLL), "@n_8.2b", 41, Pay("DNI", NBA.DNI), "@n_2b", 70, "дней"},
      {28, "Сумма по тарифу", Own("SUMTARL", SLIP.SUMTARL), "@n_7.2b", 43, Pay("CASY", NBA.CASY), "@n_3b", 68,
       "часов"},
      {33, "Сумма по тарифу подрост.", Own("SUMTARPL", SLIP.SUMTARPL), "@n_7.2b", 43, Pay("CASYP", NBA.CASYP), "@n3b",
       68, "часов"},
      {38, "Сумма по тарифу сдельн.", Pay("SUMTARS", NBA.SUMTARS), "@n_7.2b", 43, Pay("CASYS", NBA.CASYS), "@n3b", 68,
       "часов"},
      {43, "Сумма по среднему", Pay("SRED", NBA.SRED), "@n_7.2b", 43, Pay("CASYSRED", NBA.CASYSRED), "@n3b", 68,
       "часов"},
  };
  for (const Basis& basis : bases) {
    label(1, basis.y, basis.caption);
    number(basis.sumX, basis.y, basis.sum, basis.sumPicture);
    label(62, basis.y, "за");
    number(basis.countX, basis.y, basis.count, basis.countPicture);
    label(79, basis.y, basis.unit);
  }

  // The accruals, left of the rule at x 43.
  b.Line(43, 49, 0, 81);
  struct Row {
    double y;
    const char* caption;
    FieldBinding value;
    const char* picture;
    double x;
  };
  // Two rows sit one unit higher on the Chosen slip; the x of each row offsets the wider pictures
  // leftwards.
  const Row accruals[] = {
      {47, "Больн.", Pay("BOLNICA", NBA.BOLNICA), "@n_9.2b", 22},
      {52, "Отпуск.", Pay("OTPUSK", NBA.OTPUSK), "@n_9.2b", 22},
      {57, "Комп.", Pay("COMP", NBA.COMP), "@n_7.2b", 26},
      {62, "Мат.выг.", Pay("VYGODA", NBA.VYGODA), "@n_7.2b", 26},
      {67, "Ремонт", Pay("REMONT", NBA.REMONT), "@n_7.2b", 26},
      {72, "Мат.пом.", Pay("POMOSCH", NBA.POMOSCH), "@n_9.2b", 22},
      {77, "Премия", Pay("PREMIJ", NBA.PREMIJ), "@n_9.2b", 22},
      {82, "Премия %", Pay("PREMIJPR", NBA.PREMIJPR), "@n_7.2b", 26},
      {87, "Тр.согл", Pay("TRUD", NBA.TRUD), "@n_9.2b", 22},
      {92, "Совмещ.", Pay("SOVMECH", NBA.SOVMECH), "@n_7.2b", 26},
      {96, "Бригад.", Pay("BRIGADA", NBA.BRIGADA), "@n_7.2b", 26},
      {101, "Возврат", Pay("VOZVRAT", NBA.VOZVRAT), "@n_9.2b", 22},
      {105, "Классн.", Pay("KLASS", NBA.KLASS), "@n_7.2b", 26},
      {chosen ? 110.0 : 111.0, "Мойка", Pay("MOIKA", NBA.MOIKA), "@n_7.2b", 26},
      {115, "Прочие", Pay("PROCH", NBA.PROCH), "@N-_10.2B", 21},
      {120, "Пособие", Pay("POSOBIE", NBA.POSOBIE), "@n_8.2b", 24},
      {chosen ? 124.0 : 125.0, "Ночные", Pay("NOCHNYE", NBA.NOCHNYE), "@n_8.2b", 24},
  };
  for (const Row& row : accruals) {
    label(2, row.y, row.caption);
    number(row.x, row.y, row.value, row.picture);
  }
  // The days and hours beside some accruals, and the premium's percent.
  number(15, 47, Pay("BTXT", NBA.BTXT), "@n3b");
  number(15, 52, Pay("OTXT", NBA.OTXT), "@n3b");
  number(15, 57, Pay("CTXT", NBA.CTXT), "@n3b");
  // Left-aligned in the small font and placed directly, not through PlaceNumber.
  b.Field(14, 67, Pay("CASYR", NBA.CASYR), "@n_3b", small, TextAlignment::Left);
  label(20, 67, "час", small);
  number(15, 82, Own("PRPRL", SLIP.PRPRL), "@n5.1b", small);

  // The totals and deductions, right of the rule.
  for (double y : {49, 60, 65, 111, 116, 122}) b.Line(43, y, 47, 0);
  // The total of deductions moves right by 2 on the Chosen slip.
  const Row deductions[] = {
      {50, "Сумма льгот ижд.", Pay("SUMLG", NBA.SUMLG), "@n_7.2b", 73},
      {55, "Сумма льгот лич.", Pay("SUMLGL", NBA.SUMLGL), "@n_7.2b", 73},
      {60, "Начислено", Pay("SUMM", NBA.SUMM), "@n_9.2b", 70},
      {65, "Налог пд 13%", Pay("N12", NBA.N12), "@n_7.2b", 73},
      {70, "Выдано из кассы", Pay("AVANS", NBA.AVANS), "@n_9.2b", 70},
      {75, "Подотчет", Pay("PODOTCHET", NBA.PODOTCHET), "@n_9.2b", 70},
      {80, "Ссуда", Pay("SSUDA", NBA.SSUDA), "@n_9.2b", 70},
      {85, "Удерж.за матер.", Pay("VYCHMATERIAL", NBA.VYCHMATERIAL), "@n_9.2b", 70},
      {90, "Удерж.за товары", Pay("VYCHTOVAR", NBA.VYCHTOVAR), "@n_9.2b", 70},
      {96, "Удерж. долга", Pay("DOLGRETURN", NBA.DOLGRETURN), "@n_9.2b", 70},
      {101, "Проч.удерж.", Pay("PROCHIE", NBA.PROCHIE), "@n-_10.2b", 69},
      {106, "Алименты", Pay("ALIMENT", NBA.ALIMENT), "@n_7.2b", 73},
      {112, "Итого вычеты", Own("VYCHETYL", SLIP.VYCHETYL), "@n_9.2b", chosen ? 72.0 : 70.0},
      {118, "К выдаче", Own("KVYDACHEL", SLIP.KVYDACHEL), "@n_8.2b", 72},
      {124, "Долг", Own("DOLGL", SLIP.DOLGL), "@n_8.2b", 72},
  };
  for (const Row& row : deductions) {
    label(44, row.y, row.caption);
    number(row.x, row.y, row.value, row.picture);
  }
}

Level PayslipReport::PrintRecord() {
  // The pay record being printed; the register's record buffer is then overwritten by the fetch by
  // number.
  const RecordBuffer& pay = relations::NBASA->Me().file().Record();
  TableManager& register_ = relations::BASA->Me();
  RecordBuffer& employee = register_.file().Record();
  RecordBuffer& v = values_;
  // Cleared so that no value from the previous record carries over.
  v.Clear();

  // The employee's name from the register; a number the register does not
  // hold prints no name rather than the name last read.
  (void)BAS.NUM.Set(employee, NBA.NUM.Get(pay));
  (void)register_.FetchOrClear(kNumberKey);
  // Example: a surname with trailing spaces, a first name and a patronymic join as "Surname First
  // Patronymic", with single spaces.
  std::string name = Clipped(BAS.FAM.Get(employee)) + " " + Clipped(BAS.NOM.Get(employee)) + " " +
                     Clipped(BAS.PER.Get(employee));
  // A register with no such number leaves only the two joining spaces, which are cleared; the name
  // is cut to the 30 characters of FAML.
  if (name.find_first_not_of(' ') == std::string::npos) name.clear();
  (void)SLIP.FAML.Set(v, name.substr(0, 30));

  // Example: a tariff of 50.00, a share of 1.20 and 10 hours give a SUMTARL of 600.00; a salary of
  // 20000 at share 1 for 11 of 22 working days gives a SUMOKLL of 10000.
  const Decimal tariff = NBA.TARIF.Get(pay), share = NBA.KTU.Get(pay);
  (void)SLIP.SUMTARL.Set(v, tariff * share * NBA.CASY.Get(pay));
  (void)SLIP.SUMTARPL.Set(v, tariff * share * NBA.CASYP.Get(pay));
  (void)SLIP.SUMOKLL.Set(v, NBA.OKLAD.Get(pay) * share * NBA.DNI.Get(pay) / Decimal(PAY.DNR.Get(PayValues())));
  // Read back from v, so the stored sums are used. Example: a premium of 60 against 600.00 and
  // 10000.00 gives 10 + 0.6 = 10.6.
  const Decimal premium = NBA.PREMIJPR.Get(pay);
  (void)SLIP.PRPRL.Set(v, premium * 100 / SLIP.SUMTARL.Get(v) + premium * 100 / SLIP.SUMOKLL.Get(v));
  (void)SLIP.VYCHETYL.Set(v, Withheld(pay));
  // Splits the accrued SUMM against the deductions into the amount to pay and the debt, which are
  // printed as "К выдаче" and "Долг".
  const Settlement settlement = Settle(NBA.SUMM.Get(pay), SLIP.VYCHETYL.Get(v));
  (void)SLIP.KVYDACHEL.Set(v, settlement.toPay);
  (void)SLIP.DOLGL.Set(v, settlement.debt);
  composer.PrintBand(slip_);
  return LevelOk;
}

}  // namespace

std::unique_ptr<ReportRunner> MakePayslipReport(PayslipSelection selection) {
  return std::make_unique<PayslipReport>(selection, ProgramErrors(), ProgramSettings());
}

void RaschPr() { (void)MakePayslipReport(PayslipSelection::Month)->RunWindow(); }

void RaschSelPr() {
  NumRasSel();  // whichever button closed it, the numbers stand
  (void)MakePayslipReport(PayslipSelection::Chosen)->RunWindow();
}

// One prompt, then four unlabelled entries writing num1..num4 into the program variables that
// kChosenFilter compares NBA:num with.
void NumRasSel() {
  RecordBuffer& variables = ProgramVariables();
  SelectionForm form("NumRasSel", ProgramErrors(), ProgramSettings(), "Update the mnz File", SelectionForm::OkCloses);
  form.Prompt(Cp1251Literal("Номера расчеток"));
  form.Entry("", FieldBinding("NUM1", variables, VAR.num1), "@n_5b");
  form.Entry("", FieldBinding("NUM2", variables, VAR.num2), "@n_5b");
  form.Entry("", FieldBinding("NUM3", variables, VAR.num3), "@n_5b");
  form.Entry("", FieldBinding("NUM4", variables, VAR.num4), "@n_5b");
  (void)form.RunWindow();
}

}  // namespace zelvo
