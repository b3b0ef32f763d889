// SurnameWithInitials: how the payroll writes a person short, everywhere the
// same way — the surname without its trailing blanks, a blank, the first
// letter of the name, ".", the first letter of the patronymic, ".":
//
//     SurnameWithInitials("Иванов   ", "Петр", "Сергеевич") == "Иванов П.С."
//
// A name or patronymic left blank gives a blank for its letter, as the stored
// field's first character is. Texts are CP1251 (one byte a letter).
#pragma once

#include <string>
#include <string_view>

namespace zelvo {

std::string SurnameWithInitials(std::string_view surname, std::string_view name, std::string_view patronymic);

}  // namespace zelvo
