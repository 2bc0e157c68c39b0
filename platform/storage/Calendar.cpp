/*
 * Supplies the present time and shifts a clock record from universal to local time. In virtual
 * mode neither depends on the machine: time follows the counted cycles, and records stay as they
 * are.
 */
#include "platform/storage/Calendar.h"

#include "platform/kernel/Clock.h"

namespace host {
namespace {

/// Noon on 1 January 2004.
constexpr std::time_t kVirtualStart = 1'072'958'400;
// std::tm counts years from 1900 and the record from 2000, so this is 100.
constexpr int kRecordYearOffset = ClockRecord::kFirstYear - 1900;

}  // namespace

std::time_t GetCalendarTime()
{
    if (GetClockMode() == ClockMode::Virtual) {
        return kVirtualStart + static_cast<std::time_t>(GetCycles() / kCyclesPerSecond);
    }
    return std::time(nullptr);
}

void ConvertToLocalTime(ClockRecord& record)
{
    if (GetClockMode() == ClockMode::Virtual) {
        return;
    }
    std::tm date{.tm_sec = FromBcd(record.second),
                 .tm_min = FromBcd(record.minute),
                 .tm_hour = FromBcd(record.hour),
                 .tm_mday = FromBcd(record.day),
                 .tm_mon = FromBcd(record.month) - 1,
                 .tm_year = FromBcd(record.year) + kRecordYearOffset};
    const std::time_t time = timegm(&date);
    tzset();
    // Local time can fall in 1999 when the record holds the first hours of 2000; two digits from
    // 2000 cannot express that, so the record stays unconverted.
    if (!localtime_r(&time, &date) || date.tm_year < kRecordYearOffset) {
        return;
    }
    record.second = ToBcd(date.tm_sec);
    record.minute = ToBcd(date.tm_min);
    record.hour = ToBcd(date.tm_hour);
    record.day = ToBcd(date.tm_mday);
    record.month = ToBcd(date.tm_mon + 1);
    record.year = ToBcd(date.tm_year - kRecordYearOffset);
}

}  // namespace host
