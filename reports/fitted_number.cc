/*
 * Places a number right-aligned in its band, first widening a picture narrower than its Decimal
 * field to the field's digits plus a point, and moving the box left by the added width.
 */
#include "reports/fitted_number.h"

#include <optional>

namespace zelvo {

ReportControl& PlaceNumber(Band& band, double x, double y, FieldBinding value, const std::string& picture,
                           ReportFont font) {
  const FieldDeclaration& field = value.Declaration();
  std::string shown = picture;
  double shift = 0;
  const std::optional<Picture> given = Picture::Parse(picture);
  const int needed = field.size + (field.places > 0 ? 1 : 0);
  if (given && field.type == FieldType::Decimal && given->width() < needed) {
    // Example: a Decimal(7, 2) field needs 8; if "@n_7.2b" has width 7, its first digit run "7"
    // becomes "8" and the box shifts left one digit.
    const std::size_t digits = picture.find_first_of("0123456789");
    const std::size_t end = picture.find_first_not_of("0123456789", digits);
    const std::string wider = picture.substr(0, digits) + std::to_string(needed) + picture.substr(end);
    if (Picture::Parse(wider)) {
      shown = wider;
      shift = DigitsWidth(font, needed - given->width());
    }
  }
  return band.Field(x - shift, y, std::move(value), shown, font, TextAlignment::Right);
}

}  // namespace zelvo
