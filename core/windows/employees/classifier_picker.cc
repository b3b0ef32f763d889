/*
 * Runs one level of the address classifier as a picker window. DefineWindow makes any missing
 * classifier file, takes the table's relations and view, and lays out the search entry, the list
 * and the buttons. WindowOpened pushes a filter-binding frame holding the kod* variables and
 * builds the List with one sort order, locator and optional filter per ClassifierOrder. KillWindow
 * pops that frame. At every reset the List picks its order from the BASA buffer.
 */
#include "core/windows/employees/classifier_picker.h"

#include "core/dictionary_setup.h"
#include "core/program_variables.h"
#include "core/shipped_classifier.h"
#include "core/startup/program_objects.h"
#include "core/windows/table_view.h"
#include "framework/browse/browse_list.h"
#include "runtime/cp1251.h"
#include "storage/filter/filter_bindings.h"

namespace zelvo {

// The browse of the picker: every reset takes the order the employee record
// calls for now.
class ClassifierPicker::List final : public BrowseList {
 public:
  // Keeps only a view of the description's orders, so those must outlive the list.
  explicit List(std::span<const ClassifierOrder> orders) : orders_(orders) {}

  // ResetSort gets the 1-based order number that AddSortOrder gave in WindowOpened.
  void ResetComponent(bool force) override { (void)ResetSort(OrderForEmployee(), force); }

 private:
  // The 1-based place of the first order whose applies is null or true. If none holds, it falls
  // back to the last order. In k3g, with a region and no district it returns 1; with neither it
  // returns 3.
  std::size_t OrderForEmployee() const {
    const RecordBuffer& employee = managers::BASA->Buffer();
    for (std::size_t n = 0; n < orders_.size(); ++n)
      if (orders_[n].applies == nullptr || orders_[n].applies(employee)) return n + 1;
    return orders_.size();
  }

  std::span<const ClassifierOrder> orders_;
};

ClassifierPicker::ClassifierPicker(const ClassifierPickerDescription& description)
    : WindowProcedure(std::string(description.procedure), ProgramErrors(), ProgramSettings()),
      description_(description) {}

ClassifierPicker::~ClassifierPicker() = default;

WindowDefinition ClassifierPicker::DefineWindow() {
  // The description must name a table; it is held by reference for the window's life.
  const TableDeclaration& table = *description_.table;
  // Made before RelationsOf and TableView, so the table's file is there before the list first
  // reads it.
  MakeMissingClassifierFiles();
  relations_ = RelationsOf(table.label);
  view_ = TableView(table, description_.procedure);

  WindowDefinition w(std::string(description_.procedure), Cp1251Literal(description_.caption));
  entry_ = w.Entry(Cp1251Literal("Поиск:"), FieldBinding(), "@s40");
  listControl_ = w.List("list", ListColumns(description_.columns), 10);
  select_ = w.Button(Cp1251Literal("&Выбрать"));
  AddCloseButton(w.Button(Cp1251Literal("Закрыть"), ButtonRole::Cancel), kCancelled);
  UseTable(*relations_);
  return w;
}

Level ClassifierPicker::WindowOpened() {
  // The filters see the codes picked so far by name.
  FilterBindings& bindings = CurrentBindings();
  // bound_ records the push so KillWindow pops only a frame this window pushed.
  bindings.Push();
  bound_ = true;
  // A name that FindBoundVariable does not find is skipped.
  for (std::string_view name : {"kodreg", "kodrai", "kodtow", "kodnas"})
    if (const auto found = FindBoundVariable(name)) bindings.Bind(found->name, *found->declaration, found->address);

  list_ = std::make_unique<List>(description_.orders);
  list_->InitBrowse(listControl_, *view_, *this, *relations_);
  // Orders are added in description order, so description entry n is sort order n + 1, the number
  // OrderForEmployee returns. The locator and filter added after each AddSortOrder go with that
  // order.
  for (const ClassifierOrder& order : description_.orders) {
    (void)list_->AddSortOrder(nullptr, order.key);
    if (order.narrows) list_->AddLocator(std::make_unique<NarrowingLocator>(entry_, false));
    else list_->AddLocator(std::make_unique<JumpLocator>());
    if (!order.filter.empty()) list_->SetStandardFilter(order.filter);
  }
  AddColumnFields(*list_, description_.columns, relations_->Me().Buffer(), description_.table->prefix);
  // Ties "&Выбрать" to choosing the highlighted row.
  list_->selectControl = select_;
  return LevelOk;
}

Level ClassifierPicker::KillWindow() {
  // The window is torn down first and the binding frame popped after, so the codes stay bound
  // until the base KillWindow returns.
  const Level level = WindowProcedure::KillWindow();
  if (bound_) (void)CurrentBindings().Pop();
  bound_ = false;
  return level;
}

}  // namespace zelvo
