/*
 * Builds the test program's main frame and runs it until the frame closes. The frame's menu holds
 * a fixed File/Exit item, the items from the program's menu command table, and a test item that
 * opens Pick. Pick binds read-only entries to the shared object, section, employee and pay
 * buffers. Its buttons set PendingRequest, call a picker or the object view procedure, then copy
 * LastResponse into its own answer byte and redraw, so a test can read both what was chosen and
 * the reply.
 */
#include "tests/testing/reference_program.h"

#include <map>
#include <utility>
#include <vector>

#include "core/dictionary.h"
#include "core/dictionary_setup.h"
#include "core/windows/frame/menu_commands.h"
#include "core/startup/program_objects.h"
#include "core/pay_values.h"
#include "core/windows/employees/sotrudnik.h"
#include "core/windows/reference/obekt.h"
#include "core/windows/reference/uchastok.h"
#include "core/windows/table_browse.h"
#include "framework/window/record_action.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"
#include "storage/declare_fields.h"

namespace zelvo {
namespace {

// Defines a one-field layout, Pick, holding the byte ANSWER; it backs the "Ответ:" entry.
#define ZELVO_PICK_FIELDS(FIELD) FIELD(ANSWER, Byte())
ZELVO_DECLARE_FIELDS(Pick, PCK, ZELVO_PICK_FIELDS);

// Source literals are UTF-8, while window texts and menu names are CP1251.
std::string T(std::string_view utf8) { return Cp1251Literal(utf8); }

// A form that opens the pickers as their callers do and shows what they
// chose; "Просмотр" opens the object form to view the object chosen last.
void Pick() {
  RecordBuffer answer(PickFields::kLayout);
  WindowDefinition w("Pick", T("Выбор"));
  const ControlId obekt = w.Entry(T("Объект:"), FieldBinding("OBE:OBEKT", managers::OBEKT->Buffer(), OBE.OBEKT), "@s20");
  const ControlId uchastok =
      w.Entry(T("Участок:"), FieldBinding("UCH:UCHASTOK", managers::UCHASTOK->Buffer(), UCH.UCHASTOK), "@s20");
  const ControlId response = w.Entry(T("Ответ:"), FieldBinding("ANSWER", answer, PCK.ANSWER), "@n1");
  std::vector<ControlId> shown{obekt, uchastok, response};
  shown.push_back(w.Entry(T("Сотрудник:"), FieldBinding("BAS:FAM", managers::BASA->Buffer(), BAS.FAM), "@s20"));
  RecordBuffer& pay = PayValues();
  for (const auto& [name, field] : {std::pair{"IGD1G", PAY.IGD1G}, {"IGD2G", PAY.IGD2G}, {"IGD3G", PAY.IGD3G},
                                    {"IGD4G", PAY.IGD4G}, {"IGD5G", PAY.IGD5G}, {"KIGD", PAY.KIGD}, {"ALIMG", PAY.ALIMG}})
    shown.push_back(w.Entry(std::string(name) + ":", FieldBinding(name, pay, field), "@n1"));
  // Every bound entry, including the pay values, only shows data; they change only through the
  // pickers the buttons open.
  for (ControlId control : shown) w[control].readOnly = true;
  const ControlId pickObekt = w.Button(T("Выбрать &объект"));
  const ControlId pickUchastok = w.Button(T("Выбрать &участок"));
  const ControlId pickSotrudnik = w.Button(T("Выбрать &сотрудника"));
  const ControlId view = w.Button(T("&Просмотр"));
  const ControlId close = w.Button(T("Закрыть"), ButtonRole::Cancel);
  std::unique_ptr<Window> window = TheWindowRuntime().Open(w);
  for (Event e = window->NextEvent(); e.number != EventNumber::None; e = window->NextEvent()) {
    if (e.number == EventNumber::Accepted &&
        (e.control == pickObekt || e.control == pickUchastok || e.control == pickSotrudnik)) {
      // PendingRequest is set before the call, so it already holds Select while the chosen
      // procedure runs. Display then redraws every entry from its buffer.
      PendingRequest = RecordAction::Select;
      (e.control == pickObekt ? Obekt : e.control == pickUchastok ? Uchastok : SotrudnikSel)();
      (void)PCK.ANSWER.Set(answer, LastResponse);
      window->Display();
    }
    if (e.number == EventNumber::Accepted && e.control == view) {
      PendingRequest = RecordAction::View;
      ObektUp();
      (void)PCK.ANSWER.Set(answer, LastResponse);
      window->Display();
    }
    // The close button, closing the window and shutdown all end the form; the loop stops once
    // NextEvent returns None.
    if ((e.number == EventNumber::Accepted && e.control == close) || e.number == EventNumber::CloseWindow ||
        e.number == EventNumber::CloseDown)
      window->Close();
  }
}

}  // namespace

void ReferenceProgram::Main() {
  // objects lives until Main returns, after the frame's loop ends.
  ProgramObjects objects(TheWindowRuntime());
  WindowDefinition definition("Main", T("РАСЧЕТ ЗАРПЛАТЫ"), WindowKind::Frame);
  definition.BeginMenu(T("&Файл"));
  definition.MenuItem(T("&Выход"), "", StandardAction::Exit);
  definition.End();
  // Maps each generated menu item's control to the procedure it starts.
  std::map<ControlId, ProcedureFunction> procedures;
  std::string_view menu;
  // Commands with no run are skipped, and a new menu opens whenever the menu name changes. For
  // example, menus A, A, B give two menus, and A, B, A gives three, with A appearing twice.
  for (const MenuCommand& command : MenuCommands()) {
    if (command.run == nullptr) continue;
    if (command.menu != menu) {
      if (!menu.empty()) definition.End();
      definition.BeginMenu(T(command.menu));
      menu = command.menu;
    }
    procedures[definition.MenuItem(T(command.item))] = command.run;
  }
  // Closes the last open menu, but only if at least one command was added.
  if (!menu.empty()) definition.End();
  definition.BeginMenu(T("&Проба"));
  procedures[definition.MenuItem(T("&Выбор"))] = Pick;
  definition.End();

  std::unique_ptr<Window> frame = TheWindowRuntime().Open(definition);
  for (Event e = frame->NextEvent(); e.number != EventNumber::None; e = frame->NextEvent()) {
    if (e.number == EventNumber::Accepted && procedures.contains(e.control))
      (void)TheWindowRuntime().StartProcedure(procedures[e.control], 25000);
    // Only CloseWindow closes the frame; Exit and other events are left to the runtime.
    if (e.number == EventNumber::CloseWindow) frame->Close();
  }
}

}  // namespace zelvo
