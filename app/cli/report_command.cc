/*
 * Runs one report from the command line without a visible window and sends its pages to a PDF
 * file, a text listing or the printer. RunReport either lists the catalogue or hands the options
 * to ReportRun. ReportRun::Run checks the options, sets up the program objects, then stores the
 * --set values: some go into program or pay variables and the rest wait for the report's dialog.
 * Produce then runs the report in a headless session while the driver loop answers message boxes
 * and fills the dialog once. Exit status is 0 on success, 1 for No Records and 2 for any failure
 * reported through Fail.
 */
#include "app/cli/report_command.h"

#include <strings.h>

#include <iostream>
#include <memory>
#include <optional>

#include "app/cli/record_json.h"
#include "core/month_taxes.h"
#include "core/pay_values.h"
#include "core/program_variables.h"
#include "core/startup/program_objects.h"
#include "platform/headless/headless_session.h"
#include "platform/page_output.h"
#include "reports/report_catalogue.h"
#include "runtime/date_time.h"

namespace zelvo {
namespace {

// The one time limit used for every idle wait, both in the session loop of Produce and in Idle
// while answering the dialog.
constexpr double kWaitSeconds = 60;

bool SameName(std::string_view a, std::string_view b) {
  // Compares two names without regard to case; the length check comes first because string_views
  // need not end in a null, so strncasecmp is bounded by the size. For example "dnr" matches
  // "DNR", but "DN" does not.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// --today: the program's date, the time of day still the system's.
class TodayClock final : public Clock {
 public:
  explicit TodayClock(DayNumber today) : today_(today) {}
  // Keeps the system's time of day and replaces only the year, month and day with those of the
  // given day.
  LocalDateTime Now() const override {
    LocalDateTime now = SystemClock().Now();
    now.year = Year(today_);
    now.month = Month(today_);
    now.day = Day(today_);
    return now;
  }

 private:
  DayNumber today_;
};

// The reporter's message boxes, shown by the window runtime the report runs on.
class RuntimeBox final : public MessageBox {
 public:
  unsigned Show(const MessageBoxRequest& request) override { return TheWindowRuntime().Show(request); }
};

// A value given with --set: where it goes, or the dialog entry it answers.
struct Setting {
  std::string name;
  std::string value;
  bool dialog = false;
};

// The field called `name` in `record`'s layout, nullptr for none.
const FieldDeclaration* FieldNamed(const RecordBuffer& record, std::string_view name) {
  for (const FieldDeclaration& field : record.Layout())
    if (SameName(field.name, name)) return &field;
  return nullptr;
}

// The command, with the program set up around it.
class ReportRun {
 public:
  ReportRun(const ReportOptions& options, std::ostream& errors) : options_(options), errors_(errors) {}

  int Run() {
    entry_ = FindReport(options_.name);
    if (entry_ == nullptr) return Fail("no report is called \"" + options_.name + "\" (zelvo report --list)");
    // Exactly one output must be named: --pdf a.pdf with --print counts 2 and is refused.
    const int outputs = (options_.pdf.empty() ? 0 : 1) + (options_.text.empty() ? 0 : 1) + (options_.print ? 1 : 0);
    if (outputs != 1) return Fail("give exactly one of --pdf FILE, --text FILE, --print");
    std::optional<TodayClock> clock;
    if (!options_.today.empty()) {
      // A scratch record with the program variables' layout lets --today be read by the same rules
      // as the "dat" field; a FieldFromJson result that tests true is a failure.
      RecordBuffer day(kProgramVariablesFields);
      if (FieldFromJson(Json(options_.today), *FieldNamed(day, "dat"), day, "--today"))
        return Fail("--today: \"" + options_.today + "\" is not a date YYYY-MM-DD");
      clock.emplace(VAR.dat.Get(day));
    }
    // The program's objects first: they start the variables cleared.
    ProgramObjects objects(box_);
    // The settings are stored only after the objects exist, so the clearing does not erase them. A
    // failure here returns before any clock is installed.
    if (int status = ReadSettings(); status != 0) return status;
    // The clock is a local of this call, so it is installed only around Produce and removed
    // afterwards; otherwise the program would keep a pointer to it after Run returns.
    if (clock) SetClock(&*clock);
    const int status = Produce();
    if (clock) SetClock(nullptr);
    return status;
  }

 private:
  // Every failure writes one line to the error stream and gives exit status 2.
  int Fail(const std::string& why) {
    errors_ << "zelvo report: " << why << "\n";
    return 2;
  }

  // Every --set checked and stored; the dialog's entries kept for the dialog.
  int ReadSettings() {
    for (const std::string& text : options_.settings) {
      const std::size_t equals = text.find('=');
      // Rejects text with no '=' and also "=5", where the name is empty; "DNR=21" splits into the
      // name DNR and the value 21.
      if (equals == std::string::npos || equals == 0) return Fail("--set " + text + ": write NAME=VALUE");
      Setting s{text.substr(0, equals), text.substr(equals + 1)};
      // A name that matches one of the report's dialog entries is kept for AnswerDialog and is not
      // written to any variable.
      for (const char* entry : entry_->dialogEntries)
        if (SameName(entry, s.name)) s.dialog = true;
      if (!s.dialog) {
        RecordBuffer* record = nullptr;
        const FieldDeclaration* field = nullptr;
        // Program variables are searched before pay values, and the first record with a field of
        // that name receives the value.
        for (RecordBuffer* candidate : {&ProgramVariables(), &PayValues()})
          if ((field = FieldNamed(*candidate, s.name)) != nullptr) {
            record = candidate;
            break;
          }
        if (field == nullptr) return Fail("--set " + s.name + ": no such variable");
        if (const JsonReadResult bad = FieldFromJson(Json(s.value), *field, *record, "--set " + s.name))
          return Fail(bad->Message());
        // Stores the field's declared name so that Given can tell later which computed values were
        // supplied.
        given_.emplace_back(field->name);
      }
      settings_.push_back(std::move(s));
    }
    // Every dialog entry must appear among the settings; otherwise the run stops before the report
    // starts.
    for (const char* entry : entry_->dialogEntries) {
      bool found = false;
      for (const Setting& s : settings_) found = found || (s.dialog && SameName(s.name, entry));
      if (!found)
        return Fail(std::string("--set ") + entry + "=...: the report's dialog " + entry_->dialog +
                    " asks for it (0 or empty when unused)");
    }
    return 0;
  }

  bool Given(std::string_view name) const {
    for (const std::string& g : given_)
      if (SameName(g, name)) return true;
    return false;
  }

  // What the monthly tax browse computes from the data, unless given.
  int ComputeStartingValues() {
    // DNR is loaded unless given. When neither F28 nor F is given, the month's contributions are
    // computed; when F is given but F28 is not, ComputeContributions runs instead; when F28 is
    // given, neither runs.
    const PayGlobals globals = PayGlobals::Program();
    PayResult result;
    if (!Given("DNR")) result.Merge(LoadMonthWorkingDays(globals));
    if (!Given("F28") && !Given("F")) result.Merge(ComputeMonthContributions(globals));
    if (!Given("F28") && Given("F")) result.Merge(ComputeContributions(globals));
    // Each loop returns on its first element, so only the first unreadable table is reported, and
    // unreadable tables are checked before overflows.
    for (const std::string& table : result.unreadable) return Fail("cannot read " + table);
    for (const std::string& target : result.overflows) return Fail(target + ": the computed value does not fit");
    return 0;
  }

  // Runs the report headless, answering its dialog and its messages.
  int Produce() {
    SharedPages pages;
    bool noRecords = false;
    int starting = 0;
    HeadlessSession session([&] {
      WindowDefinition frame("Main", "zelvo report", WindowKind::Frame);
      std::unique_ptr<Window> main = TheWindowRuntime().Open(frame);
      if ((starting = ComputeStartingValues()) != 0) return main->Close();
      if (entry_->askDialog != nullptr) entry_->askDialog();
      std::unique_ptr<ReportRunner> report = entry_->make();
      report->sendPages = false;
      (void)report->RunWindow();
      pages = report->FinishedPages();
      noRecords = report->noRecords;
      main->Close();
    });
    std::vector<std::string> messages;
    // A report without a dialog counts as already answered, so any stop that is not a message ends
    // the run as waiting for input.
    bool dialogAnswered = entry_->askDialog == nullptr;
    HeadlessDriver& driver = session.driver();
    while (!driver.Ended()) {
      std::string busy;
      // When nothing goes idle within the time limit, the session is ended and the error names
      // what was still busy.
      if (!session.WaitIdle(kWaitSeconds, &busy)) {
        driver.Quit();
        (void)session.Finish();
        return Fail("the report did not finish: " + busy);
      }
      if (driver.Ended()) break;
      // Each message box is answered with its first button, or "Ok" when it lists none; its text
      // is kept to explain a run that produces no pages.
      if (const std::optional<MessageView> message = driver.Message()) {
        messages.push_back(message->text);
        (void)driver.Answer(message->buttons.empty() ? "Ok" : message->buttons.front());
        continue;
      }
      // The first idle stop with no message showing is taken to be the report's dialog, and it is
      // answered only once.
      if (!dialogAnswered) {
        dialogAnswered = true;
        if (std::string why = AnswerDialog(driver); !why.empty()) {
          driver.Quit();
          (void)session.Finish();
          return Fail(why);
        }
        continue;
      }
      driver.Quit();
      (void)session.Finish();
      return Fail("the report waits for input it was not given");
    }
    (void)session.Finish();
    if (starting != 0) return starting;

    // Without pages, a report that found no records exits 1 and shows its first message; any other
    // empty run fails with exit 2.
    if (!pages) {
      if (noRecords) {
        errors_ << "zelvo report: No Records" << (messages.empty() ? "" : ": " + messages.front()) << "\n";
        return 1;
      }
      return Fail(messages.empty() ? "the report printed nothing" : messages.front());
    }
    std::string why;
    if (options_.print) {
      PageOutput* output = InstalledPageOutput();
      why = output != nullptr ? output->Print(*pages) : "no printer can be reached from here";
    } else {
      // Run has already checked that only one output was named, so an empty pdf path means the
      // text listing.
      why = SavePages(*pages, options_.pdf.empty() ? options_.text : options_.pdf);
    }
    return why.empty() ? 0 : Fail(why);
  }

  // Types each given value into the dialog's entry of that name, then OK, and
  // closes the dialog when its OK leaves it open.
  std::string AnswerDialog(HeadlessDriver& driver) {
    // Only the window whose procedure is the report's dialog is answered. When several entries
    // share a name, the last one found receives the typed value.
    for (const WindowView& window : driver.Windows()) {
      if (window.procedure != entry_->dialog) continue;
      for (const Setting& s : settings_) {
        if (!s.dialog) continue;
        const ControlView* entry = nullptr;
        for (const ControlView& c : window.controls)
          if (c.kind == ControlKind::Entry && SameName(c.name, s.name)) entry = &c;
        if (entry == nullptr) return "--set " + s.name + ": the dialog has no such entry";
        if (std::string why = driver.Type(window.handle, entry->id, s.value); !why.empty())
          return "--set " + s.name + ": " + why;
      }
      std::string why;
      // After typing, the windows are read again so that an entry the dialog rewrote or rejected
      // can be caught by SameValue.
      if (!Idle(driver)) return "the dialog does not answer";
      for (const WindowView& typed : driver.Windows())
        if (typed.handle == window.handle)
          for (const Setting& s : settings_)
            for (const ControlView& c : typed.controls)
              if (s.dialog && c.kind == ControlKind::Entry && SameName(c.name, s.name) &&
                  !SameValue(c.value, s.value))
                return "--set " + s.name + ": \"" + s.value + "\" is refused by the dialog";
      // Every button with no role that shows "OK" is pressed, and why keeps the result of the last
      // press.
      for (const ControlView& c : window.controls)
        if (c.kind == ControlKind::Button && c.role == ButtonRole::None && c.shown == "OK")
          why = driver.Press(window.handle, c.id);
      if (!why.empty()) return why;
      if (!Idle(driver)) return "the dialog does not answer";
      // When the dialog is still open after OK, its Cancel button is pressed and the result of
      // that press is returned.
      for (const WindowView& still : driver.Windows())
        if (still.handle == window.handle)
          for (const ControlView& c : still.controls)
            if (c.kind == ControlKind::Button && c.role == ButtonRole::Cancel) return driver.Press(still.handle, c.id);
      return {};
    }
    return std::string("the dialog ") + entry_->dialog + " did not open";
  }

  static bool Idle(HeadlessDriver& driver) {
    std::string busy;
    return driver.WaitIdle(kWaitSeconds, &busy);
  }

  // The value the entry holds against the one given: texts trimmed, numbers
  // by value, an empty number as 0.
  static bool SameValue(const std::string& held, const std::string& given) {
    // Trims only spaces. For an all-space text, the first erase empties it, and npos plus one
    // wraps to 0, so the second erase does nothing.
    auto trim = [](std::string t) {
      t.erase(0, t.find_first_not_of(' '));
      t.erase(t.find_last_not_of(' ') + 1);
      return t;
    };
    const std::string a = trim(held), b = trim(given);
    // An empty given value accepts an entry holding "0". Otherwise, held "21.00" against given
    // "21" passes only through the numeric comparison, because the given text contains only
    // digits, points and minus signs.
    if (a == b || (b.empty() && a == "0")) return true;
    const bool numeric = !b.empty() && b.find_first_not_of("0123456789.-") == std::string::npos;
    return numeric && !a.empty() && Decimal::Parse(a) == Decimal::Parse(b);
  }

  // A reference to the caller's options, so a ReportRun must not outlive them.
  const ReportOptions& options_;
  std::ostream& errors_;
  const ReportEntry* entry_ = nullptr;
  std::vector<Setting> settings_;
  std::vector<std::string> given_;
  // The message box handed to ProgramObjects in Run; it forwards every request to the window
  // runtime.
  RuntimeBox box_;
};

}  // namespace

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& errors) {
  // --list prints each report's name, paper and title separated by tabs and ignores every other
  // option.
  if (options.list) {
    for (const ReportEntry& entry : ReportCatalogue())
      out << entry.name << "\t" << entry.paper << "\t" << entry.title << "\n";
    return 0;
  }
  return ReportRun(options, errors).Run();
}

ReportCommand::ReportCommand(CLI::App& parent) {
  command_ = parent.add_subcommand("report", "Run a report to PDF, to its text listing or to the printer");
  command_->footer(
      "Dates are YYYY-MM-DD, amounts are written with a point; every entry of the report's dialog must be\n"
      "given (0 or empty when unused). DNR, F and F28 are computed from the data unless given.\n\n"
      "Exit status: 0 the file written or the pages printed; 1 No Records; 2 bad input or a failed run\n"
      "(one line on standard error). A run that fails writes no file.");
  command_->add_flag("--list", options_.list, "Name the reports and their paper");
  command_->add_option("NAME", options_.name, "The report procedure (RaschPr, RaschSelPr, pfPr)");
  command_->add_option("--set", options_.settings,
                       "NAME=VALUE...: a variable, or an entry of the report's dialog (repeatable)");
  command_->add_option("--today", options_.today, "The date the program takes as today (YYYY-MM-DD)");
  command_->add_option("--pdf", options_.pdf, "Write the pages as PDF");
  command_->add_option("--text", options_.text, "Write the pages' text listing");
  command_->add_flag("--print", options_.print, "Send the pages to the printer");
}

int ReportCommand::Run() const {
  // A report name is required unless --list is given; a missing name gives exit status 2 before
  // anything is set up.
  if (!options_.list && options_.name.empty()) {
    std::cerr << "zelvo report: name the report (zelvo report --list)\n";
    return 2;
  }
  return RunReport(options_, std::cout, std::cerr);
}

}  // namespace zelvo
