// PlaceNumber: a number of a report placed in its band right-aligned in the
// box of its picture — widened, when the picture is narrower than the field it
// shows, to the field's digits, so a larger amount the field holds prints in
// full instead of "####" (a tariff sum of 10 656.00 in "@n_7.2b"); the box is
// then moved left by the added width, so its right edge stays where the
// layout puts it.
//
//     PlaceNumber(slip, 43, 28, FieldBinding("SUMTARL", v, SLIP.SUMTARL), "@n_7.2b", {10});
#pragma once

#include <string>

#include "platform/report_layout.h"

namespace zelvo {

ReportControl& PlaceNumber(Band& band, double x, double y, FieldBinding value, const std::string& picture,
                           ReportFont font = {});

}  // namespace zelvo
