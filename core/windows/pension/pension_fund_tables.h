// Where the pension fund's tables are: "C:\INP_2004\BASE2004", drive C:
// being the folder that section [Drives] of zelvo5.INI names
// (storage/drive_folders.h). The windows of the exchange ask first, so that
// a missing setting or folder, a table there that does not open as the
// fund's (damaged, of another layout) or a missing one that cannot be made
// is said in words and nothing else is opened, made or written — a table
// manager would end the program at a table it cannot open or make.
//
// Used only by the run token's holder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// What keeps the fund's tables from being used: drive C: without a folder,
// its folder INP_2004\BASE2004 missing, or SPISOK.DBF or PENSTA.DBF not
// opening, or not there and not to be made (a table not there is made here,
// empty). Words to follow a colon (CP1251, no final period); nullopt when
// both tables open.
struct FundTablesProblem {
  std::string text;
  std::string_view table;  // the table it concerns: "SPISOK" unless it is PENSTA's own
};
std::optional<FundTablesProblem> PensionFundTablesProblem();

// Shows the problem in a box captioned `caption` (UTF-8).
void TellPensionFundTablesProblem(const FundTablesProblem& problem, std::string_view caption);

}  // namespace zelvo
