#pragma once

#include "core/tasks/Thread.h"
#include "game/app/save/SaveBlob.h"
#include "game/app/save/SaveCard.h"
#include "regions/PersistentDataProvider.h"

namespace game {

/// Holds the game that is being played as a `SaveBlob`, and moves it to and from the card, one
/// transfer at a time. Regions read and write their share of it as they come and go.
class SaveManager final : public PersistentDataProvider {
public:
    enum class State { NoGame = -1, Idle = 0, Loading = 1, Saving = 2 };

    /// How the last operation on the card ended.
    enum class Error { None, NoCard, OpenFailed, Corrupt };

    State GetState() const;
    bool IsTransferring() const { return static_cast<bool>(m_file); }
    Error GetError() const { return m_error; }
    /// Whether the last parsing, applying, capturing or writing of the game went wrong.
    bool HasFailed() const { return m_failed; }

    PersistentData* GetData(const Symbol& region) override;
    bool HasData(const ScriptPackage&) override { return HasData(); }
    bool HasData() const { return m_blob && GetState() != State::Loading; }
    bool IsReady() override { return GetState() == State::Idle; }

    // The held game. Without one, nothing is stored, and the answers are 0, -1 or the empty name.

    /// Starts the game afresh from the disc's template, once any transfer has ended.
    bool LoadNewGameTemplate();
    /// Hands the global scripts their values; regions take theirs as they load. A game that does
    /// not fit the scripts is given up.
    bool ApplyGame();
    /// Takes the values of the global scripts, the current level's map and the loaded regions.
    void CaptureGame();

    uint32_t GetBlobSize() const { return m_blob ? m_blob->GetSize() : 0; }
    void SetIcon(uint32_t icon);
    float GetPercentComplete() const { return m_blob ? m_blob->GetPercentComplete() : 0.0f; }
    void SetPercentComplete(float percent);
    Symbol GetRegionName() const { return m_blob ? m_blob->GetRegionName() : Symbol(); }
    int RegionToIndex(const Symbol& region) const;
    Symbol IndexToRegion(int index) const;
    void RestoreLevelMap(const Symbol& level, BitArray& visited) const;

    // Transfers. The first three return whether they have started one; where the card was the
    // reason why not, `GetError` tells.

    bool BeginLoad(int slot);
    /// Writes the game as it is now into the existing directory, and keeps the interface informed.
    bool BeginSave(int slot);
    /// Makes the directory if need be, and shows no activity.
    bool SaveFirst(int slot);
    /// Polls the card, and takes the transfer one step further. A thread does so in every frame.
    void Update();
    /// Runs the transfer, if any, to its end without waiting for world streaming. Returns how the
    /// last one ended.
    Error FinishTransfer();

    // These wait for the card.

    SaveCard& GetCard() { return m_card; }
    bool SlotExists(int slot) { return m_card.OpenDirectory() && m_card.SlotExists(slot); }
    bool DeleteSlot(int slot);
    bool ScanSlots(int count);
    /// As of the last scan.
    std::span<const SaveSlotInfo> GetSlots() const { return m_slots; }

private:
    friend void CreateSaveManager();

    enum class Phase { Opening, AwaitingStreaming, Moving };

    SaveManager();
    ~SaveManager() override;

    bool CanSave(int slot) const { return slot >= 0 && GetState() == State::Idle; }
    bool OpenDirectory();
    bool OpenSlot(int slot, OpenMode mode);
    bool StartWriting(int slot);
    /// Logs that the slot was not saved, and tells the interface.
    void ReportSaveFailure(int slot);
    void OnOpened();
    void OnMoved(bool complete);
    void EndTransfer(Error error);
    void ParseBlob(const ByteBuffer& bytes, const String& fileName);
    void Capture(const Symbol& packageName, PersistentData& data);

    std::unique_ptr<SaveBlob> m_blob;
    bool m_failed = false;
    Error m_error = Error::None;
    SaveCard m_card;
    Array<SaveSlotInfo> m_slots{AllocKind::Game};
    RefPtr<Thread> m_updater;

    // The transfer. It has bytes of its own, as scripts go on using the blob.
    int m_slot = 0;
    Phase m_phase = Phase::Opening;
    Error m_transferError = Error::None;  ///< Unlike `m_error`, a scan leaves it alone.
    ByteBuffer m_transferBytes;
    AsyncFilePtr m_file;
    AsyncRequestPtr m_request;
};

/// Needs the file system and the scheduler.
void CreateSaveManager();
/// A transfer that is in flight ends first.
void DestroySaveManager();
/// Null while there is none.
SaveManager* GetSaveManager();

/// Waits for the load, and applies the game. A negative slot is no failure, and loads nothing.
bool LoadGameFromSlot(int slot);
/// Captures the game and starts to save it, unless the slot is negative or the manager not ready.
void SaveGameToSlot(int slot);

/// The place of a region in the save game's list; -1 when it is not listed, or there is no game.
int RegionToIndex(const Symbol& region);
/// The reverse; empty when there is no such place.
Symbol IndexToRegion(int index);

}  // namespace game
