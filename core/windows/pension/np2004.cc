/*
 * Builds the np2004 window: a list over SPISOK, the running counter and the transfer button.
 * DefineWindow checks the fund's tables first and binds SPISOK only when they are usable.
 * WindowOpened then either reports the problem or sets up the browse. Accepting the transfer
 * button runs TransferToPensionFund, passes its count to the counter, and redraws the window.
 */
#include "core/windows/pension/np2004.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/tables/pension_fund.h"
#include "core/windows/pension/fund_transfer.h"
#include "core/windows/pension/pension_fund_tables.h"
#include "core/windows/pension/running_count.h"
#include "core/windows/browse_columns.h"
#include "core/windows/table_view.h"
#include "framework/browse/browse_list.h"
#include "framework/window/window_procedure.h"
#include "runtime/cp1251.h"
#include "storage/view/view.h"

namespace zelvo {
namespace {

constexpr std::string_view kCaption = "Передача в NP2004";

// The names as wide as most are, so the thirteen columns fit the frame.
const BrowseColumn kColumns[] = {
    {"NOM", "@n_4", SPI.NOM},           {"TABNOM", "@n_4", SPI.TABNOM},     {"FAM", "@s25", SPI.FAM, 15},
    {"NAME", "@s20", SPI.NAME, 11},     {"OTC", "@s20", SPI.OTC, 14},       {"DATEROG", "@d17", SPI.DATEROG},
    {"SUMSTR", "@n10.2", SPI.SUMSTR},   {"SUMNAK", "@n10.2", SPI.SUMNAK},   {"BLM", "@n2", SPI.BLMES},
    {"BLD", "@n2", SPI.BLDEN},          {"STRAX", "@s14", SPI.STRAX},       {"INN", "@s12", SPI.INN},
    {"POL", "@s1", SPI.POL},
};

class Np2004Window final : public WindowProcedure {
 public:
  Np2004Window() : WindowProcedure("np2004", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    spisok_ = RelationsOf("SPISOK");
    view_ = TableView(kSpisokTable, "np2004");
    WindowDefinition w("np2004", Cp1251Literal(kCaption));
    list_ = w.List("list", ListColumns(kColumns), 10);
    count_.Define(w);
    transfer_ = w.Button(Cp1251Literal("Передать"));
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
    // Without the fund's tables the list stays empty: nothing of them is opened.
    problem_ = PensionFundTablesProblem();
    if (!problem_) UseTable(*spisok_);
    return w;
  }

  Level WindowOpened() override {
    if (problem_) {
      // The browse is never set up on this path, so the list stays empty while the window still
      // opens normally.
      TellPensionFundTablesProblem(*problem_, kCaption);
      return LevelOk;
    }
    browse_.InitBrowse(list_, *view_, *this, *spisok_);
    (void)browse_.AddSortOrder(nullptr, 0);
    AddColumnFields(browse_, kColumns, spisok_->Me().Buffer(), "SPI");
    return LevelOk;
  }

  Level OnAccepted(const Event& event) override {
    if (event.control != transfer_) return WindowProcedure::OnAccepted(event);
    // The counter starts from 0 so that an earlier run's total does not stay on screen while the
    // new transfer begins.
    UpdateComponents();
    count_.Show(window(), 0);
    (void)TransferToPensionFund([this](long written) { count_.Show(window(), written); });
    // ResetWindow reloads the list so the records just appended appear in it.
    ResetWindow(true);
    return LevelOk;
  }

 private:
  RelationSet* spisok_ = nullptr;
  std::unique_ptr<View> view_;
  BrowseList browse_;
  RunningCount count_;
  ControlId list_ = 0, transfer_ = 0;
  std::optional<FundTablesProblem> problem_;  // as the window opened
};

}  // namespace

void np2004() { (void)Np2004Window().RunWindow(); }

}  // namespace zelvo
