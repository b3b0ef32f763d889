/*
 * Builds a generic table browse from one TableBrowseDescription. DefineWindow lays out the
 * optional locator entry, the list and the buttons and binds the table's relations and view;
 * WindowOpened hands them to the BrowseList with the description's key, locator, columns and form.
 * The description is held by reference, so it must outlive the window.
 */
#include "core/windows/table_browse.h"

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/windows/table_view.h"
#include "runtime/cp1251.h"

namespace zelvo {

TableBrowse::TableBrowse(const TableBrowseDescription& description)
    : WindowProcedure(std::string(description.procedure), ProgramErrors(), ProgramSettings()),
      description_(description) {}

TableBrowse::~TableBrowse() = default;

WindowDefinition TableBrowse::DefineWindow() {
  const TableDeclaration& table = *description_.table;
  relations_ = RelationsOf(table.label);
  view_ = TableView(table, description_.procedure);

  WindowDefinition w(std::string(description_.procedure), Cp1251Literal(description_.caption));
  if (!description_.locatorPrompt.empty()) {
    // As wide as the key's first field, which the text narrows on.
    std::size_t width = 20;
    // A locator prompt needs a key of 1 or more, because the key's first component is read. For
    // example, a first key field of size 30 gives the picture "@s30"; when no field matches, the
    // width stays 20.
    for (const FieldDeclaration& field : table.fields)
      if (field.name == table.keys[description_.key - 1].components[0].field) width = field.size;
    locator_ = w.Entry(Cp1251Literal(description_.locatorPrompt), FieldBinding(), "@s" + std::to_string(width));
  }
  list_ = w.List("list", ListColumns(description_.columns), description_.rows);
  if (description_.picks) select_ = w.Button(Cp1251Literal("&Выбрать"));
  insert_ = w.Button(Cp1251Literal(description_.buttons.insert));
  change_ = w.Button(Cp1251Literal(description_.buttons.change));
  delete_ = w.Button(Cp1251Literal(description_.buttons.remove));
  // Without a form these buttons are disabled, and WindowOpened never gives them to the browse.
  if (description_.form == nullptr)
    for (const ControlId button : {insert_, change_, delete_}) w[button].disabled = true;
  AddCloseButton(w.Button(Cp1251Literal(description_.buttons.close), ButtonRole::Cancel), kCancelled);
  UseTable(*relations_);
  return w;
}

Level TableBrowse::WindowOpened() {
  browse_.InitBrowse(list_, *view_, *this, *relations_);
  (void)browse_.AddSortOrder(nullptr, description_.key);
  // An entry narrows the list; without one, a typed letter jumps, but only in key order, and key 0
  // (physical order) gets no locator.
  if (locator_ != 0) browse_.AddLocator(std::make_unique<NarrowingLocator>(locator_, false));
  else if (description_.key != 0) browse_.AddLocator(std::make_unique<JumpLocator>());
  AddColumnFields(browse_, description_.columns, relations_->Me().Buffer(), description_.table->prefix);
  browse_.selectControl = select_;
  browse_.hideSelect = true;
  if (description_.form != nullptr) {
    browse_.insertControl = insert_;
    browse_.changeControl = change_;
    browse_.deleteControl = delete_;
    browse_.askProcedure = AddUpdateForm([this] { description_.form(); });
  }
  return LevelOk;
}

Level TableBrowse::OnAccepted(const Event& event) {
  // Checking select_ against 0 keeps a control numbered 0 from counting as a choice when the
  // window has no select button; UpdateBuffers reads the highlighted record into the buffer before
  // beforeChoice acts on it.
  if (event.control == select_ && select_ != 0 && description_.beforeChoice != nullptr) {
    browse_.UpdateBuffers();
    description_.beforeChoice();
  }
  return WindowProcedure::OnAccepted(event);
}

}  // namespace zelvo
