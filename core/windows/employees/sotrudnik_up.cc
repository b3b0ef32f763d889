/*
 * Employee form over BASA, laid out in tabs. On the address tab, each of the five levels pairs its
 * name and type with a "..." that runs the level's classifier picker. A pick goes through Pick: it
 * stores the typed values into the record and runs the picker with PendingRequest Select. On
 * kCompleted, the level's take function copies the chosen row into the record and sets the codes
 * that the next picker's filter reads. Opening the form blanks the codes, and completing it
 * composes BAS:ADRESS. Selecting the section field runs the sections' list the same way.
 */
#include <array>
#include <string>
#include <vector>

#include "core/dictionary.h"
#include "core/dictionary_setup.h"
#include "core/program_variables.h"
#include "core/shipped_classifier.h"
#include "core/windows/employees/address_pickers.h"
#include "core/windows/employees/employee_address.h"
#include "core/windows/employees/sotrudnik.h"
#include "core/windows/reference/uchastok.h"
#include "core/windows/table_form.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

using Text = TextField<FieldType::String>;

// One level of the address: its name and type word in the employee record,
// the picker that fills them, and what a chosen row of the picker's table
// gives the record and the codes that narrow the next picker.
struct AddressLevel {
  // The label before the name entry.
  std::string_view prompt;  // UTF-8
  Text name, type;
  void (*picker)();
  std::string_view procedure;  // the picker's name, its "..." button's
  // Copies the chosen row of the picker's table into the employee record and the program's code
  // variables.
  void (*take)(RecordBuffer& employee);
};

// The buffer where a picker leaves its chosen row. ManagerOf must know the label, since its result
// is dereferenced directly.
RecordBuffer& Chosen(std::string_view label) { return ManagerOf(label)->Buffer(); }

// Writes a classifier code into the program variables, where the pickers' filters look it up by
// name; the result is ignored.
void SetCode(Text code, std::string_view value) { (void)code.Set(ProgramVariables(), value); }

// Every take overwrites INDEKC, so the index is always the last pick's. A region sets only kodreg;
// kodrai, kodtow and kodnas keep their values.
void TakeRegion(RecordBuffer& e) {
  const RecordBuffer& row = Chosen("K1O");
  (void)BAS.OBLAST.Set(e, K1O.NAME.Get(row));
  (void)BAS.TIPOBL.Set(e, K1O.TIP.Get(row));
  (void)BAS.INDEKC.Set(e, K1O.INDEX.Get(row));
  SetCode(VAR.kodreg, K1O.KODREG.Get(row));
}

// Sets kodreg and kodrai, the codes that k3g's region-and-district filter and k4np's district
// filter compare.
void TakeDistrict(RecordBuffer& e) {
  const RecordBuffer& row = Chosen("K2RN");
  (void)BAS.REGION.Set(e, K2RN.NAME.Get(row));
  (void)BAS.TIPREG.Set(e, K2RN.TIP.Get(row));
  (void)BAS.INDEKC.Set(e, K2RN.INDEX.Get(row));
  SetCode(VAR.kodreg, K2RN.KODREG.Get(row));
  SetCode(VAR.kodrai, K2RN.KODRAI.Get(row));
}

// Sets only kodtow, which k5ul reads when a town is filled and no settlement is.
void TakeTown(RecordBuffer& e) {
  const RecordBuffer& row = Chosen("K3G");
  (void)BAS.GOROD.Set(e, K3G.NAME.Get(row));
  (void)BAS.TIPGOR.Set(e, K3G.TIP.Get(row));
  (void)BAS.INDEKC.Set(e, K3G.INDEX.Get(row));
  SetCode(VAR.kodtow, K3G.KODTOW.Get(row));
}

