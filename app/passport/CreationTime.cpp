/*
 * Gives the passport's creation moment as calendar fields, either from the local clock or, when
 * SOURCE_DATE_EPOCH holds a usable value, from that moment read in UTC.
 */
#include "app/passport/CreationTime.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace zrx {

TPassportTime PassportCreationTime() {
  std::time_t now = std::time(nullptr);
  bool utc = false;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // A value with trailing characters, such as "12x", or a negative one is ignored and the local
    // clock stays in use.
    if (*end == '\0' && seconds >= 0) {
      now = static_cast<std::time_t>(seconds);
      utc = true;
    }
  }
  std::tm parts{};
  if (utc)
    gmtime_r(&now, &parts);
  else
    localtime_r(&now, &parts);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

}  // namespace zrx
