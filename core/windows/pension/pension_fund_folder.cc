/*
 * Checks, without opening anything, that drive C: has a folder assigned and that the folder
 * holding SPISOK's file exists. Either failure becomes CP1251 words, and
 * TellPensionFundFolderProblem puts those words in an exclamation box.
 */
#include "core/windows/pension/pension_fund_folder.h"

#include <filesystem>

#include "core/tables/pension_fund.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"
#include "storage/drive_folders.h"

namespace zelvo {
namespace {

std::string Said(std::string_view utf8) { return Cp1251Literal(utf8); }

}  // namespace

std::optional<std::string> PensionFundFolderProblem() {
  const std::string_view name = kSpisokTable.fileName;
  // The drive letter is the first character of the table's file name and is used only in the
  // messages.
  const std::string drive(name.substr(0, 1));
  const std::optional<std::string> path = MachinePath(name);
  if (!path)
    return Said("диску ") + drive + Said(": не назначена папка; укажите ") + drive +
           Said("=ПАПКА в разделе [Drives] файла zelvo5.INI");
  const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
  std::error_code error;
  // The error_code overload keeps a failing query from throwing; an error answers false and is
  // reported as a missing folder.
  if (!std::filesystem::is_directory(folder, error))
    return Said("нет папки ") + Utf8ToCp1251(folder.string()).value_or(folder.string()) + Said(" (диск ") + drive +
           Said(": из раздела [Drives] файла zelvo5.INI)");
  return std::nullopt;
}

bool TellPensionFundFolderProblem(std::string_view caption) {
  const std::optional<std::string> problem = PensionFundFolderProblem();
  if (!problem) return false;
  MessageBoxRequest box;
  box.text = Said("Таблицы NP2004 недоступны: ") + *problem + ".";
  box.caption = Said(caption);
  box.icon = MessageIcon::Exclamation;
  (void)TheWindowRuntime().Show(box);
  return true;
}

}  // namespace zelvo
