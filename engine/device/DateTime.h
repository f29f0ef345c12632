#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A clock reading without a time zone: the local date and time as the device shows it, counted
// in milliseconds from 1970-01-01 00:00:00 of that same clock.
class DateTime {
public:
    DateTime() = default;
    explicit DateTime(int64_t msSinceEpoch) : ms_(msSinceEpoch) {}
    static DateTime FromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                               int millisecond = 0);
    int64_t milliseconds() const { return ms_; }
    double seconds() const { return static_cast<double>(ms_) / 1000.0; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfYear() const;  // 1..366
    DateTime Date() const;  // midnight of the same day
    DateTime AddMilliseconds(int64_t ms) const { return DateTime(ms_ + ms); }
    DateTime AddSeconds(double s) const { return DateTime(ms_ + static_cast<int64_t>(s * 1000.0)); }
    DateTime AddMinutes(double m) const { return AddSeconds(m * 60.0); }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
    std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"
    auto operator<=>(const DateTime&) const = default;

private:
    int64_t ms_ = 0;
};

}  // namespace engine
