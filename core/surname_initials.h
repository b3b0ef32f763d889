// SurnameWithInitials: how the payroll writes an employee's name short,
// everywhere the same — the clipped surname, a blank, the first letter of the
// name, ".", the first letter of the patronymic, ".": "Иванов И.П.". An
// empty name or patronymic still leaves its ".".
//
// Texts are CP1251, one byte a letter.
#pragma once

#include <string>
#include <string_view>

namespace zelvo {

std::string SurnameWithInitials(std::string_view surname, std::string_view name, std::string_view patronymic);

}  // namespace zelvo
