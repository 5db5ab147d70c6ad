#pragma once
// Dates of the year plan as the passport writes them ("01 мая").

#include <string>

namespace zrx {

// Month 1..12 in the genitive, lower case; empty outside.
std::string GenitiveMonthName(int month);
// "dd mmmm" with the genitive month name.
std::string PassportDateText(int month, int day);

}  // namespace zrx
