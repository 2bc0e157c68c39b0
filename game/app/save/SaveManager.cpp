/*
 * Keeps the current game in `m_blob` and moves it between memory and card without blocking the
 * scripts. An open `m_file` is what marks a transfer: `OpenSlot` sets it, `Update` carries it
 * through the phases, and `EndTransfer` clears it. A load replaces the blob once its bytes have
 * been read and parsed, and `ApplyGame` must then hand over the global values. A save goes the
 * other way: `CaptureGame` fills the blob, then `StartWriting` copies it. `Update` is called by
 * the updater thread, or in a loop by `FinishTransfer` when a caller has to wait.
 */
#include "game/app/save/SaveManager.h"

#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/state/GlobalScriptClasses.h"
#include "regions/RegionRequests.h"
#include "regions/WorldStreaming.h"
#include "script/ScriptManager.h"
#include "script/ScriptPackage.h"
#include "world/map/LevelMapManager.h"

namespace game {
namespace {

/// What the card's transfers need.
constexpr uint32_t kBlobAlignment = 64;

RefPtr<SaveManager> s_manager;

// Holds a plain reference to the manager, which therefore stops this thread in its destructor.
class SaveGameUpdater final : public Thread {
public:
    explicit SaveGameUpdater(SaveManager& manager) : m_manager(manager) {}

    const char* GetName() const override { return "SaveGameUpdater"; }

private:
    bool Update(float) override
    {
        m_manager.Update();
        return false;
    }

