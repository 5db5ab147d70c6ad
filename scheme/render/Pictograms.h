#pragma once
// The traffic-light pictograms "SO1" to "SO13" (our own drawings, in the resources).

#include <QSvgRenderer>

namespace zrx::scheme {

// The renderer of picture `index` (0 to 12), loaded once; null for none or a missing one.
QSvgRenderer* Pictogram(int index);

}  // namespace zrx::scheme
