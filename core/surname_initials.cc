/*
 * Builds the short payroll name from the clipped surname and the first byte of the name and of the
 * patronymic.
 */
#include "core/surname_initials.h"

#include "storage/field_codec.h"

namespace zelvo {
namespace {

// Empty gives no letter: ("Петров", "", "") yields "Петров ..".
std::string FirstLetter(std::string_view text) { return text.empty() ? std::string() : std::string(1, text.front()); }

}  // namespace

std::string SurnameWithInitials(std::string_view surname, std::string_view name, std::string_view patronymic) {
  return std::string(Clip(surname)) + " " + FirstLetter(name) + "." + FirstLetter(patronymic) + ".";
}

}  // namespace zelvo
