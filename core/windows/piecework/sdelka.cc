/*
 * Runs the piecework browse over SDELKA. DefineWindow binds the table's relations and view and
 * lays out the list and its buttons; WindowOpened asks the working date with DatSel, then ties the
 * list to the date-and-object key, the filter on that date and the job form. Every list event and
 * every form request copy the highlighted job's date and object into datN and MESTOG, the shared
 * values that the form's transfer and removal read. A delete request deletes the job only after
 * DeleteJobPayLines succeeded for that date and object.
 */
#include "core/windows/piecework/sdelka.h"

#include <memory>
#include <string>

#include "core/dictionary_setup.h"
#include "core/pay_values.h"
#include "core/program_variable_scope.h"
#include "core/report_procedures.h"
#include "core/startup/program_objects.h"
#include "core/tables/sdelka.h"
#include "core/windows/month_pay/dat_sel.h"
#include "core/windows/piecework/job_pay_lines.h"
#include "core/windows/piecework/sdelka_up.h"
#include "core/windows/watched_list.h"
#include "core/windows/browse_columns.h"
#include "core/windows/report_buttons.h"
#include "core/windows/table_view.h"
#include "framework/window/window_procedure.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

constexpr std::size_t kDateObjectKey = 1;  // SDE:MES_KEY

// AddColumnFields binds each column to its SDE field in the jobs' record buffer, so the list shows
// what that buffer reads.
const BrowseColumn kColumns[] = {
    {"Дата", "@d6.", SDE.DATA},
    {"Объект", "@s20", SDE.MESTO},
    {"Общая сумма", "@n_10.2b", SDE.SUMMA},
    {"Проводка", "@s3", SDE.P},
};

class SdelkaBrowse final : public WindowProcedure {
 public:
  SdelkaBrowse() : WindowProcedure("Sdelka", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    jobs_ = RelationsOf("SDELKA");
    view_ = TableView(kSdelkaTable, "Sdelka");
    WindowDefinition w("Sdelka", Cp1251Literal("Расчеты по сдельной работе"));
    list_ = w.List("list", ListColumns(kColumns), 10);
    select_ = w.Button(Cp1251Literal("&Выбрать"));
    insert_ = w.Button(Cp1251Literal("&Добавить"));
    change_ = w.Button(Cp1251Literal("&Изменить"));
    delete_ = w.Button(Cp1251Literal("&Удалить"));
    (void)reports_.Add(w, "Отпечатать ", "SdelkaPr");
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
    UseTable(*jobs_);
    return w;
  }

  Level WindowOpened() override {
    // DatSel runs as a procedure on the shared PendingRequest and LastResponse: it opens with no
    // request, and its answer is cleared afterwards so that it is not left behind as this window's
    // response.
    PendingRequest = RecordAction::None;
    LastResponse = 0;
    DatSel();
    LastResponse = 0;

    browse_.InitBrowse(list_, *view_, *this, *jobs_);
    (void)browse_.AddSortOrder(nullptr, kDateObjectKey);
    browse_.AddLocator(std::make_unique<JumpLocator>());
    // Only the jobs whose date equals dat, the working date that DatSel has just asked for.
    browse_.SetStandardFilter("(SDE:data=dat)");
    AddColumnFields(browse_, kColumns, jobs_->Me().Buffer(), "SDE");
    browse_.selectControl = select_;
    // The select button stays hidden: this list picks nothing.
    browse_.hideSelect = true;
    browse_.insertControl = insert_;
    browse_.changeControl = change_;
    browse_.deleteControl = delete_;
    // Insert, change and delete all open the form through RunTheForm, with the request already in
    // PendingRequest.
    browse_.askProcedure = AddUpdateForm([this] { RunTheForm(); });
    // Every list event re-reads the highlighted job's date and object into the shared values.
    browse_.eventTaken = [this] { FollowHighlightedJob(); };
    return LevelOk;
  }

  Level OnAccepted(const Event& event) override {
    if (const ReportProcedureFunction report = reports_.ReportOf(event.control)) {
      UpdateComponents();
      window().Update();
      // The sheet of the highlighted job's date; with no job listed, of the
      // working date, which has none to print.
      if (browse_.currentChoice != 0) FollowHighlightedJob();
      else (void)VAR.datN.Set(ProgramVariables(), VAR.dat.Get(ProgramVariables()));
      // It is a direct call: the report runs on this window's thread, and the handler returns only
      // when it ends.
      report();
      return LevelOk;
    }
    return WindowProcedure::OnAccepted(event);
  }

 private:
  // The form for the list's request, whichever way it came (a button, a key,
  // a double click): a new job starts with no date and object to transfer; a
  // job changed, viewed or deleted is the one the list just read. A job is
  // deleted only once its pay lines are gone.
  void RunTheForm() {
    // A new job has no stored date and object yet, so the transfer keys are cleared instead of
    // being taken from the highlighted row.
    if (PendingRequest == RecordAction::Insert) {
      (void)VAR.datN.Set(ProgramVariables(), kNoDate);
      (void)PAY.MESTOG.Set(PayValues(), "");
    } else {
      FollowHighlightedJob();
    }
    // When the pay lines cannot be removed, the request is dropped and the response is cancelled,
    // so the browse does not delete the job and the form is not opened.
    if (PendingRequest == RecordAction::Delete &&
        !DeleteJobPayLines(VAR.datN.Get(ProgramVariables()), PAY.MESTOG.Get(PayValues()))) {
      PendingRequest = RecordAction::None;
      LastResponse = kCancelled;
      return;
    }
    // SdelkaUp reads the request from PendingRequest, which is still the list's own unless the
    // deletion above failed.
    SdelkaUp();
  }

  void FollowHighlightedJob() {
    // The jobs buffer holds the record that the list read last, which is the highlighted job.
    const RecordBuffer& job = jobs_->Me().Buffer();
    (void)VAR.datN.Set(ProgramVariables(), SDE.DATA.Get(job));
    (void)PAY.MESTOG.Set(PayValues(), SDE.MESTO.Get(job));
  }

  ProgramVariableScope variables_;
  // Set in DefineWindow; it is null until then.
  RelationSet* jobs_ = nullptr;
  std::unique_ptr<View> view_;
  WatchedList browse_;
  ReportButtons reports_;
  ControlId list_ = 0, select_ = 0, insert_ = 0, change_ = 0, delete_ = 0;
};

}  // namespace

void Sdelka() { (void)SdelkaBrowse().RunWindow(); }

}  // namespace zelvo