    SaveManager& m_manager;
};

/// The card and the disc are not to be at work together.
void SetStreamingEnabled(bool enabled)
{
    if (!WorldStreaming::Exists()) {
        return;
    }
    if (enabled) {
        WorldStreaming::Get().Enable();
    } else {
        WorldStreaming::Get().Disable();
    }
}

bool IsStreamingBusy()
{
    return WorldStreaming::Exists() && WorldStreaming::Get().IsBusy();
}

LevelMap* FindCurrentLevelMap()
{
    const GameFlowBase* flow = GetGameFlow();
    return flow ? LevelMapManager::Get().Find(flow->GetCurrentLevelName()) : nullptr;
}

// Installed by `CreateSaveManager`. It gives a newly loaded map the visited bits of the held game,
// or no bits at all when there is no game.
void OnLevelMapLoaded(LevelMap& map)
{
    if (s_manager) {
        s_manager->RestoreLevelMap(map.GetName(), map.GetVisitedBits());
    }
}

}  // namespace

SaveManager::SaveManager() : m_updater(MakeRef<SaveGameUpdater>(AllocKind::QelThread, *this))
{
    // Started in the body because the transfer members are declared after `m_updater`, and so are
    // not yet constructed when it is initialised.
    m_updater->Start();
}

SaveManager::~SaveManager()
{
    m_updater->Stop();
}

SaveManager::State SaveManager::GetState() const
{
    // The transfer is tested first, so a held game does not read as idle while it is being saved
    // or replaced.
    if (IsTransferring()) {
        return m_file->GetMode() == OpenMode::Read ? State::Loading : State::Saving;
    }
    return m_blob ? State::Idle : State::NoGame;
}

PersistentData* SaveManager::GetData(const Symbol& region)
{
    // During a load `HasData` is false, so regions get no pointer into a blob that is about to be
    // replaced.
    return HasData() ? m_blob->GetRegionData(region) : nullptr;
}

// The held game

bool SaveManager::LoadNewGameTemplate()
{
    // A load still in flight would otherwise end later and put its own game in place of the
    // template.
    FinishTransfer();
    m_blob = nullptr;

    const Symbol key = "newgame.dat"_sym;
    const String path(Settings::Get().GetSymbol(key, key));
    const auto file = FileSystem::GetDefaultMount()->OpenFile(path, OpenMode::Read);
    if (!file) {
        LogPrintf("ERROR: The new game '%s' is missing: no game can be saved.\n", path.CStr());
        return false;
    }
    const int32_t size = std::max(file->GetSize(), 0);
    ByteBuffer bytes(size, kBlobAlignment);
    const bool complete = bytes.GetData() && file->Read(size, bytes.GetData()) == size;
    // A failed allocation or a short read is passed on as an empty buffer, so it takes the same
    // path as a damaged file: no blob, and `m_failed` set, which makes `ApplyGame` return false.
    ParseBlob(complete ? bytes : ByteBuffer(), path);
    return ApplyGame();
}

void SaveManager::ParseBlob(const ByteBuffer& bytes, const String& fileName)
{
    uint32_t droppedBytes = 0;
    m_blob = SaveBlob::Parse(bytes, &droppedBytes);
    m_failed = !m_blob;
    if (m_failed) {
        LogPrintf("ERROR: The saved game '%s' is damaged.\n", fileName.CStr());
    } else if (droppedBytes > 0) {
        LogPrintf("The saved game '%s' has %u bytes after its end, which are dropped.\n",
                  fileName.CStr(), droppedBytes);
    }
}

bool SaveManager::ApplyGame()
{
    const ScriptPackage* globals = ScriptManager::Get().FindPackage(Symbol(kGlobalPackage));
    // A failure left by the last parse, capture or transfer is enough to refuse. In this branch
    // the blob, if any, is kept; only a failed `Apply` gives it up.
    if (m_failed || !m_blob || !globals) {
        m_failed = true;
    } else if (!m_blob->GetGlobalData().Apply(*globals)) {
        // Its regions must not go on to mix with the globals of another game.
        m_blob = nullptr;
        m_failed = true;
    }
    return !m_failed;
}

void SaveManager::CaptureGame()
{
    const Symbol globalPackage(kGlobalPackage);
    // Starts the flag afresh for this capture. With a blob but no global package it stays true,
    // though the map and the regions are still captured.
    m_failed = !m_blob || !ScriptManager::Get().FindPackage(globalPackage);
    if (!m_blob) {
        return;
    }
    Capture(globalPackage, m_blob->GetGlobalData());
    if (LevelMap* map = FindCurrentLevelMap()) {
        m_blob->StoreLevelMap(map->GetName(), map->GetVisitedBits());
    }
    for (const Symbol& region : m_blob->GetRegions()) {
        // Half loaded, its scripts may not have been given their saved values yet.
        if (!IsRegionInTransit(region.ToString())) {
            // The region comes from the blob's own list, so its data is there to dereference.
            Capture(region, *m_blob->GetRegionData(region));
        }
    }
}

/// The block of a package that is not loaded keeps what its region's dump wrote.
void SaveManager::Capture(const Symbol& packageName, PersistentData& data)
{
    if (const ScriptPackage* package = ScriptManager::Get().FindPackage(packageName)) {
        // Failures add up, so a later package that succeeds does not hide an earlier one that did
        // not.
        m_failed |= !data.Capture(*package);
    }
}

void SaveManager::SetIcon(uint32_t icon)
{
    if (m_blob) {
        m_blob->SetIcon(icon);
    }
}

void SaveManager::SetPercentComplete(float percent)
{
    if (m_blob) {
        m_blob->SetPercentComplete(percent);
    }
}

int SaveManager::RegionToIndex(const Symbol& region) const
{
    return m_blob ? m_blob->RegionToIndex(region) : -1;
}

Symbol SaveManager::IndexToRegion(int index) const
{
    return m_blob ? m_blob->IndexToRegion(index) : Symbol();
}

void SaveManager::RestoreLevelMap(const Symbol& level, BitArray& visited) const
{
    if (m_blob) {
        m_blob->RestoreLevelMap(level, visited);
    } else {
        visited.Resize(0);
    }
}

// Transfers

bool SaveManager::BeginLoad(int slot)
{
    // Polling the card may run scripts, which may start a transfer of their own.
    return !IsTransferring() && OpenDirectory() && !IsTransferring() &&
           OpenSlot(slot, OpenMode::Read);
}

bool SaveManager::BeginSave(int slot)
{
    // A refusal here, for a negative slot, a missing game or a running transfer, is silent.
    // Failures after this point are reported.
    if (!CanSave(slot)) {
        return false;
    }
    if (!OpenDirectory() || !StartWriting(slot)) {
        ReportSaveFailure(slot);
        return false;
    }
    ShowMemoryCardActivity(true);
    return true;
}

/// Unlike a later save, the first one reports nothing when it cannot start; but a new game that is
/// never saved must not pass unheard, so its failure is reported as any failed save's is.
bool SaveManager::SaveFirst(int slot)
{
    if (!CanSave(slot)) {
        return false;
    }
    if (!m_card.CreateDirectory()) {
        m_error = Error::NoCard;
        ReportSaveFailure(slot);
        return false;
    }
    if (!StartWriting(slot)) {
        ReportSaveFailure(slot);
        return false;
    }
    return true;
}

void SaveManager::ReportSaveFailure(int slot)
{
    LogPrintf("ERROR: The game could not be saved to '%s' on the memory card.\n",
              SaveCard::GetSlotFileName(slot).CStr());
    ReportMemoryCardError(CardOperation::Save);
}

bool SaveManager::OpenDirectory()
{
    if (m_card.OpenDirectory()) {
        return true;
    }
    // Tells a missing or unformatted card from a formatted one whose directory could not be
    // opened.
    m_error = m_card.IsCardReady() ? Error::OpenFailed : Error::NoCard;
    return false;
}

bool SaveManager::OpenSlot(int slot, OpenMode mode)
{
    m_slot = slot;
    m_phase = Phase::Opening;
    // From here on `IsTransferring` is true, so the slot and the phase are set beforehand. The
    // open may still be pending: `Update` learns how it went.
    m_file = m_card.OpenSlot(slot, mode);
    if (!m_file) {
        m_error = Error::OpenFailed;
        // The next attempt then looks for the directory again instead of using this one.
        m_card.ReleaseDirectory();
    }
    return IsTransferring();
}

bool SaveManager::StartWriting(int slot)
{
    // Polling the card may have run scripts since the caller asked.
    if (!CanSave(slot)) {
        return false;
    }
    const std::span<const uint8_t> bytes = m_blob->UpdateChecksums();
    // The buffer is checked before the slot is opened, so a failed allocation does not touch the
    // file on the card.
    m_transferBytes = ByteBuffer(bytes.size(), kBlobAlignment);
    if (m_transferBytes.GetSize() != bytes.size() || !OpenSlot(slot, OpenMode::Write)) {
        return false;
    }
    // The write is requested only in `OnOpened`, so the buffer can be filled after the open has
    // begun.
    std::ranges::copy(bytes, m_transferBytes.GetData());
    SetStreamingEnabled(false);
    return true;
}

void SaveManager::Update()
{
    // Polled even without a transfer, to keep the card's state current. The transfer is tested
    // only afterwards, as the poll may run scripts.
    m_card.IsCardReady();
    if (!IsTransferring()) {
        return;
    }
    switch (m_phase) {
    case Phase::Opening:
        if (const AsyncStatus status = m_file->GetStatus(); status == AsyncStatus::Done) {
            OnOpened();
        } else if (status == AsyncStatus::Failed) {
            EndTransfer(Error::OpenFailed);
        }
        break;
    case Phase::AwaitingStreaming:
        // The write was already requested in `OnOpened`. This phase only puts off looking at its
        // result until streaming has come to rest, which is why `FinishTransfer` can skip it.
        if (!IsStreamingBusy()) {
            m_phase = Phase::Moving;
        }
        break;
    case Phase::Moving:
        if (const AsyncStatus status = m_request->GetStatus(); status != AsyncStatus::Pending) {
            // Finishing is not enough: the count must match too. If 4096 of 5000 bytes were moved,
            // the transfer is incomplete. `std::cmp_equal` compares the values whatever their
            // signedness, so a negative result matches no size.
            OnMoved(status == AsyncStatus::Done &&
                    std::cmp_equal(m_request->GetResult(), m_transferBytes.GetSize()));
        }
        break;
    }
}

SaveManager::Error SaveManager::FinishTransfer()
{
    // A transfer that scripts start from the `UpdateUI` call in `EndTransfer` is run to its end as
    // well, and the result is then that of the last one. With nothing to run, the result of the
    // previous transfer is returned.
    while (IsTransferring()) {
        // Only the scheduler moves streaming on, and it does not run meanwhile.
        if (m_phase == Phase::AwaitingStreaming) {
            m_phase = Phase::Moving;
        }
        Update();
    }
    return m_transferError;
}

void SaveManager::OnOpened()
{
    if (GetState() == State::Saving) {
        m_request = m_file->Write(0, m_transferBytes.GetSize(), m_transferBytes.GetData());
        m_phase = IsStreamingBusy() ? Phase::AwaitingStreaming : Phase::Moving;
    } else {
        m_transferBytes = ByteBuffer(std::max(m_file->GetSize(), 0), kBlobAlignment);
        // An empty file gets no request, and so ends below as an incomplete load.
        if (m_transferBytes.GetSize() > 0) {
            m_request = m_file->Read(0, m_transferBytes.GetSize(), m_transferBytes.GetData());
        }
        m_phase = Phase::Moving;
    }
    if (!m_request) {
        OnMoved(false);
    }
}

void SaveManager::OnMoved(bool complete)
{
    m_failed = !complete;
    if (GetState() == State::Loading) {
        // An incomplete load is parsed as an empty buffer, which drops the held game too. A file
        // that does not open goes straight to `EndTransfer` instead and leaves the held game
        // alone. `ParseBlob` sets `m_failed` anew, so bytes that were read whole can still end as
        // `Corrupt`.
        ParseBlob(complete ? m_transferBytes : ByteBuffer(), SaveCard::GetSlotFileName(m_slot));
    }
    EndTransfer(m_failed ? Error::Corrupt : Error::None);
}

/// The interface hears of it last, since its scripts may start the next transfer.
void SaveManager::EndTransfer(Error error)
{
    // Must be read before `m_file` is cleared, since `GetState` derives it from the file's mode.
    const bool saving = GetState() == State::Saving;
    m_error = m_transferError = error;
    // The request goes first, then the file, and last the bytes that the request was given a
    // pointer to.
    m_request = nullptr;
    m_file = nullptr;
    m_transferBytes = {};
    if (error != Error::None) {
        m_card.ReleaseDirectory();
    }

    if (saving) {
        // Undoes what `StartWriting` switched off, whether or not the save succeeded.
        SetStreamingEnabled(true);
        ShowMemoryCardActivity(false);
    } else if (error == Error::OpenFailed) {
        return;  // An empty slot is the caller's news.
    }
    // A save whose file would not open is reported too: a game that was not saved must be told.
    if (error != Error::None && saving) {
        ReportSaveFailure(m_slot);
    } else if (error != Error::None) {
        ReportMemoryCardError(CardOperation::Load);
    }
    UpdateUI(topics::kMemoryUnit);
}

// Slots

bool SaveManager::DeleteSlot(int slot)
{
    // Asks the card directly, so a missing directory leaves `m_error` as it was.
    if (IsTransferring() || !m_card.OpenDirectory()) {
        return false;
    }
    const bool deleted = m_card.DeleteSlot(slot);
    m_card.ReleaseDirectory();
    m_failed = false;
    return deleted;
}

bool SaveManager::ScanSlots(int count)
{
    const bool opened = OpenDirectory();
    m_slots.Clear();
    // Filled with default entries, so after a failed open or an early stop the slots not reached
    // read as absent.
    m_slots.Resize(std::max(count, 0));
    if (!opened) {
        return false;
    }
    for (int slot = 0; slot < count; ++slot) {
        if (!m_card.ReadSlotInfo(slot, m_slots[slot])) {
            m_error = Error::OpenFailed;
            return false;
        }
    }
    m_error = Error::None;
    return true;
}

void CreateSaveManager()
{
    s_manager = new (AllocKind::RefCountObj) SaveManager;
    LevelMapManager::SetLoadedHook(OnLevelMapLoaded);
}

void DestroySaveManager()
{
    if (s_manager) {
        // Closing a slot's file before it is written would leave it empty.
        s_manager->FinishTransfer();
        // The level map hook stays installed, and does nothing once this is null.
        s_manager = nullptr;
    }
}

SaveManager* GetSaveManager()
{
    return s_manager;
}

bool LoadGameFromSlot(int slot)
{
    if (slot < 0) {
        return true;
    }
    // Only a load that has started is waited for; otherwise `FinishTransfer` would answer for an
    // earlier one.
    if (!s_manager || !s_manager->BeginLoad(slot) ||
        s_manager->FinishTransfer() != SaveManager::Error::None) {
        return false;
    }
    // A game that was read whole but does not fit the scripts is refused as a damaged one is, not
    // left to look like no game at all.
    if (!s_manager->ApplyGame()) {
        LogPrintf("ERROR: The saved game '%s' does not fit this game's scripts.\n",
                  SaveCard::GetSlotFileName(slot).CStr());
        ReportMemoryCardError(CardOperation::Load);
        return false;
    }
    return true;
}

void SaveGameToSlot(int slot)
{
    if (slot >= 0 && s_manager && s_manager->IsReady()) {
        // The capture must come first, because `BeginSave` copies the blob as it stands.
        s_manager->CaptureGame();
        s_manager->BeginSave(slot);
    }
}

int RegionToIndex(const Symbol& region)
{
    return s_manager ? s_manager->RegionToIndex(region) : -1;
}

Symbol IndexToRegion(int index)
{
    return s_manager ? s_manager->IndexToRegion(index) : Symbol();
}

}  // namespace game
