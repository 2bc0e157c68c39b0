#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"

namespace game {

/// The scripts' view of the memory card: a value without data, whose operations work on the
/// `SaveManager`. Without that they do nothing, and answer as for no game at all.
class MemoryUnit {
public:
    /// Where a slot may be negative, that stands for the default slot, which may itself be this.
    static constexpr int kNoSlot = -1;

    // These poll the card first.

    static bool IsValid();
    static bool IsFormatted();
    static bool IsPresent();
    /// In kilobytes.
    static int GetFreeSpace();

    /// In kilobytes, for one slot.
    static int GetGameSpaceNeeded();
    static void Format();

    // These answer from the last scan, and only while the card is known to be formatted; they do
    // not poll it.

    static int GetSlotIcon(int slot);
    static float GetSlotPercentDone(int slot);
    /// "hh:mm"
    static Symbol GetSlotTime(int slot);
    /// To the minute; of equals, the last.
    static int GetMostRecentSlot();

    // These four take a negative slot.

    static bool HasGame(int slot);
    /// Does not wait: the interface hears how it ends.
    static void SaveGame(int slot);
    static bool LoadGame(int slot);
    static bool DeleteGame(int slot);

    /// Writes the held game as it is, without capturing, and waits.
    static bool SaveGameCopy(int slot);
    /// Starts a new game, writes it, and waits.
    static bool SaveFirstGame(int slot, int icon);
    static void ResetToNewGame();
    static bool IsGameCorrupt();

    static void SetDefaultSlot(int slot) { s_defaultSlot = slot; }
    static int GetDefaultSlot() { return s_defaultSlot; }

    /// Scans this many slots now, and again whenever the card changes.
    static void SetFrontEndCallbacks(int slotCount);
    static void SetInGameCallbacks();

    static bool IsControllerValid();

private:
    static int ResolveSlot(int slot) { return slot < 0 ? s_defaultSlot : slot; }
    static void OnCardChanged(int port);

    static inline int s_defaultSlot = kNoSlot;
    static inline int s_slotCount = 0;
};

}  // namespace game
