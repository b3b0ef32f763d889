// AvansNew: "Расчеты по авансовым платежам" — the advance payments of the
// unified social tax and of the pension insurance contributions (its
// insurance and funded parts) actually paid in each month of a quarter, one
// AVANSNEW record per quarter in the order of its date, added, changed and
// deleted through AvansNewUp. The radio group chooses the quarter of this
// year the returns are for (the current quarter when none was chosen yet);
// the report buttons print the returns on the window's own thread, and a
// button whose report is not built is disabled.
//
// Every refill totals the STR, NAK and ECN columns over all records, every
// event of the list takes the highlighted record's amounts and sums: the
// values the returns read (core/windows/one_off/advance_values.h).
//
// AvansNewUp: the form of one quarter — its date and, for each month, the
// social tax, the pension insurance and its two parts; the pension insurance
// is always the sum of its parts (shown, not typed), recomputed as a part is
// accepted. A delete goes without a question; closing never asks. Ctrl+'
// repeats a field of the record saved last.
//
// Run on their procedure's thread while it holds the run token; AvansNewUp
// takes its request from PendingRequest.
#pragma once

namespace zelvo {

void AvansNew();
void AvansNewUp();

}  // namespace zelvo