// Sets only kodnas, which k5ul reads when a settlement is filled and no town is.
void TakeSettlement(RecordBuffer& e) {
  const RecordBuffer& row = Chosen("K4NP");
  (void)BAS.PUNKT.Set(e, K4NP.NAME.Get(row));
  (void)BAS.TIPNP.Set(e, K4NP.TIP.Get(row));
  (void)BAS.INDEKC.Set(e, K4NP.INDEX.Get(row));
  SetCode(VAR.kodnas, K4NP.KODNAS.Get(row));
}

// Sets no code, since no picker is narrowed by a street.
void TakeStreet(RecordBuffer& e) {
  const RecordBuffer& row = Chosen("K5UL");
  (void)BAS.ADRES.Set(e, K5UL.NAME.Get(row));
  (void)BAS.TIPUL.Set(e, K5UL.TIP.Get(row));
  (void)BAS.INDEKC.Set(e, K5UL.INDEX.Get(row));
}

// The order of the form's rows. The index n here also indexes pickers_, which is how OnFieldEvent
// finds the level of a pressed "...".
const std::array<AddressLevel, 5> kLevels{{
    {"Регион:", BAS.OBLAST, BAS.TIPOBL, k1o, "k1o", TakeRegion},
    {"Район:", BAS.REGION, BAS.TIPREG, k2r, "k2r", TakeDistrict},
    {"Город:", BAS.GOROD, BAS.TIPGOR, k3g, "k3g", TakeTown},
    {"Н.П.:", BAS.PUNKT, BAS.TIPNP, k4np, "k4np", TakeSettlement},
    {"Улица:", BAS.ADRES, BAS.TIPUL, K5ul, "K5ul", TakeStreet},
}};

// Radio options store these texts as written, not an index.
constexpr std::string_view kSexes[] = {"жен.", "муж."};
constexpr std::string_view kAlimony[] = {"0", "1", "2", "3"};
constexpr std::string_view kDependantKinds[] = {"реб", "студ", "н/р.ч/с", "нет"};

class SotrudnikUpForm final : public TableForm {
 public:
  SotrudnikUpForm() : TableForm("SotrudnikUp", kBasaTable, "Сотрудники") {}

