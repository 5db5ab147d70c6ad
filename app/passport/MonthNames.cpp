#include "app/passport/MonthNames.h"

#include <array>
#include <string_view>

#include "model/StrFormat.h"

namespace zrx {

namespace {

// Our own table: the names must not follow whatever locale the machine has.
constexpr std::array<std::string_view, 12> kMonthNames{"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                                       "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string GenitiveMonthName(int month) {
  if (month < 1 || month > 12) return {};
  const std::string_view name = kMonthNames[static_cast<size_t>(month - 1)];
  // A final "ь" or "й" becomes "я"; any other ending takes "а".
  if (EndsWith(name, "ь") || EndsWith(name, "й"))
    return std::string(name.substr(0, name.size() - std::string_view("ь").size())) + "я";
  return std::string(name) + "а";
}

std::string PassportDateText(int month, int day) {
  return StrFormat("%.2d %s", day, GenitiveMonthName(month).c_str());
}

}  // namespace zrx
