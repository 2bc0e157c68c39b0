#pragma once

#include <cstdint>
#include <ctime>

namespace host {

/// A date and time as the console's clock keeps it: two decimal digits to a byte, years from 2000.
struct ClockRecord {
    static constexpr int kFirstYear = 2000;

    uint8_t status, second, minute, hour, reserved, day, month, year;
};

constexpr uint8_t ToBcd(int value)
{
    return static_cast<uint8_t>(value / 10 % 10 << 4 | value % 10);
}

constexpr int FromBcd(uint8_t digits)
{
    return (digits >> 4) * 10 + (digits & 0xF);
}

/// The present time. So that runs repeat, the virtual clock starts on a fixed day.
std::time_t GetCalendarTime();

/// From universal time to the user's. The virtual clock knows no time zone.
void ConvertToLocalTime(ClockRecord& record);

}  // namespace host
