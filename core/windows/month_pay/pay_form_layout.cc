/*
 * Builds the pay form's read-only amount entries from a fixed table of framed groups. Amounts
 * walks kGroups in order and opens a frame for each group, placed to the right of the one before
 * when `beside` is set. For each value it picks the buffer named by its Source and adds a
 * read-only, Tab-skipped entry through Shown. The income-tax correction is the one typed entry; it
 * is added inside the "Налог и льготы" frame, and its ControlId is returned to the caller. Prompts
 * are written in UTF-8 and converted to CP1251 before they reach the window definition.
 */
#include "core/windows/month_pay/pay_form_layout.h"

#include <initializer_list>
#include <string>

#include "core/pay_values.h"
#include "core/tables/nbasa.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// kAmount is the default picture of a ShownValue; kCount is given explicitly to the counts of days
// and hours.
constexpr std::string_view kAmount = "@n-_12.2b";
constexpr std::string_view kCount = "@n_3b";

// The buffer a shown value binds to: Record is record_ (the NBASA record), Form is form_, and Pay
// is the buffer handed to Amounts.
enum class Source { Record, Form, Pay };

// One labelled entry of a frame: its prompt, the buffer and field it shows, and its picture, which
// is kAmount unless a row gives another.
struct ShownValue {
  const char* prompt;
  Source source;
  FieldHandle field;
  std::string_view picture = kAmount;
};

// One frame. Its values are shown in the order listed, and `beside` puts the frame to the right of
// the previous one.
struct Group {
  const char* caption;
  bool beside;
  std::initializer_list<ShownValue> values;
};

// The frames appear in this order. Amounts finds the correction's frame by comparing caption text,
// so a change to the "Налог и льготы" caption drops the correction entry and Amounts returns 0.
const Group kGroups[] = {
    {"Отработано", false,
     {{"Дни:", Source::Record, NBA.DNI, kCount},
      {"Часы:", Source::Record, NBA.CASY, kCount},
      {"Часы подростка:", Source::Record, NBA.CASYP, kCount},
      {"Часы сдельн.:", Source::Record, NBA.CASYS, kCount},
      {"Часы по средн.:", Source::Record, NBA.CASYSRED, kCount},
      {"Часы ремонта:", Source::Record, NBA.CASYR, kCount},
      {"Дни больничн.:", Source::Record, NBA.BTXT, kCount},
      {"Дни отпуска:", Source::Record, NBA.OTXT, kCount},
      {"Дни компенс.:", Source::Record, NBA.CTXT, kCount},
      {"Рабоч дни:", Source::Pay, PAY.DNR, kCount}}},
    {"Начислено", true,
     {{"Сум.по окладу:", Source::Form, FORM.SUMOKLL},
      {"Сум.по тарифу:", Source::Form, FORM.SUMTARL},
      {"Сум.по тар.подр.:", Source::Form, FORM.SUMTARPL},
      {"Сум.по тар.сдельн:", Source::Record, NBA.SUMTARS},
      {"Сум.по средн:", Source::Record, NBA.SRED},
      {"Больничные:", Source::Record, NBA.BOLNICA},
      {"Отпускные:", Source::Record, NBA.OTPUSK},
      {"Компенсация:", Source::Record, NBA.COMP},
      {"Выгода:", Source::Record, NBA.VYGODA},
      {"Мат.Пом:", Source::Record, NBA.POMOSCH},
      {"Премия:", Source::Record, NBA.PREMIJ},
      {"Премия %:", Source::Record, NBA.PREMIJPR}}},
    {"Доплаты", true,
     {{"Труд. согл.:", Source::Record, NBA.TRUD},
      {"Совмещение:", Source::Record, NBA.SOVMECH},
      {"Бригадир:", Source::Record, NBA.BRIGADA},
      {"Мойка машины:", Source::Record, NBA.MOIKA},
      {"Классность:", Source::Record, NBA.KLASS},
      {"Проч. выпл.:", Source::Record, NBA.PROCH},
      {"Возвр в кассу:", Source::Record, NBA.VOZVRAT},
      {"Ремонт:", Source::Record, NBA.REMONT},
      {"Пособие:", Source::Record, NBA.POSOBIE},
      {"Ночные:", Source::Record, NBA.NOCHNYE},
      {"Сумма начис.:", Source::Record, NBA.SUMM}}},
    {"Удержано", false,
     {{"Выдано из кассы:", Source::Record, NBA.AVANS},
      {"Подотчет:", Source::Record, NBA.PODOTCHET},
      {"Ссуда:", Source::Record, NBA.SSUDA},
      {"Прочие удерж.:", Source::Record, NBA.PROCHIE},
      {"Удерж.за матер.:", Source::Record, NBA.VYCHMATERIAL},
      {"Удерж.за товар:", Source::Record, NBA.VYCHTOVAR},
      {"Удерж.долга:", Source::Record, NBA.DOLGRETURN},
      {"Алименты:", Source::Record, NBA.ALIMENT},
      {"Налог:", Source::Record, NBA.N12},
      {"Всего вычетов:", Source::Form, FORM.VYCHETYL},
      {"К выдаче:", Source::Form, FORM.KVYDACHEL},
      {"Долг:", Source::Form, FORM.DOLGL}}},
    {"Налог и льготы", true,
     {{"Сумма в фонд ЗП:", Source::Record, NBA.FOND},
      {"В фонд ЗП с н.г.:", Source::Record, NBA.SUMNG},
      {"Фонд до месяца:", Source::Pay, PAY.F},
      {"Мат.пом. с н.г.:", Source::Pay, PAY.POMOSCHG},
      {"Облагаемая МП:", Source::Form, FORM.OMPL},
      {"К-во льгот иждив.:", Source::Record, NBA.KLG, kCount},
      {"Сумма льгот иждив.:", Source::Record, NBA.SUMLG},
      {"Сумма льгот личн.:", Source::Record, NBA.SUMLGL},
      {"Доход с пред. места:", Source::Pay, PAY.SPR},
      {"Налог n28:", Source::Pay, PAY.F28}}},
    {"Константы", true,
     {{"Предел льгот:", Source::Pay, PAY.G3},
      {"Необлаг. мат.пом.:", Source::Pay, PAY.G4},
      {"Необлаг. подарок:", Source::Pay, PAY.G5},
      {"Льгота Афганистан:", Source::Pay, PAY.G6},
      {"Льгота Чернобыль:", Source::Pay, PAY.G7},
      {"Имущественный вычет:", Source::Pay, PAY.G8},
      {"Льгота инвалида:", Source::Pay, PAY.G9},
      {"Льгота переселенца:", Source::Pay, PAY.G0}}},
};

}  // namespace

