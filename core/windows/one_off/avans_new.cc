/*
 * Implements the advance-payments browse and its per-quarter form. AvansNewWindow lists AVANSNEW
 * records: the date, then ECN, OPS, STR and NAK for each month of the quarter. Every refill totals
 * those columns over the stored table into AdvanceValues, and every list event copies the
 * highlighted record's amounts and sums there, so the report buttons read current values. Insert,
 * change and delete open AvansNewUp, whose form recomputes a month's OPS as STR plus NAK whenever
 * a part is accepted. Both the columns and the form are built by walking kMonths.
 */
#include "core/windows/one_off/avans_new.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/report_procedures.h"
#include "core/startup/program_objects.h"
#include "core/stored_records.h"
#include "core/tables/enterprise.h"
#include "core/windows/one_off/advance_values.h"
#include "core/windows/table_form.h"
#include "core/windows/watched_list.h"
#include "core/windows/report_buttons.h"
#include "core/windows/table_view.h"
#include "framework/window/window_procedure.h"
#include "runtime/cp1251.h"
#include "runtime/date_time.h"

namespace zelvo {
namespace {

constexpr const char* kAmount = "@n_10.2";

// A month of the quarter: its fields in the record and in the kept values.
struct Month {
  const char* name;
  DecimalField ecn, ops, str, nak;
  // The AdvanceValues fields that KeepTheHighlighted fills; keptStrNak receives str plus nak.
  DecimalField keptEcn, keptOps, keptStr, keptNak, keptStrNak;
};
// Index i here is month i+1 of the quarter. OnFieldEvent relies on this order, taking parts_[2i]
// and parts_[2i+1] as month i's STR and NAK.
const Month kMonths[] = {
    {"1 месяц", ABN.ECN1, ABN.OPS1, ABN.STR1, ABN.NAK1, ADV.ECN1, ADV.OPS1, ADV.STR1, ADV.NAK1, ADV.STRNAK1},
    {"2 месяц", ABN.ECN2, ABN.OPS2, ABN.STR2, ABN.NAK2, ADV.ECN2, ADV.OPS2, ADV.STR2, ADV.NAK2, ADV.STRNAK2},
    {"3 месяц", ABN.ECN3, ABN.OPS3, ABN.STR3, ABN.NAK3, ADV.ECN3, ADV.OPS3, ADV.STR3, ADV.NAK3, ADV.STRNAK3},
};

struct ReportButton {
  const char* text;
  const char* procedure;
};
// Each entry becomes a button through reports_, which maps the pressed control back to its
// procedure in OnAccepted.
const ReportButton kReports[] = {
    {"Единый соц. налог 1,2 лист", "EdSocNalQuePr"},
    {"Единый соц. налог 3 лист", "EdSocNalQuePr2"},
    {"Страховые взносы", "StrachQuePr"},
};

class AvansNewWindow final : public WindowProcedure {
 public:
  AvansNewWindow() : WindowProcedure("AvansNew", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    advances_ = RelationsOf("AVANSNEW");
    view_ = TableView(kAvansnewTable, "AvansNew");
    WindowDefinition w("AvansNew", Cp1251Literal("Расчеты по авансовым платежам"));
    // Thirteen columns: the date, then four per month. They must match, in order, the thirteen
    // fields WindowOpened adds to the browse.
    std::vector<ColumnDefinition> columns{{.header = Cp1251Literal("Дата"), .picture = "@d6."}};
    for (const Month& m : kMonths) {
      const std::string month = Cp1251Literal(m.name);
      columns.push_back({.header = month + Cp1251Literal(": ед.соц.нал."), .picture = kAmount});
      columns.push_back({.header = month + Cp1251Literal(": пенс.страх всего"), .picture = kAmount});
      columns.push_back({.header = Cp1251Literal("страх.часть"), .picture = kAmount, .stacked = true});
      columns.push_back({.header = Cp1251Literal("накоп.часть"), .picture = kAmount, .stacked = true});
    }
    list_ = w.List("list", std::move(columns), 6);
    select_ = w.Button(Cp1251Literal("&Выбрать"));
    insert_ = w.Button(Cp1251Literal("&Добавить"));
    change_ = w.Button(Cp1251Literal("&Изменить"));
    delete_ = w.Button(Cp1251Literal("&Удалить"));
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);

    RecordBuffer& kept = AdvanceValues();
    // Only an empty KV is primed, so a quarter picked earlier survives a reopening. The current
    // quarter is (month-1)/3+1: for example, month 8 gives 7/3=2, plus 1, so quarter 3.
    if (ADV.KV.Clipped(kept).empty())
      (void)ADV.KV.Set(kept, std::to_string((zelvo::Month(TODAY()) - 1) / 3 + 1));
    std::vector<WindowDefinition::Choice> quarters;
    for (const char* q : {"1", "2", "3", "4"}) quarters.push_back({q, q});
    (void)w.Radio(Cp1251Literal("Выбор квартала тек. года"), FieldBinding("KV", kept, ADV.KV), quarters);
    for (const ReportButton& r : kReports) (void)reports_.Add(w, r.text, r.procedure);
    UseTable(*advances_);
    return w;
  }

