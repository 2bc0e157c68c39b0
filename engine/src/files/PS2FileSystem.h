#pragma once

#include "files/FileSystem.h"
#include "files/card/PS2MUConnection.h"
#include "files/card/PS2StorageDevice.h"

namespace qelFile {

/// The console's file system: starts the I/O processor's file services, mounts the disc and the
/// host, and watches the card ports.
class PS2FileSystem final : public FileSystem {
public:
    PS2FileSystem();
    ~PS2FileSystem() override;

    static PS2FileSystem& Get() { return static_cast<PS2FileSystem&>(FileSystem::Get()); }

    /// The default mount's device root.
    const String& GetRoot() const { return m_root; }

    bool Update() override;
    void SetCardInsertedCallback(CardCallback callback) override { m_onInserted = callback; }
    void SetCardRemovedCallback(CardCallback callback) override { m_onRemoved = callback; }

    /// Keeps the ports' polling from coming between the transfers of a card file.
    void SetPausePolling(bool pause) { m_pausePolling = pause; }

private:
    using CardState = StorageDevice::State;

    void MountDevices();
    RefPtr<MUOperation> QueryCard(int port);
    void QueryNextPortWhenIdle();

    /// Acts on the answer of a port; true when that is a change to report.
    bool HandleCardInfo(int port, int32_t result);
    bool HandleNewCard(int port, CardState state);
    bool HandleMissingCard(int port);

    PS2StorageDevice* GetDevice(int port) const;
    CardState GetCardState(int port) const;
    /// Ends the insertion that the port's device stands for; true when it had a card.
    bool RetireDevice(int port);
    void ReplaceDevice(int port, CardState state);

    String m_root;
    bool m_cardsAvailable = false;
    int m_pollPort = 0;
    int m_idleUpdates = 0;
    host::CardInfo m_cardInfo;
    RefPtr<MUOperation> m_pendingInfo;
    /// Goes before the name of every directory on a card; this game has none.
    String m_cardRoot;
    CardCallback m_onInserted = nullptr;
    CardCallback m_onRemoved = nullptr;
    bool m_pausePolling = false;
};

}  // namespace qelFile
