#pragma once
// Plan pictures on their way into the project: converted to what every configurator reads,
// and turned by quarter turns.

#include <QByteArray>

#include "model/Scheme.h"

namespace zrx::scheme {

// BMP, GIF and metafiles as they are; a JPEG with a JFIF header; PNG and any other format Qt
// reads as a BMP. An empty result: not a picture.
TSchemeBackground StorablePlan(const QByteArray& bytes);

// The plan turned by 90, 180 or 270 degrees, losslessly, as a 24-bit BMP; the plan itself
// when it cannot be shown as pixels.
TSchemeBackground RotatedPlan(const TSchemeBackground& plan, int angle);

}  // namespace zrx::scheme