  Level WindowOpened() override {
    browse_.InitBrowse(list_, *view_, *this, *advances_);
    (void)browse_.AddSortOrder(nullptr, 1);
    browse_.AddLocator(std::make_unique<JumpLocator>());
    RecordBuffer& record = advances_->Me().Buffer();
    // The date takes column 1. ECN, OPS, STR and NAK of each month then take columns 2 to 13, in
    // the order of the column headers.
    int column = 0;
    browse_.AddField(++column, record, ABN.DATA, "ABN:DATA");
    for (const Month& m : kMonths)
      for (const DecimalField& field : {m.ecn, m.ops, m.str, m.nak})
        browse_.AddField(++column, record, field, "ABN:" + std::string(field.Name()));
    browse_.selectControl = select_;
    browse_.hideSelect = true;
    browse_.insertControl = insert_;
    browse_.changeControl = change_;
    browse_.deleteControl = delete_;
    // Insert, change and delete run AvansNewUp, which takes its request from PendingRequest.
    browse_.askProcedure = AddUpdateForm(AvansNewUp);
    browse_.refilled = [] { TotalTheColumns(); };
    browse_.eventTaken = [this] { KeepTheHighlighted(); };
    return LevelOk;
  }

  Level OnAccepted(const Event& event) override {
    // ReportOf answers null for controls that are not report buttons. The window's values are
    // updated first so the chosen KV is in place before the report, run here on this thread, reads
    // it.
    if (const ReportProcedureFunction run = reports_.ReportOf(event.control)) {
      UpdateComponents();
      window().Update();
      run();
      return LevelOk;
    }
    return WindowProcedure::OnAccepted(event);
  }

 private:
  // Reads every stored AVANSNEW record, not only the highlighted one. Each total adds all three
  // months' fields, and TSTRNAK is TSTR plus TNAK.
  static void TotalTheColumns() {
    Decimal str, nak, ecn;
    (void)StoredRecords(kAvansnewTable).ForEach([&](const RecordBuffer& record) {
      for (const Month& m : kMonths) {
        str = str + m.str.Get(record);
        nak = nak + m.nak.Get(record);
        ecn = ecn + m.ecn.Get(record);
      }
    });
    RecordBuffer& kept = AdvanceValues();
    (void)ADV.TSTR.Set(kept, str);
    (void)ADV.TNAK.Set(kept, nak);
    (void)ADV.TSTRNAK.Set(kept, str + nak);
    (void)ADV.TECN.Set(kept, ecn);
  }

  // Reads the relation's current buffer, which holds the highlighted record. For example, STR1 100
  // and NAK1 50 give STRNAK1 150; SSTR, SNAK and SECN add all three months.
  void KeepTheHighlighted() {
    const RecordBuffer& record = advances_->Me().Buffer();
    RecordBuffer& kept = AdvanceValues();
    Decimal str, nak, ecn;
    for (const Month& m : kMonths) {
      (void)m.keptEcn.Set(kept, m.ecn.Get(record));
      (void)m.keptOps.Set(kept, m.ops.Get(record));
      (void)m.keptStr.Set(kept, m.str.Get(record));
      (void)m.keptNak.Set(kept, m.nak.Get(record));
      (void)m.keptStrNak.Set(kept, m.str.Get(record) + m.nak.Get(record));
      str = str + m.str.Get(record);
      nak = nak + m.nak.Get(record);
      ecn = ecn + m.ecn.Get(record);
    }
    (void)ADV.SSTR.Set(kept, str);
    (void)ADV.SNAK.Set(kept, nak);
    (void)ADV.SSTRNAK.Set(kept, str + nak);
    (void)ADV.SECN.Set(kept, ecn);
  }

  RelationSet* advances_ = nullptr;
  std::unique_ptr<View> view_;
  WatchedList browse_;
  ControlId list_ = 0, select_ = 0, insert_ = 0, change_ = 0, delete_ = 0;
  ReportButtons reports_;
};

class AvansNewUpForm final : public TableForm {
 public:
  AvansNewUpForm() : TableForm("AvansNewUp", kAvansnewTable, "Авансовые платежи") {}

 protected:
  void DefineFields(WindowDefinition& w) override {
    deleteAction = 4;
    cancelAction = 0;
    // AddDitto lets the field be repeated from the record saved last.
    AddDitto(Entry(w, "Дата:", ABN.DATA, "@d6."), ABN.DATA);
    for (const Month& m : kMonths) {
      const ControlId group = w.BeginGroup(Cp1251Literal(m.name));
      // The first month's frame starts the row; the next two sit beside it.
      if (&m != &kMonths[0]) w[group].beside = true;
      AddDitto(Entry(w, "Единый соц. налог", m.ecn, "@n_10.2b"), m.ecn);
      // OPS is computed from its parts, so it is shown but neither typed nor reached by Tab.
      const ControlId total = Entry(w, "Обяз. пенси. страх.", m.ops, "@n_10.2b");
      w[total].readOnly = true;
      w[total].skip = true;
      // The parts are pushed STR then NAK for each month, so a part's index over 2 gives its
      // month: parts_[3] is NAK2, which maps to kMonths[1].
      parts_.push_back(Entry(w, "Страховая часть", m.str, "@n_10.2b"));
      AddDitto(parts_.back(), m.str);
      parts_.push_back(Entry(w, "Накопит. часть", m.nak, "@n_10.2b"));
      AddDitto(parts_.back(), m.nak);
      w.End();
    }
  }

  // The pension insurance of a month is the sum of its parts.
  Level OnFieldEvent(const Event& event) override {
    if (event.number != EventNumber::Accepted) return LevelOk;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (parts_[i] != event.control) continue;
      const Month& m = kMonths[i / 2];
      RecordBuffer& record = Record();
      (void)m.ops.Set(record, m.str.Get(record) + m.nak.Get(record));
      window().Display();
    }
    return LevelOk;
  }

 private:
  std::vector<ControlId> parts_;
};

}  // namespace

void AvansNew() { (void)AvansNewWindow().RunWindow(); }

void AvansNewUp() { (void)AvansNewUpForm().RunWindow(); }

}  // namespace zelvo
