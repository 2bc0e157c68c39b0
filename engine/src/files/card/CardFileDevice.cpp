/*
 * Maps paths below one card directory to card commands by putting the root in front of them.
 * Deleting, asking for a time and OpenFile wait for the card, while OpenAsyncFile hands its queued
 * open to the file object, so an open that fails shows only in that file's status.
 */
#include "files/card/CardFileDevice.h"

#include "files/card/CardAsyncFile.h"
#include "files/card/CardFile.h"
#include "files/device/DeviceMemory.h"
#include "platform/storage/Calendar.h"

#include <algorithm>

namespace qelFile {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

// The conversion to local time works on BCD fields in place, so the card's plain numbers are
// encoded first and decoded afterwards. The result counts months from 0, so December is 11, and
// holds the time as seconds of the day: 13:05:09 is 13 * 3600 + 5 * 60 + 9 = 47109.
FileTime ToLocalFileTime(const host::CardTime& time)
{
    using host::ClockRecord, host::FromBcd, host::ToBcd;

    // Years before kFirstYear count as kFirstYear, so that no negative number is encoded.
    ClockRecord clock{.second = ToBcd(time.second),
                      .minute = ToBcd(time.minute),
                      .hour = ToBcd(time.hour),
                      .day = ToBcd(time.day),
                      .month = ToBcd(time.month),
                      .year = ToBcd(std::max(time.year - ClockRecord::kFirstYear, 0))};
    host::ConvertToLocalTime(clock);

    const int seconds = FromBcd(clock.hour) * kSecondsPerHour +
                        FromBcd(clock.minute) * kSecondsPerMinute + FromBcd(clock.second);
    return {.year = static_cast<uint16_t>(ClockRecord::kFirstYear + FromBcd(clock.year)),
            .month = static_cast<uint8_t>(FromBcd(clock.month) - 1),
            .day = static_cast<uint8_t>(FromBcd(clock.day)),
            .seconds = static_cast<uint32_t>(seconds)};
}

}  // namespace

bool CardFileDevice::GetFileTime(const char* path, FileTime& time)
{
    const auto entry = AllocDeviceBuffer<host::CardEntry>(1, kCardEntryAlignment);
    // The result is the number of entries found, so 0 means that no file matches the path.
    if (!entry || PS2MUConnection::Wait(McGetDir(m_unit, m_root + path, 0, 1, entry.get())) <= 0) {
        return false;
    }
    time = ToLocalFileTime(entry[0].modified);
    return true;
}

bool CardFileDevice::DeleteFile(const char* path)
{
    return PS2MUConnection::Wait(McDelete(m_unit, m_root + path)) == host::kCardOk;
}

AsyncFilePtr CardFileDevice::OpenAsyncFile(const char* path, OpenMode mode)
{
    const RefPtr<MUOperation> open = QueueOpen(path, mode);
    return AsyncFilePtr(open ? new (AllocKind::QelFile) CardAsyncFile(open, mode) : nullptr);
}

std::unique_ptr<File> CardFileDevice::OpenFile(const char* path, OpenMode mode)
{
    const RefPtr<MUOperation> open = QueueOpen(path, mode);
    if (!open || PS2MUConnection::Wait(open) < 0) {
        return nullptr;
    }
    return MakeFileObject<CardFile>(open->GetResult(), mode);
}

RefPtr<MUOperation> CardFileDevice::QueueOpen(const char* path, OpenMode mode) const
{
    switch (mode) {
    case OpenMode::Read:
        return McOpen(m_unit, m_root + path, host::kOpenRead);
    case OpenMode::Write:
        return McOpen(m_unit, m_root + path, host::kOpenWrite | host::kOpenCreate);
    default:
        return nullptr;
    }
}

}  // namespace qelFile
