#include "core/windows/piecework/sdelka_up.h"

#include <array>
#include <string>

#include "core/dictionary_setup.h"
#include "core/pay_values.h"
#include "core/program_variables.h"
#include "core/surname_with_initials.h"
#include "core/tables/basa.h"
#include "core/tables/reference.h"
#include "core/tables/sdelka.h"
#include "core/windows/employees/sotrudnik.h"
#include "core/windows/piecework/job_distribution.h"
#include "core/windows/piecework/job_pay_lines.h"
#include "core/windows/reference/obekt.h"
#include "core/windows/refusal.h"
#include "core/windows/table_form.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

using Row = std::array<ControlId, kJobRows>;

class SdelkaUpForm final : public TableForm {
 public:
  SdelkaUpForm() : TableForm("SdelkaUp", kSdelkaTable, "Сдельная работа") {}

 protected:
  void DefineFields(WindowDefinition& w) override {
    deleteAction = 4;  // a delete request deletes at once
    cancelAction = 0;  // closing never asks
    date_ = w.Entry(Cp1251Literal("Дата:"), FieldBinding("dat", ProgramVariables(), VAR.dat), "@d6.");
    firstField = date_;
    object_ = w.Entry(Cp1251Literal("Объект:"), FieldBinding("MESTOG", PayValues(), PAY.MESTOG), "@s20");
    pick_ = w.Button("...");
    w[pick_].beside = true;
    amount_ = Entry(w, "Общая сумма:", SDE.SUMMA, "@n_10`2b");
    AddDitto(amount_, SDE.SUMMA);

    // The brigade: a column per value, the rows side by side.
    Column(w, "Ид.№:", SDE.NUM, "@n_4b", numbers_, false);
    Column(w, "Фамилия:", SDE.FAM, "@s20", surnames_, true);
    Column(w, "Тариф:", SDE.TARIF, "@n_5`2b", tariffs_, true);
    Column(w, "К.Т.У.:", SDE.KTU, "@n4`2b", coefficients_, true);
    Column(w, "Часы:", SDE.CASY, "@n_5b", hours_, true);
    Column(w, "Сумма:", SDE.SUMTARS, "@n_9.2b", shares_, true);
    for (const ControlId share : shares_) {
      w[share].readOnly = true;
      w[share].skip = true;
    }

    transfer_ = w.Button(Cp1251Literal("Ввести в зарплату"));
    remove_ = w.Button(Cp1251Literal("Убрать из зарплаты"));
  }

  Level WindowOpened() override {
    stored_ = Record();
    return LevelOk;
  }

  Level OnFieldEvent(const Event& event) override {
    if (event.number == EventNumber::Selected) {
      if (const int row = RowOf(surnames_, event.control)) PickWorker(static_cast<std::size_t>(row - 1));
      if (event.control == okControl) PrepareTheJob();
    }
    if (event.number == EventNumber::Accepted) {
      if (RowOf(hours_, event.control) != 0) (void)Distribute(true);
      if (event.control == amount_) (void)SDE.P.Set(Record(), Cp1251Literal("Нет"));
      if (event.control == pick_) PickObject();
      if (event.control == transfer_ || event.control == remove_) Move(event.control == transfer_);
    }
    return TableForm::OnFieldEvent(event);
  }

  // A job whose shares could not be computed is not saved.
  Level OnCompleted() override {
    if ((request == RecordAction::Insert || request == RecordAction::Change) && !Distribute(true)) return LevelNotify;
    if (request == RecordAction::Change && ChangesAnEnteredJob()) {
      RefuseAction(window(), "Сначала надо убрать данные из зарплаты", remove_);
      return LevelNotify;
    }
    return TableForm::OnCompleted();
  }

 private:
  template <class Array>
  void Column(WindowDefinition& w, const char* caption, Array field, const char* picture, Row& row, bool beside) {
    const ControlId box = w.BeginGroup(Cp1251Literal(caption));
    w[box].beside = beside;
    const std::string name = "SDE:" + std::string(field.Name());
    for (std::size_t n = 0; n < row.size(); ++n)
      row[n] = w.Entry("", FieldBinding(name + "[" + std::to_string(n + 1) + "]", Record(), field.At(n)), picture);
    w.End();
  }

