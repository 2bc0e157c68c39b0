/*
 * Answers the scripts' questions about the memory card and carries out their saves, loads and
 * deletions through the save manager. Some queries poll the card, while those about a slot's
 * contents read the last scan. In the front end, a change of card leads to OnCardChanged, which
 * scans the slots again and then tells the interface. The default slot and the number of slots to
 * scan are static, so they are shared by all callers.
 */
#include "game/app/save/MemoryUnit.h"

#include "files/FileSystem.h"
#include "game/app/UIBridge.h"
#include "game/app/input/GameInputDevice.h"
#include "game/app/save/SaveManager.h"
#include "game/app/state/GlobalScripts.h"

#include <tuple>

namespace game {
namespace {

using CardState = StorageDevice::State;

constexpr int kKilobyteShift = 10;
constexpr uint32_t kSecondsPerMinute = 60;
constexpr uint32_t kMinutesPerHour = 60;
constexpr uint32_t kTimeTextSize = 32;

/// A card whose clock was never set does not have the latest game.
constexpr FileTime kEarliestTime = {.year = 2000};

/// Empty without a save manager.
std::optional<CardState> PollCard()
{
    SaveManager* saves = GetSaveManager();
    if (!saves) {
        return std::nullopt;
    }
    saves->Update();
    return saves->GetCard().GetState();
}

bool IsCardOtherThan(CardState state)
{
    // Without a save manager the state stands in for itself, so the answer is false. Each caller
    // rules out a single state: IsFormatted, for instance, is also true for NoCard.
    return PollCard().value_or(state) != state;
}

/// What the last scan found while the card is known to be formatted. The card is not polled.
std::span<const SaveSlotInfo> GetScannedSlots()
{
    SaveManager* saves = GetSaveManager();
    if (!saves || saves->GetCard().GetState() != CardState::Formatted) {
        return {};
    }
    return saves->GetSlots();
}

/// Null unless the scan found a game there.
const SaveSlotInfo* FindGame(std::span<const SaveSlotInfo> slots, int slot)
{
    // The test for a negative slot is needed, because cmp_less compares true values and -1 is less
    // than any size.
    const bool scanned = slot >= 0 && std::cmp_less(slot, slots.size());
    return scanned && slots[slot].present ? &slots[slot] : nullptr;
}

const SaveSlotInfo* FindGame(int slot)
{
    return FindGame(GetScannedSlots(), slot);
}

auto ToMinutes(const FileTime& time)
{
    // Tuples compare from the year down. Seconds are cut to minutes, so 12:00:10 and 12:00:50
    // count as equal.
    return std::tuple(time.year, time.month, time.day, time.seconds / kSecondsPerMinute);
}

void SetCardCallback(FileSystem::CardCallback callback)
{
    FileSystem::Get().SetCardInsertedCallback(callback);
    FileSystem::Get().SetCardRemovedCallback(callback);
}

}  // namespace

bool MemoryUnit::IsValid()
{
    return IsCardOtherThan(CardState::Gone);
}

bool MemoryUnit::IsFormatted()
{
    return IsCardOtherThan(CardState::Unformatted);
}

bool MemoryUnit::IsPresent()
{
    return IsCardOtherThan(CardState::NoCard);
}

int MemoryUnit::GetFreeSpace()
{
    const bool formatted = PollCard() == CardState::Formatted;
    // PollCard gives Formatted only when there is a save manager, so the pointer is not null here.
    // The shift rounds down: 2047 bytes count as 1.
    return formatted ? GetSaveManager()->GetCard().GetFreeSpace() >> kKilobyteShift : 0;
}

int MemoryUnit::GetGameSpaceNeeded()
{
    const SaveManager* saves = GetSaveManager();
    // Free space rounds down while this goes past the blob's size: 2048 bytes need 3. So if the
    // free figure is at least this one, the blob's bytes fit.
    return saves ? (saves->GetBlobSize() >> kKilobyteShift) + 1 : 0;
}

void MemoryUnit::Format()
{
    if (SaveManager* saves = GetSaveManager()) {
        saves->GetCard().Format();
    }
}

int MemoryUnit::GetSlotIcon(int slot)
{
    const SaveSlotInfo* game = FindGame(slot);
    return game ? static_cast<int>(game->icon) : 0;
}

float MemoryUnit::GetSlotPercentDone(int slot)
{
    const SaveSlotInfo* game = FindGame(slot);
    return game ? game->percentComplete : 0.0f;
}

Symbol MemoryUnit::GetSlotTime(int slot)
{
    String text;
    if (const SaveSlotInfo* game = FindGame(slot)) {
        // The time counts seconds from midnight: 45296 gives 754 minutes, shown as 12:34.
        const uint32_t minutes = game->time.seconds / kSecondsPerMinute;
        text.Format(kTimeTextSize, "%02u:%02u", minutes / kMinutesPerHour,
                    minutes % kMinutesPerHour);
    }
    return Symbol(text);
}

int MemoryUnit::GetMostRecentSlot()
{
    int best = kNoSlot;
    FileTime bestTime = kEarliestTime;
    const std::span<const SaveSlotInfo> slots = GetScannedSlots();
    for (int slot = 0; slot < s_slotCount; ++slot) {
        const SaveSlotInfo* game = FindGame(slots, slot);
        // With >= the later slot wins a tie, and a game dated exactly at the earliest time still
        // counts. If no game passes, the result is kNoSlot.
        if (game && ToMinutes(game->time) >= ToMinutes(bestTime)) {
            best = slot;
            bestTime = game->time;
        }
    }
    return best;
}

bool MemoryUnit::HasGame(int slot)
{
    SaveManager* saves = GetSaveManager();
    return saves && saves->SlotExists(ResolveSlot(slot));
}

void MemoryUnit::SaveGame(int slot)
{
    if (GetGlobalScripts()) {
        // The slot becomes the default before the save's outcome is known, whereas LoadGame
        // changes the default only after a successful load.
        s_defaultSlot = ResolveSlot(slot);
        SaveGameToSlot(s_defaultSlot);
    }
}

bool MemoryUnit::LoadGame(int slot)
{
    slot = ResolveSlot(slot);
    if (!GetGlobalScripts() || !LoadGameFromSlot(slot)) {
        return false;
    }
    s_defaultSlot = slot;
    ApplyOptions();
    return true;
}

bool MemoryUnit::DeleteGame(int slot)
{
    SaveManager* saves = GetSaveManager();
    if (!saves) {
        return false;
    }
    const bool deleted = saves->DeleteSlot(ResolveSlot(slot));
    // Scans even after a failed deletion, so that the slot queries do not answer from an outdated
    // scan.
    saves->ScanSlots(s_slotCount);
    return deleted;
}

bool MemoryUnit::SaveGameCopy(int slot)
{
    SaveManager* saves = GetSaveManager();
    if (!saves) {
        return false;
    }
    const bool started = saves->SaveFirst(slot);
    // FinishTransfer stands first so that it runs even if the save did not start; testing
    // `started` first would skip the wait.
    const bool saved = saves->FinishTransfer() == SaveManager::Error::None && started;
    saves->ScanSlots(s_slotCount);
    return saved;
}

bool MemoryUnit::SaveFirstGame(int slot, int icon)
{
    s_defaultSlot = slot;
    SaveManager* saves = GetSaveManager();
    // The template is loaded before the slot is tested. A negative slot therefore still replaces
    // the held game, but writes nothing and returns false.
    if (!saves || !saves->LoadNewGameTemplate() || slot < 0) {
        return false;
    }
    saves->SetIcon(icon);
    return SaveGameCopy(slot);
}

void MemoryUnit::ResetToNewGame()
{
    s_defaultSlot = kNoSlot;
    if (SaveManager* saves = GetSaveManager()) {
        saves->LoadNewGameTemplate();
    }
}

bool MemoryUnit::IsGameCorrupt()
{
    const SaveManager* saves = GetSaveManager();
    return saves && saves->HasFailed();
}

void MemoryUnit::SetFrontEndCallbacks(int slotCount)
{
    s_slotCount = slotCount;
    // Calls the handler directly for the first scan, which also registers it for later changes.
    // Without a save manager nothing is registered.
    OnCardChanged(SaveCard::kPort);
}

void MemoryUnit::SetInGameCallbacks()
{
    // With a count of 0, GetMostRecentSlot finds no game, and the scans after a deletion or a copy
    // ask for no slots.
    s_slotCount = 0;
    SetCardCallback(nullptr);
}

void MemoryUnit::OnCardChanged(int port)
{
    SaveManager* saves = GetSaveManager();
    if (port != SaveCard::kPort || !saves) {
        return;
    }
    // The scan polls the card, which must not lead here again.
    SetCardCallback(nullptr);
    saves->ScanSlots(s_slotCount);
    UpdateUI(topics::kMemoryUnit);
    SetCardCallback(OnCardChanged);
}

bool MemoryUnit::IsControllerValid()
{
    const PS2Controller* pad = GetGamePad();
    return pad && pad->IsReady();
}

}  // namespace game
