#pragma once

#include "files/StorageDevice.h"
#include "game/Namespace.h"

namespace game {

/// What the front end shows of one slot.
struct SaveSlotInfo {
    /// Whether a header could be read. The time is known for any file that exists.
    bool present = false;
    FileTime time;
    float percentComplete = 0.0f;
    uint32_t icon = 0;
    int32_t regionIndex = 0;
};

/// The game's directory on whatever card is in the first port. Everything here waits for the card.
class SaveCard {
public:
    static constexpr int kPort = 0;

    static String GetSlotFileName(int slot);

    /// Polls the ports. True for a formatted card; a card that has been out loses its directory.
    bool IsCardReady();
    /// As of the last poll.
    StorageDevice::State GetState() const;
    int32_t GetFreeSpace() const { return m_device ? m_device->GetFreeSpace() : 0; }
    void Format();

    /// False when the card has no such directory.
    bool OpenDirectory();
    /// Makes it if need be, and gives it the files that the console's browser expects.
    bool CreateDirectory();
    void ReleaseDirectory() { m_directory = nullptr; }

    // These need the open directory.

    AsyncFilePtr OpenSlot(int slot, OpenMode mode) const;
    bool SlotExists(int slot) const { return m_directory->Exists(GetSlotFileName(slot)); }
    bool DeleteSlot(int slot) const { return m_directory->DeleteFile(GetSlotFileName(slot)); }
    /// False when the slot's file is there but does not open.
    bool ReadSlotInfo(int slot, SaveSlotInfo& info) const;

private:
    static StorageDevice* GetPresentDevice();

    RefPtr<StorageDevice> m_device = GetPresentDevice();
    RefPtr<FileMount> m_directory;
};

}  // namespace game
