// Where the pension fund's tables are: "C:\INP_2004\BASE2004", drive C:
// being the folder that section [Drives] of zelvo5.INI names
// (storage/drive_folders.h). The windows of the exchange ask first, so that
// a missing setting or folder is said in words and nothing is opened, made
// or written elsewhere.
//
// Used only by the run token's holder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvo {

// What keeps the fund's tables from being reached: drive C: without a
// folder, or its folder INP_2004\BASE2004 missing. Words to follow a colon
// (CP1251, no final period); nullopt when the folder is there.
std::optional<std::string> PensionFundFolderProblem();

// Shows the problem, when there is one, in a box captioned `caption`
// (UTF-8), and answers true; false when the folder is there.
bool TellPensionFundFolderProblem(std::string_view caption);

}  // namespace zelvo
