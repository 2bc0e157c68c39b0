/*
 * Finds the memory card, keeps hold of the game's directory on it, and opens, deletes and reads
 * slot files through that directory. `IsCardReady` polls the card and drops the directory whenever
 * the last known state is not formatted. `OpenDirectory` and `CreateDirectory` poll only while no
 * directory is held, so one that is held is returned at once. The slot functions use `m_directory`
 * without a check, and so must follow a successful open.
 */
#include "game/app/save/SaveCard.h"

#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "game/app/save/SaveFormat.h"

namespace game {
namespace {

constexpr const char* kDirectoryName = "dorsksave";
constexpr const char* kIconFileName = "icon.sys";
constexpr uint32_t kSlotFileNameSize = 20;

/// All that a scan reads of a slot's file.
struct SlotSummary {
    SaveHeader header;
    SaveChunk firstChunk;
};

/// A disc without an icon is no failure.
bool CopyIcon(FileMount& directory)
{
    const Symbol key(kIconFileName);
    const String path(Settings::Get().GetSymbol(key, key));
    const auto icon = FileSystem::GetDefaultMount()->OpenFile(path, OpenMode::Read);
    if (!icon) {
        LogPrintf("The save icon '%s' is missing: the card's saves have none.\n", path.CStr());
        return true;
    }
    return directory.CopyFile(kIconFileName, icon.get());
}

}  // namespace

String SaveCard::GetSlotFileName(int slot)
{
    String name;
    // Slot 7 gives "game07.dat".
    name.Format(kSlotFileNameSize, "game%02d.dat", slot);
    return name;
}

StorageDevice* SaveCard::GetPresentDevice()
{
    return FileSystem::Get().GetCard(kPort);
}

bool SaveCard::IsCardReady()
{
    FileSystem::Get().Update();
    if (GetState() != StorageDevice::State::Formatted) {
        // The device is looked up again here, so a card put in later is found by a later poll.
        m_device = GetPresentDevice();
        ReleaseDirectory();
    }
    return GetState() == StorageDevice::State::Formatted;
}

StorageDevice::State SaveCard::GetState() const
{
    return m_device ? m_device->GetState() : StorageDevice::State::NoCard;
}

void SaveCard::Format()
{
    if (m_device) {
        ReleaseDirectory();
        m_device->Format();
    }
}

bool SaveCard::OpenDirectory()
{
    if (!m_directory && IsCardReady()) {
        const WString name(kDirectoryName);
        Array<WString> directories;
        // The name is looked for first because `CreateDirectory` on the device could make what is
        // only meant to be found.
        if (m_device->ListDirectories(directories) && directories.Contains(name)) {
            m_directory = m_device->CreateDirectory(name);
        }
    }
    return static_cast<bool>(m_directory);
}

bool SaveCard::CreateDirectory()
{
    if (!m_directory && IsCardReady()) {
        const RefPtr<FileMount> directory = m_device->CreateDirectory(WString(kDirectoryName));
        // Opening a file for writing is enough to make it, so the handle is dropped at once. If
        // any of the three steps fails, no directory is held and the next call starts over.
        const bool complete = directory && CopyIcon(*directory) &&
                              directory->OpenFile(kDirectoryName, OpenMode::Write);
        m_directory = complete ? directory : nullptr;
    }
    return static_cast<bool>(m_directory);
}

AsyncFilePtr SaveCard::OpenSlot(int slot, OpenMode mode) const
{
    return m_directory->OpenAsyncFile(GetSlotFileName(slot), mode);
}

bool SaveCard::ReadSlotInfo(int slot, SaveSlotInfo& info) const
{
    const String name = GetSlotFileName(slot);
    // No file means an empty slot, which is a success with `present` still false.
    if (!m_directory->GetFileTime(name, info.time)) {
        return true;
    }
    const std::unique_ptr<File> file = m_directory->OpenFile(name, OpenMode::Read);
    if (!file) {
        return false;
    }
    SlotSummary summary;
    // A file shorter than the 28 + 8 = 36 bytes of the summary also leaves `present` false, but
    // its time is already filled in.
    if (file->Read(sizeof(summary), &summary) == sizeof(summary)) {
        info.present = true;
        info.percentComplete = summary.header.percentComplete;
        info.icon = summary.header.icon;
        info.regionIndex = summary.header.regionIndex;
    }
    return true;
}

}  // namespace game
