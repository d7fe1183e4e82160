#pragma once

#include "../shapes/ShapeTestSupport.h"

namespace drawingtest {

using shapetest::kBlue;
using shapetest::kGreen;
using shapetest::kRed;

// A white card of 120 x 90 pixels, one script unit a pixel.
using DrawingCard = shapetest::SizedCard<120, 90>;

}  // namespace drawingtest
