#pragma once

#include "core/containers/Array.h"
#include "core/object/WeakPtr.h"
#include "game/app/state/GlobalScriptClasses.h"

namespace game {

/// The scripts' way to what outlives regions: a value without data. Most of that lies in the
/// player's global script, without which those operations do nothing.
class GameState {
public:
    using Combatants = Array<WeakPtr<Creature>>;

    /// Null when the level has no such script.
    static BaseLevelGlobalScript* GetLevelGlobals();
    static BaseLevelGlobalScript* GetLevelGlobalsByName(const Symbol& level);
    /// Over all levels.
    static int SumOfLevels(const ScriptMember<int32_t>& counter);

    /// The region stays as it is. Headings are in radians.
    static void SetDeathSurfaceLocation(const Vec4& position, float heading);
    static void SetRespawnLocation(const Vec4& position, float heading, const Symbol& region);
    static void SetCheckpointLocation(const Vec4& position, float heading, const Symbol& region);

    static void AddDollarValue(int amount) { s_dollarValue += amount; }
    static int GetDollarValue() { return static_cast<int>(s_dollarValue); }

    /// Counts only while no power-up is active. True when it fills the charge, which starts one.
    static bool AddPowerupCharge(float amount);

    /// Shows what the action button would do. The action that is shown already stays as it is.
    static void SetupContextAction(Creature* creature, ContextAction action, const NTTexture& icon,
                                   const Symbol& hintKey);
    static void ClearContextAction();
    static void SetCombatActionIcon(const NTTexture& icon);
    static void SetCombatActionText(const Symbol& hintKey);

    // The creatures that the heroes are fighting.

    /// Unless it is too far from the hero. The first one brings up the combat action.
    static void AddCombatantForCombatAction(Creature* creature);
    static void RemoveCombatantForCombatAction(Creature* creature);
    static void RemoveAllCombatants();
    /// Drops those that are too far away now. With the last one goes the combat action.
    static void RefreshCombatants();
    static bool IsCombatant(const Creature* creature);
    /// In the order of adding. One that has died stays, as null, until it is removed.
    static const Combatants& GetCombatants() { return s_combatants; }

    // A mission is the interface's: a part of the HUD that its scripts run.

    /// Stops the current mission, telling it so, and starts this one unless it is null.
    static void SetupMission(BaseScript* mission);
    static void StopMission();
    /// Lets go of it without telling it.
    static void ReleaseMission() { s_mission.Reset(); }
    static BaseScript* GetMission() { return s_mission; }

private:
    static void Forget(const Creature* creature);

    static inline Combatants s_combatants{AllocKind::Game};
    static inline GCRootPtr<BaseScript> s_mission;
    static inline uint32_t s_dollarValue = 0;  ///< Unsigned, so that it may wrap.
};

}  // namespace game
