/*
 * Exposes MemoryUnit to scripts, so that they can query a memory unit, format it, and save, load
 * or delete games on it. Every name but unformat is bound directly to a MemoryUnit method, with no
 * wrapper to adapt arguments or check state.
 */
#include "game/bindings/flow/GameFlowBindings.h"

#include "natives/Ignore.h"

namespace game {

void MemoryUnitDescriptor::Describe(Binder& bind) const
{
    bind.Native<&MemoryUnit::IsValid>("isvalid");
    bind.Native<&MemoryUnit::IsFormatted>("isformatted");
    bind.Native<&MemoryUnit::IsPresent>("ispresent");
    bind.Native<&MemoryUnit::HasGame>("hasgameinstance");
    bind.Native<&MemoryUnit::GetGameSpaceNeeded>("gamespaceneeded");
    bind.Native<&MemoryUnit::GetFreeSpace>("freespace");
    bind.Native<&MemoryUnit::Format>("format");
    // Bound to Ignore with an empty argument list: the script name exists, but no MemoryUnit
    // method stands behind it.
    bind.Native<&Ignore<>>("unformat");
    // What the script names call a game instance is a slot on the C++ side, so the two names of a
    // function often differ.
    bind.Native<&MemoryUnit::GetSlotIcon>("getgameinstanceicon");
    bind.Native<&MemoryUnit::GetSlotPercentDone>("getgameinstancepercentdone");
    bind.Native<&MemoryUnit::GetSlotTime>("getgameinstancetime");
    bind.Native<&MemoryUnit::GetMostRecentSlot>("getmostrecentgameslot");
    bind.Native<&MemoryUnit::SaveGame>("savegame");
    bind.Native<&MemoryUnit::SaveGameCopy>("savegamecopy");
    bind.Native<&MemoryUnit::LoadGame>("loadgame");
    bind.Native<&MemoryUnit::DeleteGame>("deletegame");
    bind.Native<&MemoryUnit::ResetToNewGame>("resettonewgame");
    bind.Native<&MemoryUnit::IsGameCorrupt>("isgamecorrupt");
    bind.Native<&MemoryUnit::SaveFirstGame>("savefirstgame");
    bind.Native<&MemoryUnit::SetDefaultSlot>("setdefaultgameinstance");
    bind.Native<&MemoryUnit::GetDefaultSlot>("getdefaultgameinstance");
    bind.Native<&MemoryUnit::SetFrontEndCallbacks>("setfrontendcallbacks");
    bind.Native<&MemoryUnit::SetInGameCallbacks>("setingamecallbacks");
    bind.Native<&MemoryUnit::IsControllerValid>("iscontrollervalid");
}

}  // namespace game
