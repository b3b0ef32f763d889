// Zelvo: the month browse "Налоги на фонд оплаты труда" — every employee's
// pay record of the working month, with the payroll fund of the month and
// the contributions due on it, and the buttons that print the month's
// documents.
//
// It asks the working month first (DatSel) and loads its working days; the
// list shows the month's NBASA records in physical order; every refill sums
// the fund F over them, every event of the list computes F28, N54, N18, N34
// and N02 from F. A report button updates the window's buffers and starts its
// report procedure on a thread of its own (25000-byte stack); a button whose
// report is not built is disabled, as are the four buttons of "Распечатка
// документов по одному", which print nothing. Pay records are entered in the
// employee's pay browse (Nbasa): this list has no insert, change or delete.
//
// Runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void Zelvo();

}  // namespace zelvo
