// RefuseAction: how the payroll's windows refuse a user action — a message
// box captioned "Ошибка" with the refusal's text and one OK button; once it is
// answered, the focus goes to the control to use instead (0: it stays).
//
//     RefuseAction(window(), "Этот объект изменить нельзя", insertButton);
//
// Waits for the answer without the run token, like every message box.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace zelvo {

// `text` is UTF-8.
void RefuseAction(Window& window, std::string_view text, ControlId instead);

}  // namespace zelvo
