// DatSel: the working-date dialog — one date entry bound to `dat` ("Дата :",
// "@d6.") with the buttons "OK" and "Ввод". "OK" takes the date typed and
// leaves the dialog open (opened to view, it closes it); "Ввод" closes it with
// response 2, and `dat` keeps the date typed, since an entry stores its text
// when it is left. The month browse, the piecework and the one-off amounts
// windows run it before they fill their lists; it opens DNI and writes
// nothing.
//
// Runs on its caller's thread, with the program's objects alive
// (core/startup/program_objects.h).
#pragma once

namespace zelvo {

void DatSel();

}  // namespace zelvo
