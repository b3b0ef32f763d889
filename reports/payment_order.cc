/*
 * Prints a payment order on one A4 band laid out once in the constructor. The order's own values
 * sit in a single shared buffer: the number is typed in NumSel, and the date, the amount in words
 * and the purpose are filled in by PrintRecord. pfPr runs NumSel before the report, so the number
 * is set by the time the band prints. The report prints the band only for the first pay record it
 * reaches.
 */
#include "reports/payment_order.h"

#include <array>

#include "core/dictionary_setup.h"
#include "core/pay_values.h"
#include "core/program_variables.h"
#include "core/startup/program_objects.h"
#include "core/tables/nbasa.h"
#include "reports/amount_in_words.h"
#include "reports/report_procedure.h"
#include "framework/window/selection_form.h"
#include "runtime/cp1251.h"
#include "storage/declare_fields.h"

namespace zelvo {

// Values of the order that no table holds; NPP comes from NumSel or SetPaymentOrderNumber, and the
// rest are set in PrintRecord just before the band prints.
#define ZELVO_PAYMENT_ORDER_VALUES(FIELD) \
  FIELD(NPP, String(4))                   \
  FIELD(ORDERDATE, Date())                \
  FIELD(SUMMA, String(100))               \
  FIELD(NAZ, String(100))
ZELVO_DECLARE_FIELDS(PaymentOrderValues, PPO, ZELVO_PAYMENT_ORDER_VALUES);

namespace {

// The enterprise's particulars printed on the order (UTF-8 here).
struct PaymentRequisites {
  const char* payer;           // "ИНН " + INN + name
  const char* payerAccount;
  const char* payerBank;
  const char* payerBankCode;  // БИК
  const char* payerCorrespondentAccount;
  const char* payeeBank;
  const char* payeeBankCode;
  const char* payee;  // "ИНН " + INN + name
  const char* payeeAccount;
  const char* taxInspectorateCode;  // 4 digits, in the purpose
  const char* pensionFundNumber;    // 5 digits, in the purpose
};

// Written in UTF-8; each one goes through Cp1251Literal when it is drawn, either in LayOut or in
// PaymentPurpose.
constexpr PaymentRequisites kPaymentRequisites{
    .payer = "ИНН 5027011234 ООО \"Зелво\"",
    .payerAccount = "40702810400000012345",
    .payerBank = "ОАО \"Промбанк\" г. Люберцы",
    .payerBankCode = "044525123",
    .payerCorrespondentAccount = "30101810400000000123",
    .payeeBank = "ГРКЦ ГУ Банка России по Московской обл.",
    .payeeBankCode = "044583001",
    .payee = "ИНН 7703363868 УФК по МО (ОПФР по МО)",
    .payeeAccount = "40101810600000010102",
    .taxInspectorateCode = "5027",
    .pensionFundNumber = "06012",
};

// Indexed by month minus one, so month 1 gives the first name.
constexpr std::array<const char*, 12> kMonthNames{"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                                  "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};

// A function-local static, so the report, NumSel and the number accessors all share one buffer,
// created on first use; a number typed in NumSel stays there until it is cleared again.
RecordBuffer& OrderValues() {
  static RecordBuffer values(kPaymentOrderValuesFields);
  return values;
}

class PaymentOrderReport final : public ReportProcedure {
 public:
  // The detail band is 173 by 191 and is the whole form; its controls are bound once here, so
  // later changes to the buffer show up when the band prints.
  PaymentOrderReport(ErrorReporter& reporter, IniStore& settings)
      : ReportProcedure("pfPr", reporter, settings, kNbasaTable, 0, {}, kA4Portrait, {25, 25, 173, 191}),
        form_(layout.Detail(173, 191)) {
    LayOut();
  }

 protected:
  Level PrintRecord() override {
    // Every pay record would give the same order: it is printed once.
    if (printed_) return LevelOk;
    // Set before printing, so every later record returns at once.
    printed_ = true;
    // Today's date, F28 spelled out in words, and the purpose for the month in VAR.datN; the Set
    // results are discarded.
    RecordBuffer& v = OrderValues();
    (void)PPO.ORDERDATE.Set(v, TODAY());
    (void)PPO.SUMMA.Set(v, AmountInWords(PAY.F28.Get(PayValues())));
    (void)PPO.NAZ.Set(v, PaymentPurpose(VAR.datN.Get(ProgramVariables())));
    composer.PrintBand(form_);
    return LevelOk;
  }

