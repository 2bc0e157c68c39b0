#pragma once

#include "core/containers/SList.h"
#include "files/StorageDevice.h"
#include "files/card/PS2MUConnection.h"

namespace qelFile {

class PS2StorageDevice;

/// The mount of a save directory. It rejects every path once its card has gone.
class CardMount final : public FileMount {
public:
    CardMount(const String& name, std::unique_ptr<FileDevice> device, PS2StorageDevice& owner);
    ~CardMount() override;

private:
    friend class PS2StorageDevice;

    /// Null once detached.
    PS2StorageDevice* m_owner;
};

/// A memory card, from its insertion to its removal; or the empty port in between.
class PS2StorageDevice final : public StorageDevice {
public:
    /// `cardRoot` goes before the name of every directory.
    PS2StorageDevice(CardUnit unit, const String& cardRoot, State state);
    ~PS2StorageDevice() override { UnmountAll(); }

    State GetState() const override { return m_state; }
    WString GetName() const override;
    int32_t GetFreeSpace() const override;
    bool ListDirectories(Array<WString>& names) override;
    RefPtr<FileMount> CreateDirectory(const WString& name) override;
    bool DeleteDirectory(const WString& name) override;
    bool Format() override { return Erase(McFormat, State::Formatted); }
    bool Unformat() override { return Erase(McUnformat, State::Gone); }

    /// Detaches the mounts that were handed out.
    void SetState(State state);
    void SetFreeKilobytes(int32_t kilobytes) { m_freeKilobytes = kilobytes; }

private:
    friend class CardMount;

    void UnmountAll();
    bool LoadDirectoryList();
    bool ListEntries(Array<String>& names, const String& pattern) const;
    RefPtr<FileMount> Mount(const String& name);
    bool Delete(const String& path) const;
    bool Erase(RefPtr<MUOperation> (*queueCommand)(CardUnit), State stateAfter);

    CardUnit m_unit;
    String m_cardRoot;
    State m_state;
    int32_t m_freeKilobytes = 0;
    bool m_listValid = false;
    Array<WString> m_directories;
    /// Each mount enters and leaves the list by itself.
    PointerList<CardMount> m_mounts;
};

}  // namespace qelFile
