#include "core/windows/pension/pension_fund_tables.h"

#include <filesystem>

#include "core/tables/pension_fund.h"
#include "platform/window_runtime.h"
#include "runtime/cp1251.h"
#include "storage/drive_folders.h"
#include "storage/error_code.h"
#include "storage/file.h"
#include "storage/file_operations.h"

namespace zelvo {
namespace {

std::string Said(std::string_view utf8) { return Cp1251Literal(utf8); }

std::string Shown(const std::filesystem::path& path) {
  return Utf8ToCp1251(path.string()).value_or(path.string());
}

// A table that does not open as the fund's table (damaged, or of another
// layout), or that is not there and cannot be made (a full disk, a folder
// not to be written): its manager would end the program at its first use.
// A missing table is made here, empty, as its first use would make it; one
// made only in part is taken away again. Opened read-only, sharing
// everything, and closed at once.
std::optional<std::string> TableProblem(const TableDeclaration& table) {
  const std::optional<std::string> path = MachinePath(table.fileName);
  if (!path) return std::nullopt;
  const FileDeclaration declaration{.label = table.label, .driver = table.driver, .name = *path,
                                    .attributes = kFileCreate, .fields = table.fields, .keys = table.keys};
  File file(declaration);
  std::error_code error;
  if (!std::filesystem::exists(*path, error)) {
    if (const ErrorCode made = PerformFileOperation(file, FileOperation::CREATE); Failed(made)) {
      std::filesystem::remove(*path, error);
      return Said("таблица ") + Shown(*path) + Said(" не создана: ") + ErrorText(made);
    }
  }
  OperationArguments arguments;
  arguments.mode = AccessMode{0x40};
  const ErrorCode code = PerformFileOperation(file, FileOperation::OPEN, arguments);
  if (!Failed(code)) {
    (void)PerformFileOperation(file, FileOperation::CLOSE);
    return std::nullopt;
  }
  return Said("таблица ") + Shown(*path) + Said(" не открывается: ") + ErrorText(code);
}

}  // namespace

std::optional<FundTablesProblem> PensionFundTablesProblem() {
  const std::string_view name = kSpisokTable.fileName;
  const std::string drive(name.substr(0, 1));
  const std::optional<std::string> path = MachinePath(name);
  if (!path)
    return FundTablesProblem{Said("диску ") + drive + Said(": не назначена папка; укажите ") + drive +
           Said("=ПАПКА в разделе [Drives] файла zelvo5.INI"), kSpisokTable.label};
  const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return FundTablesProblem{
        Said("нет папки ") + Shown(folder) + Said(" (диск ") + drive + Said(": из раздела [Drives] файла zelvo5.INI)"),
        kSpisokTable.label};
  for (const TableDeclaration* table : {&kSpisokTable, &kPenstaTable})
    if (std::optional<std::string> problem = TableProblem(*table)) return FundTablesProblem{*problem, table->label};
  return std::nullopt;
}

void TellPensionFundTablesProblem(const FundTablesProblem& problem, std::string_view caption) {
  MessageBoxRequest box;
  box.text = Said("Таблицы NP2004 недоступны: ") + problem.text + ".";
  box.caption = Said(caption);
  box.icon = MessageIcon::Exclamation;
  (void)TheWindowRuntime().Show(box);
}

}  // namespace zelvo