 protected:
  // Builds the tabs. Each Begin is closed by its own End, groups before their tab and the sheet
  // last.
  void DefineFields(WindowDefinition& w) override {
    // The classifier tables are the pickers' to open: a table this form held
    // open too would be given back to it as the form had it when a picker
    // closes (framework/data/table_use_registry.h), and the row picked lost.
    MakeMissingClassifierFiles();

    w.BeginSheet("sheet");
    w.BeginTab(Cp1251Literal("&Сотрудник"));
    w.BeginGroup(Cp1251Literal("Личные данные"));
    Data(w, "№:", BAS.NUM, "@n_4b");
    Data(w, "Фамилия:", BAS.FAM, "@s20");
    Data(w, "Имя:", BAS.NOM, "@s20");
    Data(w, "Отчество:", BAS.PER, "@s20");
    Data(w, "Дата рожд.:", BAS.DATA, "@d6.");
    Choices(w, "Пол:", BAS.POL, kSexes);
    w.End();
    w.End();

    w.BeginTab(Cp1251Literal("&Работа"));
    w.BeginGroup(Cp1251Literal("Работа"));
    Data(w, "Должность:", BAS.POST, "@s20");
    // Kept so OnFieldEvent can tell a Selected event on the section field.
    uchastok_ = Data(w, "Участок:", BAS.UCHASTOK, "@s20");
    Data(w, "Оклад:", BAS.OKLAD, "@n_9`2b");
    Data(w, "Тариф:", BAS.TARIF, "@n_5`2b");
    Data(w, "К.Т.У.:", BAS.KTU, "@n4.2b");
    Data(w, "Классость %:", BAS.KLASS, "@n3b");
    Data(w, "Мойка %:", BAS.MOIKA, "@n3b");
    w.End();
    w.BeginGroup(Cp1251Literal("Дата"));
    Data(w, "приема:", BAS.DATAN, "@d6.");
    Data(w, "увольнения:", BAS.DATAK, "@d6.");
    w.End();
    w.End();

    w.BeginTab(Cp1251Literal("&Адрес"));
    w.BeginGroup(Cp1251Literal("Адрес"));
    Data(w, "Индекс:", BAS.INDEKC, "@s6");
    // Each level gets a name entry (50 characters for the region, 30 for the rest), a type entry
    // beside it, and a "..." beside that, named after the picker's procedure.
    for (std::size_t n = 0; n < kLevels.size(); ++n) {
      const AddressLevel& level = kLevels[n];
      Data(w, level.prompt, level.name, n == 0 ? "@s50" : "@s30");
      w[Data(w, "", level.type, "@s10")].beside = true;
      pickers_[n] = w.Button("...");
      w[pickers_[n]].beside = true;
      w[pickers_[n]].name = std::string(level.procedure);
      w[pickers_[n]].tip = Cp1251Literal("Выбрать из классификатора");
    }
    Data(w, "Дом:", BAS.DOM, "@s3");
    Data(w, "Корп:", BAS.KORP, "@s3");
    Data(w, "Кв.:", BAS.KV, "@s3");
    w.End();
    // These entries are bound to the same program variables by name, so a code can be seen or
    // typed here before a pick.
    w.BeginGroup(Cp1251Literal("Коды классификатора"));
    Code(w, "Код региона:", "kodreg", VAR.kodreg, "@s2");
    Code(w, "Код района:", "kodrai", VAR.kodrai, "@s3");
    Code(w, "Код города:", "kodtow", VAR.kodtow, "@s3");
    Code(w, "Код н.п.:", "kodnas", VAR.kodnas, "@s3");
    w.End();
    w.End();

    w.BeginTab(Cp1251Literal("&Документы"));
    Data(w, "Паспорт:", BAS.PASE, "@s20");
    Data(w, "Выдан:", BAS.VYDAN, "@s100");
    Data(w, "№ ст.св.ПФ:", BAS.STRAH, "@s14");
    Data(w, "ИНН:", BAS.INN, "@s12");
    Data(w, "Сумма с пред. мес.раб.:", BAS.SUMPRED, "@n_10`2b");
    w.End();

    w.BeginTab(Cp1251Literal("&Льготы"));
    w.BeginGroup(Cp1251Literal("Льготы"));
    Flag(w, "Чернобыль", BAS.H);
    Flag(w, "Афганистан", BAS.A);
    Flag(w, "Инвалид", BAS.I);
    Flag(w, "Одинокая мать", BAS.O);
    Flag(w, "Переселенец", BAS.P);
    Choices(w, "Алименты:", BAS.ALIMENT, kAlimony);
    w.End();
    w.BeginGroup(Cp1251Literal("Иждивенцы"));
    const std::array<std::pair<Text, DateField>, 5> dependants{
        {{BAS.IGD1, BAS.D1}, {BAS.IGD2, BAS.D2}, {BAS.IGD3, BAS.D3}, {BAS.IGD4, BAS.D4}, {BAS.IGD5, BAS.D5}}};
    // Each dependant gets a kind chosen from kDependantKinds and its date beside it.
    for (std::size_t n = 0; n < dependants.size(); ++n) {
      const std::string caption = "Иждивенец " + std::to_string(n + 1) + ":";
      Choices(w, caption, dependants[n].first, kDependantKinds);
      w[Data(w, "", dependants[n].second, "@d6.")].beside = true;
    }
    w.End();
    w.End();
    w.End();

    deleteAction = 4;
    cancelAction = 0;
  }

