/*
 * Shows the refusal as an exclamation message box through the window runtime, and once it is
 * answered moves the focus to the named control.
 */
#include "core/windows/refusal.h"

#include "platform/window_runtime.h"
#include "runtime/cp1251.h"

namespace zelvo {

void RefuseAction(Window& window, std::string_view text, ControlId instead) {
  MessageBoxRequest box;
  box.text = Cp1251Literal(text);
  box.caption = Cp1251Literal("Ошибка");
  box.icon = MessageIcon::Exclamation;
  (void)TheWindowRuntime().Show(box);
  if (instead != 0) window.Focus(instead);
}

}  // namespace zelvo
