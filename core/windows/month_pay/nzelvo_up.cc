/*
 * Defines the line form over NZELVO that NbasaUp opens for its lines. Entry groups are built from
 * three LineEntry tables, each field bound to the line record and given a ditto. Computed sums are
 * shown from lineForm_ and from the record. The object is edited through the pay value MESTOG,
 * filled from the record on change or view and from the Obekt picker. A new line is handed to
 * PrimeNewLine, and ComputeLine runs on OK before the base class writes, refusing a line whose
 * sums do not fit.
 */
#include "core/windows/month_pay/nzelvo_up.h"

#include <string>

#include "core/dictionary_setup.h"
#include "core/pay_calculation.h"
#include "core/tables/nzelvo.h"
#include "core/tables/reference.h"
#include "core/windows/reference/obekt.h"
#include "core/windows/refusal.h"
#include "core/windows/table_form.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// A typed amount of the line and the prompt it goes by.
struct LineEntry {
  const char* prompt;
  FieldHandle field;
  const char* picture;
};

constexpr const char* kAmount = "@n-_10.2b";
constexpr const char* kCount = "@n_3b";

// Table order is layout order: each lowercase "дни:" or "часы:" entry directly follows the amount
// it counts.
const LineEntry kWorked[] = {
    {"Дни:", NPL.DNI, kCount},           {"Часы:", NPL.CASY, kCount},
    {"Часы подростка:", NPL.CASYP, kCount}, {"Отпускные:", NPL.OTPUSK, kAmount},
    {"дни:", NPL.OTXT, kCount},          {"Компенсация:", NPL.COMP, kAmount},
    {"дни:", NPL.CTXT, kCount},          {"Оплата по средн.", NPL.SRED, kAmount},
    {"часы:", NPL.CASYSRED, kCount},     {"Ремонт:", NPL.REMONT, kAmount},
    {"часы:", NPL.CASYR, kCount},        {"Больничные:", NPL.BOLNICA, kAmount},
    {"дни:", NPL.BTXT, kCount},
};
// Премия % is the only entry with a one-decimal picture, since it is a rate, not an amount.
const LineEntry kPayments[] = {
    {"Мат.выгода:", NPL.VYGODA, kAmount},      {"Пособие:", NPL.POSOBIE, kAmount},
    {"Ночные:", NPL.NOCHNYE, kAmount},         {"Премия %:", NPL.PRPR, "@n-_6.1b"},
    {"Труд.соглашен.:", NPL.TRUD, kAmount},    {"Совмещение:", NPL.SOVMECH, kAmount},
    {"Бригадирские:", NPL.BRIGADA, kAmount},   {"Возврат в кассу:", NPL.VOZVRAT, kAmount},
    {"Прочие выплаты:", NPL.PROCH, kAmount},   {"Премия:", NPL.PREMIJ, kAmount},
    {"Мат. помощь:", NPL.POMOSCH, kAmount},
};
const LineEntry kDeductions[] = {
    {"Подотчет:", NPL.PODOTCHET, kAmount},         {"Ссуда:", NPL.SSUDA, kAmount},
    {"Удерж.долга:", NPL.DOLGRETURN, kAmount},     {"Проч. удержания:", NPL.PROCHIE, kAmount},
    {"Выдано из кассы:", NPL.AVANS, kAmount},      {"Удерж.за товар:", NPL.VYCHTOVAR, kAmount},
    {"Удерж.за матер.:", NPL.VYCHMATERIAL, kAmount},
};

class NzelvoUpForm final : public TableForm {
 public:
  NzelvoUpForm() : TableForm("NzelvoUp", kNzelvoTable, "Расчет по объекту") {}

