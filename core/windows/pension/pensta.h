// The work periods in the pension fund's table PENSTA, as that program's own
// generic windows show them: `Pensta`, the list "Browse the PENSTA File" in
// the table's physical order, and `PenstaUp`, the form "Update the PENSTA
// File" with every column under its own name, on the tabs "General" and
// "General (cont.)". The table is at "C:\INP_2004\BASE2004\PENSTA.DBF"
// (drive C: from section [Drives] of zelvo5.INI); the list says so when it
// cannot be reached and opens nothing.
//
// Each takes its request from PendingRequest and leaves its response in
// LastResponse; runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void Pensta();
void PenstaUp();

}  // namespace zelvo