// The prompt is converted to CP1251. The entry is then marked readOnly and skip, so it is shown
// but never typed and Tab passes over it. The id is returned so a caller can adjust the control
// further.
ControlId PayFormLayout::Shown(std::string_view prompt, FieldBinding value, std::string_view picture) {
  const ControlId entry = w_.Entry(Cp1251Literal(prompt), std::move(value), std::string(picture));
  w_[entry].readOnly = true;
  w_[entry].skip = true;
  return entry;
}

ControlId PayFormLayout::Amounts(RecordBuffer& pay) {
  // Stays 0 and is returned as-is when no frame carries the tax caption.
  ControlId correction = 0;
  for (const Group& group : kGroups) {
    const ControlId box = w_.BeginGroup(Cp1251Literal(group.caption));
    w_[box].beside = group.beside;
    for (const ShownValue& v : group.values) {
      // Any source other than Record or Form falls through to the pay buffer.
      RecordBuffer& source = v.source == Source::Record ? record_ : v.source == Source::Form ? form_ : pay;
      // Record fields bind under an "NBA:" prefix before the field's name; form and pay fields
      // bind under the bare name.
      const std::string name = (v.source == Source::Record ? "NBA:" : "") + std::string(v.field.Name());
      (void)Shown(v.prompt, FieldBinding(name, source, v.field), v.picture);
    }
    // The correction goes after the frame's listed values and before End closes it. It is bound to
    // REG13 of form_ and is not made read-only.
    if (group.caption == std::string_view("Налог и льготы"))
      correction = w_.Entry(Cp1251Literal("Коррек.ПХН:"), FieldBinding("REG13", form_, FORM.REG13),
                            std::string(kAmount));
    // Each BeginGroup needs its End, or the next frame would nest inside this one.
    w_.End();
  }
  return correction;
}

}  // namespace zelvo
