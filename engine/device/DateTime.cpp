/*
 * Converts between calendar fields and a single count of milliseconds. FromFields turns the date
 * into days and adds the time of day; the getters split the count back into whole days and a
 * remainder. Both directions work in 400-year eras of 146097 days, with years that start in March.
 */
#include "engine/device/DateTime.h"

#include <fmt/format.h>

namespace engine {
namespace {
// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count towards the previous year, which puts the leap day at the year's
    // end. 1970-01-01 becomes year 1969, era 4, day 306 of that year, and the sum comes out as 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Gives the days before each month counted from March: 0 for March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
struct Civil { int64_t y; unsigned m, d; };
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the March start: January and February go back to the following calendar year.
    return {y + (m <= 2), m, d};
}
// Rounds down where plain division rounds towards zero. For -1 ms it gives day -1, so the
// remainder is 86399999 and the clock reads 23:59:59 on 1969-12-31.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr int64_t kDayMs = 86400000;
}  // namespace

DateTime DateTime::FromFields(int year, int month, int day, int hour, int minute, int second, int ms) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Time fields are not range checked but carry over: hour 24 gives midnight of the next day.
    // The month must be 1 to 12.
    return DateTime(days * kDayMs + ((hour * 60LL + minute) * 60LL + second) * 1000LL + ms);
}
int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(ms_, kDayMs)).y); }
int DateTime::Month() const { return static_cast<int>(CivilFromDays(FloorDiv(ms_, kDayMs)).m); }
int DateTime::Day() const { return static_cast<int>(CivilFromDays(FloorDiv(ms_, kDayMs)).d); }
int DateTime::Hour() const { return static_cast<int>((ms_ - FloorDiv(ms_, kDayMs) * kDayMs) / 3600000); }
int DateTime::Minute() const { return static_cast<int>((ms_ - FloorDiv(ms_, kDayMs) * kDayMs) / 60000 % 60); }
int DateTime::Second() const { return static_cast<int>((ms_ - FloorDiv(ms_, kDayMs) * kDayMs) / 1000 % 60); }
int DateTime::Millisecond() const { return static_cast<int>((ms_ - FloorDiv(ms_, kDayMs) * kDayMs) % 1000); }
int DateTime::DayOfYear() const {
    int64_t days = FloorDiv(ms_, kDayMs);
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).y, 1, 1)) + 1;
}
DateTime DateTime::Date() const { return DateTime(FloorDiv(ms_, kDayMs) * kDayMs); }
std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(), Minute(), Second());
}

}  // namespace engine