 protected:
  void DefineFields(WindowDefinition& w) override {
    cancelAction = 0;  // closing never asks
    RecordBuffer& pay = PayValues();
    object_ = w.Entry(Cp1251Literal("Объект:"), FieldBinding("MESTOG", pay, PAY.MESTOG), "@s20");
    // Focus returns here when OnCompleted refuses the line.
    firstField = object_;
    // The "..." button opens the object picker, which OnAccepted handles.
    pick_ = w.Button("...");
    Shown(w, "Тариф:", FieldBinding("TARIFG", pay, PAY.TARIFG), "@n_8.2b");
    Shown(w, "Оклад:", FieldBinding("OKLADG", pay, PAY.OKLADG), "@n_8.2b");

    Group(w, "Отработано", kWorked, false);
    Group(w, "Выплаты", kPayments, true);
    Group(w, "Удержания", kDeductions, true);

    w.BeginGroup(Cp1251Literal("Начислено"));
    Shown(w, "Сум.по тарифу:", FieldBinding("SUMTARL", lineForm_, LINE.SUMTARL), kAmount);
    Shown(w, "Сум.по тар.подр.:", FieldBinding("SUMTARPL", lineForm_, LINE.SUMTARPL), kAmount);
    Shown(w, "Сумма по сдельной:", Bound(NPL.SUMTARS), kAmount);
    Shown(w, "Сум.по окладу:", FieldBinding("SUMOKLL", lineForm_, LINE.SUMOKLL), kAmount);
    Shown(w, "Мойка машины:", Bound(NPL.MOIKA), kAmount);
    Shown(w, "Классность:", Bound(NPL.KLASS), kAmount);
    Shown(w, "Премия из %:", Bound(NPL.PREMIJPR), kAmount);
    Shown(w, "Сумма начислений:", Bound(NPL.SUMM), kAmount);
    w.End();
  }

  // Hands each new record to PrimeNewLine when the framework primes it.
  void PrimeHook() override { (void)PrimeNewLine(PayGlobals::Program(), Record()); }

  // A line changed or viewed shows its own object.
  Level WindowOpened() override {
    // A new line keeps whatever MESTOG already holds.
    if (request == RecordAction::Insert) return LevelOk;
    (void)PAY.MESTOG.Set(PayValues(), NPL.MESTO.Get(Record()));
    window().Display(object_);
    return LevelOk;
  }

  Level OnAccepted(const Event& event) override {
    if (event.control == pick_) {
      // Update is called before the picker runs and Display after it, so the object chosen appears
      // in the form.
      window().Update();
      PendingRequest = RecordAction::Select;
      Obekt();
      // Only a completed pick changes MESTOG; LastResponse is reset either way.
      if (LastResponse == kCompleted)
        (void)PAY.MESTOG.Set(PayValues(), OBE.OBEKT.Get(ManagerOf("OBEKT")->Buffer()));
      LastResponse = kCancelled;
      window().Display();
      return LevelOk;
    }
    return TableForm::OnAccepted(event);
  }

  // The line as the user completed it is computed before the framework writes it.
  Level OnCompleted() override {
    if (request == RecordAction::Insert || request == RecordAction::Change) {
      const PayResult result = ComputeLine(PayGlobals::Program(), lineForm_, Record());
      // Display follows the computation, so the computed sums are shown even when the line is
      // refused.
      window().Display();
      if (!result.Ok()) {
        RefuseAction(window(), "Сумма по строке не помещается в поле: " + result.Names(), firstField);
        return LevelNotify;
      }
    }
    return TableForm::OnCompleted();
  }

 private:
  void Shown(WindowDefinition& w, const char* prompt, FieldBinding value, const char* picture) {
    const ControlId entry = w.Entry(Cp1251Literal(prompt), std::move(value), picture);
    w[entry].readOnly = true;
    w[entry].skip = true;
  }

  // beside is false for Отработано only and true for the other two groups.
  template <std::size_t N>
  void Group(WindowDefinition& w, const char* caption, const LineEntry (&entries)[N], bool beside) {
    const ControlId box = w.BeginGroup(Cp1251Literal(caption));
    w[box].beside = beside;
    // Each entry gets a ditto for its own field.
    for (const LineEntry& e : entries) AddDitto(Entry(w, e.prompt, e.field, e.picture), e.field);
    w.End();
  }

  RecordBuffer lineForm_{kPayLineFormFields};
  ControlId object_ = 0, pick_ = 0;
};

}  // namespace

void NzelvoUp() { (void)NzelvoUpForm().RunWindow(); }

}  // namespace zelvo