 private:
  void LayOut();
  Band& form_;
  bool printed_ = false;
};

void PaymentOrderReport::LayOut() {
  Band& b = form_;
  const PaymentRequisites& r = kPaymentRequisites;
  RecordBuffer& v = OrderValues();
  // Converts each UTF-8 caption to CP1251 as it is placed.
  auto text = [&](double x, double y, const char* caption, ReportFont font = {}) {
    b.Text(x, y, Cp1251Literal(caption), font);
  };
  const ReportFont ten{10};

  text(11, 1, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №", {10, true});
  b.Field(63, 1, FieldBinding("NPP", v, PPO.NPP), "@s4", {10, true});
  // Centred above the rule drawn at y 6 from x 74 to x 100, under which the "Дата" caption sits.
  b.Field(78, 1, FieldBinding("dat", v, PPO.ORDERDATE), "@d6.", {}, TextAlignment::Center);
  text(109, 1, "Электронно");
  b.Box(145, 0, 17, 7);
  text(148, 2, "0401060", {9});
  b.Line(74, 6, 26, 0);
  b.Line(105, 6, 26, 0);
  text(85, 7, "Дата", {6});
  text(113, 7, "Вид платежа", {6});

  text(10, 13, "Сумма");
  text(10, 16, "прописью");
  b.Line(26, 12, 0, 13);
  // The amount in words, laid out in a box 159 wide; it shows the same F28 value that is printed
  // as a number at x 116.
  b.Field(27, 15, FieldBinding("SUMMA", v, PPO.SUMMA), "@s100", ten, TextAlignment::Left, 159, 5);

  text(10, 27, r.payer, ten);
  text(95, 26, "Сумма");
  // Read from PayValues at print time rather than from the order's own buffer.
  b.Field(116, 29, FieldBinding("F28", PayValues(), PAY.F28), "@N_8.2", {12}, TextAlignment::Right);
  text(95, 41, "Сч. №");
  text(112, 41, r.payerAccount, ten);
  text(10, 49, "Плательщик");
  text(10, 55, r.payerBank, ten);
  text(95, 54, "БИК");
  text(112, 54, r.payerBankCode, ten);
  text(95, 59, "Сч. №");
  text(112, 59, r.payerCorrespondentAccount, ten);
  text(10, 64, "Банк плательщика");
  text(10, 70, r.payeeBank, ten);
  text(96, 70, "БИК");
  text(112, 70, r.payeeBankCode, ten);
  text(95, 75, "Сч. №");
  text(10, 79, "Банк получателя");
  text(10, 85, r.payee, ten);
  text(95, 84, "Сч. №");
  text(112, 84, r.payeeAccount, ten);

  // The payment codes: captions left of the rules at x 110 and x 149.
  text(94, 100, "Вид оп.");
  text(112, 100, "01");
  text(130, 100, "Срок плат.");
  text(94, 105, "Наз.пл.");
  text(130, 105, "Очер. плат.");
  text(151, 105, "4");
  text(94, 110, "Код");
  text(130, 110, "Рез.поле ");
  text(10, 109, "Получатель");

  text(10, 116, "Назначение платежа");
  b.Field(10, 120, FieldBinding("NAZ", v, PPO.NAZ), "@s100", ten, TextAlignment::Left, 165, 5);

  text(60, 143, "Подписи");
  text(127, 143, "Отметки банка");
  text(24, 160, "М.П.");
  b.Line(55, 156, 60, 0);
  b.Line(55, 171, 60, 0);

  // The grid: rules across the whole form at y 25, 69 and 114; shorter rules bound the sum and
  // code columns; vertical rules at x 93 and x 110 run from y 25 to y 114.
  for (double y : {25, 69, 114}) b.Line(10, y, 155, 0);
  b.Line(9, 142, 155, 0);
  for (double y : {54, 84}) b.Line(10, y, 100, 0);
  for (double y : {40, 99}) b.Line(93, y, 72, 0);
  for (double y : {58, 74, 104, 109}) b.Line(93, y, 17, 0);
  for (double y : {104, 109}) b.Line(129, y, 20, 0);
  b.Line(93, 25, 0, 89);
  b.Line(110, 25, 0, 89);
  b.Line(129, 99, 0, 15);
  b.Line(149, 99, 0, 15);
}

}  // namespace

// Reads and writes the NPP of the shared buffer that the report prints.
std::string PaymentOrderNumber() { return PPO.NPP.Get(OrderValues()); }
void SetPaymentOrderNumber(std::string_view number) { (void)PPO.NPP.Set(OrderValues(), number); }

// A month outside 1..12 gives an empty name. Example: a day in March 2005 gives "Пенсионный взнос
// за март 2005 года код ГНИ …", with the inspectorate code and fund number filled in; the text is
// built in UTF-8 and converted once.
std::string PaymentPurpose(DayNumber month) {
  const int m = Month(month);
  const std::string name = m >= 1 && m <= 12 ? kMonthNames[static_cast<std::size_t>(m - 1)] : "";
  const PaymentRequisites& r = kPaymentRequisites;
  return Cp1251Literal("Пенсионный взнос за " + name + " " + std::to_string(Year(month)) + " года код ГНИ " +
                       r.taxInspectorateCode + " рег. " + r.pensionFundNumber + ", без налога (НДС).");
}

std::unique_ptr<ReportRunner> MakePaymentOrderReport() {
  return std::make_unique<PaymentOrderReport>(ProgramErrors(), ProgramSettings());
}

// Clears the number first, so the entry starts empty each time. The window's result is ignored, so
// the report that follows prints whatever number was typed.
void NumSel() {
  RecordBuffer& v = OrderValues();
  (void)PPO.NPP.Set(v, "");
  SelectionForm form("NumSel", ProgramErrors(), ProgramSettings(), "Update the mnz File", SelectionForm::OkStays);
  form.Entry(Cp1251Literal("Номер платежного поручения"), FieldBinding("NPP", v, PPO.NPP), "@s4");
  (void)form.RunWindow();
}

// NumSel comes first, so NPP is set before the report binds and prints it.
void pfPr() {
  NumSel();
  (void)MakePaymentOrderReport()->RunWindow();
}

}  // namespace zelvo
