#pragma once
// Times of day are 16-bit counts of minutes since midnight (0 to 1439). Date-time values
// are days since 30 December 1899 with the time of day as fraction, as the files keep them.

#include <cstdint>
#include <string>

namespace zrx {

constexpr int HoursOf(uint16_t t) { return t / 60; }
constexpr int MinutesOf(uint16_t t) { return t % 60; }
// "%.2d:%.2d"
std::string TimeToText(uint16_t t);
// Hours / 24 + minutes / 1440.
double MinutesToDateTime(uint16_t t);
// Hour * 60 + minute of the time part (seconds are dropped; the fraction is first rounded
// to milliseconds, so 06:30 stored as 0.27083333 reads back as 390).
uint16_t DateTimeToMinutes(double x);

}  // namespace zrx
