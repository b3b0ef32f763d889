// np2004: the window "Передача в NP2004" — the pension fund's list SPISOK as
// its tables hold it (physical order), the counter N of the employees
// transferred, and "Передать", which appends the register to the fund's
// tables SPISOK and PENSTA (core/windows/pension/fund_transfer.h) and then
// shows the list again.
//
// The tables are at "C:\INP_2004\BASE2004", drive C: being the folder that
// section [Drives] of zelvo5.INI names. Without that folder the window says
// so when it opens and at "Передать", and shows an empty list: nothing is
// made or written anywhere else.
//
// Runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void np2004();

}  // namespace zelvo