  Level OnWindowEvent(const Event& event) override {
    // The base handler runs first; only then are the codes blanked on OpenWindow.
    const Level level = TableForm::OnWindowEvent(event);
    if (event.number == EventNumber::OpenWindow) {
      // Every address pick starts from the region again.
      for (Text code : {VAR.kodreg, VAR.kodrai, VAR.kodtow, VAR.kodnas}) code.Clear(ProgramVariables());
      // Redisplays so the code entries show the blanked values.
      window().Display();
    }
    return level;
  }

  Level OnFieldEvent(const Event& event) override {
    // The nonzero check keeps control id 0 from matching before the field is defined.
    if (event.number == EventNumber::Selected && event.control == uchastok_ && uchastok_ != 0) {
      PendingRequest = RecordAction::Select;
      Uchastok();
      // Only a completed choice copies the section; on cancel the field keeps its value.
      if (LastResponse == kCompleted) (void)BAS.UCHASTOK.Set(Record(), UCH.UCHASTOK.Get(Chosen("UCHASTOK")));
      // Reset after each read, so this list's answer is not taken as a later one's.
      LastResponse = kCancelled;
      window().Display(uchastok_);
    }
    // Accepted on a "..." runs the picker of the level at the same index.
    if (event.number == EventNumber::Accepted)
      for (std::size_t n = 0; n < kLevels.size(); ++n)
        if (event.control == pickers_[n]) Pick(kLevels[n]);
    // The base handler still sees every event, handled here or not.
    return TableForm::OnFieldEvent(event);
  }

  Level OnCompleted() override {
    // Composed before the base completion stores the record. The text is already cut to 199
    // characters, and SetCut then fits it to the field.
    BAS.ADRESS.SetCut(Record(), ComposedAddress(Record()));
    return TableForm::OnCompleted();
  }

 private:
  // A field of the employee, recalled by ditto.
  ControlId Data(WindowDefinition& w, std::string_view prompt, FieldHandle field, std::string_view picture) {
    // Adds the entry, then registers its ditto recall.
    const ControlId control = Entry(w, prompt, field, picture);
    AddDitto(control, field);
    return control;
  }
  void Flag(WindowDefinition& w, std::string_view text, FieldHandle field) {
    AddDitto(w.Check(Cp1251Literal(text), Bound(field)), field);
  }
  // A radio group whose options store their own texts.
  void Choices(WindowDefinition& w, std::string_view caption, FieldHandle field,
               std::span<const std::string_view> texts) {
    std::vector<WindowDefinition::Choice> choices;
    // The first element is the text as written here; the second is its CP1251 label.
    for (std::string_view text : texts) choices.push_back({std::string(text), Cp1251Literal(text)});
    AddDitto(Radio(w, caption, field, choices), field);
  }
  // An entry of a classifier code; the pickers' filters read it.
  void Code(WindowDefinition& w, std::string_view prompt, std::string_view name, FieldHandle code,
            std::string_view picture) {
    (void)w.Entry(Cp1251Literal(prompt), FieldBinding(std::string(name), ProgramVariables(), code),
                  std::string(picture));
  }

  // The picker of `level` with the record as typed so far; a row chosen
  // fills the level's parts, the index and the codes.
  void Pick(const AddressLevel& level) {
    // Stores what is on screen into the record first, because the pickers' conditions read the
    // BASA buffer: a part typed but not yet stored would count as blank.
    window().Update();
    PendingRequest = RecordAction::Select;
    level.picker();
    // Only kCompleted takes the row. On any other answer, the record and the codes stay as they
    // were.
    if (LastResponse == kCompleted) level.take(Record());
    // Reset so the next reader of LastResponse does not see this pick's answer.
    LastResponse = kCancelled;
    window().Display();
  }

  ControlId uchastok_ = 0;
  // Indexed like kLevels; zero until DefineFields creates the buttons.
  std::array<ControlId, 5> pickers_{};
};

}  // namespace

// The RunWindow result is discarded; the form answers through LastResponse.
void SotrudnikUp() { (void)SotrudnikUpForm().RunWindow(); }

}  // namespace zelvo
