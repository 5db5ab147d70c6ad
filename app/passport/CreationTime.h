#pragma once
// The moment a passport says it was made.

#include "app/passport/PassportData.h"

namespace zrx {

// Local time now; with SOURCE_DATE_EPOCH set, that moment in UTC, so builds of the same
// project give the same bytes.
TPassportTime PassportCreationTime();

}  // namespace zrx
