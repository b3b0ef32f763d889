// ClassifierPicker: a list over one level of the address classifier, opened
// by the employee form with PendingRequest 4 to fill an address part. Which
// order, filter and locator it uses is decided at every reset of the list
// from the employee record being edited (the BASA buffer as the form last
// copied it): the first of its orders whose condition holds. A filter names
// the codes picked so far, bound by name ("kodreg", "kodrai", "kodtow",
// "kodnas", core/program_variables.h):
//
//     constexpr ClassifierOrder kOrders[] = {
//         {.applies = RegionFilled, .key = 1, .filter = "(K2rn:kodreg=kodreg)"},
//         {.key = 1, .narrows = true}};   // otherwise: every district, narrowed by typing
//     ClassifierPicker({.procedure = "k2r", .caption = "Выбор района", .table = &kK2rnTable,
//                       .columns = kColumns, .orders = kOrders}).RunWindow();
//
// A narrowing order narrows the list to the names that begin with the text
// typed, shown in the entry above the list; a jumping one jumps to the first
// record whose key begins with the letter typed. "&Выбрать" (Enter, a double
// click) answers LastResponse 1 with the row in the table's buffer; "Закрыть"
// answers 2 with the buffer as it was. A classifier file missing when the
// picker opens is made from the shipped rows first (core/shipped_classifier.h).
//
// Runs on its caller's thread while it holds the run token.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "core/table_declaration.h"
#include "core/windows/table_browse.h"
#include "framework/window/window_procedure.h"
#include "storage/view/view.h"

namespace zelvo {

struct ClassifierOrder {
  bool (*applies)(const RecordBuffer& employee) = nullptr;  // null: always
  std::size_t key = 1;       // of the classifier table, 1-based
  std::string_view filter = {};  // empty: none
  bool narrows = false;      // a narrowing locator through the entry; else a jump
};

struct ClassifierPickerDescription {
  std::string_view procedure;
  std::string_view caption;  // UTF-8
  const TableDeclaration* table = nullptr;
  std::span<const BrowseColumn> columns;
  std::span<const ClassifierOrder> orders;  // the last one should apply always
};

class ClassifierPicker final : public WindowProcedure {
 public:
  explicit ClassifierPicker(const ClassifierPickerDescription& description);
  ~ClassifierPicker() override;

 protected:
  WindowDefinition DefineWindow() override;
  Level WindowOpened() override;
  Level KillWindow() override;

 private:
  class List;

  const ClassifierPickerDescription& description_;
  RelationSet* relations_ = nullptr;
  std::unique_ptr<View> view_;
  std::unique_ptr<List> list_;
  bool bound_ = false;
  ControlId entry_ = 0, listControl_ = 0, select_ = 0;
};

}  // namespace zelvo
