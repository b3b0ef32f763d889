/*
 * Builds the short payroll name from the surname without trailing blanks and the first byte of the
 * name and of the patronymic.
 */
#include "core/surname_with_initials.h"

namespace zelvo {
namespace {

// Empty text gives a blank: ("Петров", "", "") yields "Петров . .".
char FirstLetter(std::string_view text) { return text.empty() ? ' ' : text.front(); }

}  // namespace

std::string SurnameWithInitials(std::string_view surname, std::string_view name, std::string_view patronymic) {
  // For an empty or all-blank surname, find_last_not_of gives npos, and npos + 1 wraps to 0, so
  // the surname becomes empty.
  surname = surname.substr(0, surname.find_last_not_of(' ') + 1);
  std::string shortened(surname);
  shortened += ' ';
  shortened += FirstLetter(name);
  shortened += '.';
  shortened += FirstLetter(patronymic);
  shortened += '.';
  return shortened;
}

}  // namespace zelvo
