/*
 * Builds PfrEdit's window over BASA: an empty two-tab sheet that switches the list between keys 1
 * and 2, a six-column list, the counter and four buttons. The browse handles Insert, Change and
 * Delete itself and edits in place. OnAccepted handles only the repair button, running
 * RepairInsuranceNumbers with the counter as its progress and then reloading the list.
 */
#include "core/windows/pension/pfr_edit.h"

#include <memory>
#include <string>
#include <vector>

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/tables/basa.h"
#include "core/windows/pension/insurance_number_repair.h"
#include "core/windows/pension/running_count.h"
#include "core/windows/browse_columns.h"
#include "core/windows/table_view.h"
#include "framework/browse/browse_list.h"
#include "framework/window/window_procedure.h"
#include "runtime/cp1251.h"
#include "storage/view/view.h"

namespace zelvo {
namespace {

const BrowseColumn kColumns[] = {
    {"num", "@n_4b", BAS.NUM},  {"fam", "@s20", BAS.FAM},   {"nom", "@s20", BAS.NOM},
    {"per", "@s20", BAS.PER},   {"post", "@s20", BAS.POST}, {"strah", "@s14", BAS.STRAH},
};

// BASA's keys: 1 by number, 2 by surname, name and patronymic.
constexpr std::size_t kByNumber = 1;
constexpr std::size_t kBySurname = 2;

class PfrEditWindow final : public WindowProcedure {
 public:
  PfrEditWindow() : WindowProcedure("PfrEdit", ProgramErrors(), ProgramSettings()) {}

 protected:
  WindowDefinition DefineWindow() override {
    basa_ = RelationsOf("BASA");
    view_ = TableView(kBasaTable, "PfrEdit");
    WindowDefinition w("PfrEdit", Cp1251Literal("Конвертор страхового номера"));
    // The tabs hold no controls of their own; SetSortSheet in WindowOpened makes the sheet choose
    // the list's sort order.
    sheet_ = w.BeginSheet("sheet");
    w.BeginTab(Cp1251Literal("По номеру"));
    w.End();
    w.BeginTab(Cp1251Literal("По фамилии"));
    w.End();
    w.End();
    list_ = w.List("list", ListColumns(kColumns), 10);
    count_.Define(w);
    insert_ = w.Button(Cp1251Literal("&Добавить"));
    change_ = w.Button(Cp1251Literal("&Изменить"));
    delete_ = w.Button(Cp1251Literal("&Удалить"));
    repair_ = w.Button(Cp1251Literal("Исправить"));
    AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
    UseTable(*basa_);
    return w;
  }

  Level WindowOpened() override {
    browse_.InitBrowse(list_, *view_, *this, *basa_);
    (void)browse_.AddSortOrder(nullptr, kByNumber);
    (void)browse_.AddSortOrder(nullptr, kBySurname);
    browse_.AddLocator(std::make_unique<JumpLocator>());
    browse_.SetSortSheet(sheet_);
    AddColumnFields(browse_, kColumns, basa_->Me().Buffer(), "BAS");
    // The browse acts on these three buttons itself, and OnAccepted passes every control except
    // the repair button on to the base class.
    browse_.insertControl = insert_;
    browse_.changeControl = change_;
    browse_.deleteControl = delete_;
    browse_.askProcedure = 0;  // rows are edited in the list
    return LevelOk;
  }

  Level OnAccepted(const Event& event) override {
    if (event.control != repair_) return WindowProcedure::OnAccepted(event);
    count_.Show(window(), 0);
    const std::optional<long> repaired = RepairInsuranceNumbers([this](long n) { count_.Show(window(), n); });
    // After a failure the repair changed no number, so the partial count shown during the run is
    // set back to 0.
    if (!repaired) count_.Show(window(), 0);  // nothing was changed
    ResetWindow(true);
    return LevelOk;
  }

 private:
  RelationSet* basa_ = nullptr;
  std::unique_ptr<View> view_;
  BrowseList browse_;
  RunningCount count_;
  ControlId sheet_ = 0, list_ = 0, insert_ = 0, change_ = 0, delete_ = 0, repair_ = 0;
};

}  // namespace

void PfrEdit() { (void)PfrEditWindow().RunWindow(); }

}  // namespace zelvo