  // 1-based row of `control` in `row`; 0 when it is none of them.
  static int RowOf(const Row& row, ControlId control) {
    for (std::size_t n = 0; n < row.size(); ++n)
      if (row[n] == control) return static_cast<int>(n) + 1;
    return 0;
  }

  void PickWorker(std::size_t n) {
    PendingRequest = RecordAction::Select;
    SotrudnikSel();
    if (LastResponse == kCompleted) {
      const RecordBuffer& employee = ManagerOf("BASA")->Buffer();
      RecordBuffer& job = Record();
      (void)SDE.NUM.At(n).Set(job, BAS.NUM.Get(employee));
      (void)SDE.TARIF.At(n).Set(job, BAS.TARIF.Get(employee));
      (void)SDE.KTU.At(n).Set(job, BAS.KTU.Get(employee));
      SDE.FAM.At(n).SetCut(job, SurnameWithInitials(BAS.FAM.Get(employee), BAS.NOM.Get(employee),
                                                    BAS.PER.Get(employee)));
    }
    LastResponse = kCancelled;
    window().Display();
  }

  void PickObject() {
    window().Update();
    PendingRequest = RecordAction::Select;
    Obekt();
    if (LastResponse == kCompleted) (void)PAY.MESTOG.Set(PayValues(), OBE.OBEKT.Get(ManagerOf("OBEKT")->Buffer()));
    LastResponse = kCancelled;
    window().Display();
  }

  // The shares, shown; false (and, when `tell`, a message) when a row's
  // weight does not fit.
  bool Distribute(bool tell) {
    window().Update();
    const int row = DistributeJob(Record());
    window().Display();
    if (row != 0 && tell)
      RefuseAction(window(),
                   "Строка " + std::to_string(row) + ": тариф, умноженный на К.Т.У. и часы, не меньше 100000 - сумма не распределена",
                   hours_[static_cast<std::size_t>(row - 1)]);
    return row == 0;
  }

  // The lines of an entered job are in the pay: saved with its amount
  // accepted again (marked "Нет") or with other hours, it would keep those
  // lines and the next transfer would pay it twice. "Убрать из зарплаты"
  // takes them out and saves the job as typed.
  bool ChangesAnEnteredJob() {
    const RecordBuffer& job = Record();
    if (SDE.P.Clipped(stored_) != Cp1251Literal("Да")) return false;
    bool changed = SDE.P.Clipped(job) != SDE.P.Clipped(stored_) || SDE.SUMMA.Get(job) != SDE.SUMMA.Get(stored_);
    for (std::size_t n = 0; n < hours_.size(); ++n)
      changed = changed || SDE.CASY.At(n).Get(job) != SDE.CASY.At(n).Get(stored_);
    return changed;
  }

  // "Ввод" about to be pressed: the job as it will be saved.
  void PrepareTheJob() {
    (void)Distribute(false);
    (void)SDE.DATA.Set(Record(), VAR.dat.Get(ProgramVariables()));
    (void)SDE.MESTO.Set(Record(), PAY.MESTOG.Get(PayValues()));
    window().Display();
  }

  // Into the pay or out of it; the form closes after either.
  void Move(bool intoPay) {
    window().Update();
    const DayNumber date = VAR.datN.Get(ProgramVariables());
    const std::string object = PAY.MESTOG.Get(PayValues());
    // A new job is not stored yet: there is nothing to rewrite.
    if (intoPay) (void)TransferJobsIntoPay(date, object);
    else (void)TakeJobOutOfPay(date, object, request == RecordAction::Change);
    window().Post(EventNumber::CloseWindow);
  }

  Row numbers_{}, surnames_{}, tariffs_{}, coefficients_{}, hours_{}, shares_{};
  ControlId date_ = 0, object_ = 0, pick_ = 0, amount_ = 0, transfer_ = 0, remove_ = 0;
  RecordBuffer stored_{kSdelkaTable};  // the job as it was opened
};

}  // namespace

void SdelkaUp() { (void)SdelkaUpForm().RunWindow(); }

}  // namespace zelvo
