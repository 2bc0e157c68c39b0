#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"
#include "script/BaseScript.h"

// The native sides of the global scripts: no data of their own, only the way to their members. Each
// `New` gives an object that is not started, or null when the class is missing or of another kind.

namespace qelNatives {
class NTTexture;
}
namespace game {

inline constexpr const char* kGlobalPackage = "global";

class BaseOptionsGlobalScript final : public BaseScript {
public:
    using BaseScript::BaseScript;

    static BaseOptionsGlobalScript* New(const Symbol& className, const Symbol& packageName = {});

    static inline ScriptMember<float> s_mainVolume;
    static inline ScriptMember<float> s_musicVolume;
    static inline ScriptMember<float> s_sfxVolume;
    static inline ScriptMember<float> s_uiVolume;
    static inline ScriptMember<float> s_voiceVolume;
    static inline ScriptMember<bool> s_dolbyProLogic;
    static inline ScriptMember<bool> s_invertLookX;
    static inline ScriptMember<bool> s_invertLookY;
    static inline ScriptMember<bool> s_autoCombatCam;
    static inline ScriptMember<bool> s_rumbleEnabled;
};

/// The progress made in one level.
class BaseLevelGlobalScript final : public BaseScript {
public:
    using BaseScript::BaseScript;

    static BaseLevelGlobalScript* New(const Symbol& className, const Symbol& packageName = {});

    static inline ScriptMember<int32_t> s_totalDamage;
    static inline ScriptMember<int32_t> s_currentDamage;
    static inline ScriptMember<int32_t> s_totalAnimals;
    static inline ScriptMember<int32_t> s_currentAnimals;
    static inline ScriptMember<bool> s_mapDownloaded;
};

// Scripts have further values of these three.
enum class Powerup : int32_t { None = 0, Helium = 3, Hyper = 5 };
enum class ContextAction : int32_t { None = 0, Combat = 2 };
enum class Ability : int32_t { Available = 2 };

/// A place to bring the player back to.
struct PlayerLocation {
    Vec4 position;
    /// Only the heading, z, is kept.
    Vec4 rotation;
    /// An index into the save game's list of regions, or -1.
    int region = -1;
};

/// The five members that hold a `PlayerLocation`.
struct LocationMembers {
    PlayerLocation Get(const ScriptObject& script) const;
    void Set(const ScriptObject& script, const PlayerLocation& location) const;

    ScriptMember<int32_t> region;
    ScriptMember<float> x, y, z, heading;
};

class BasePlayerGlobalScript final : public BaseScript {
public:
    using BaseScript::BaseScript;

    static BasePlayerGlobalScript* New(const Symbol& className, const Symbol& packageName = {});

    static inline ScriptMember<Powerup> s_powerup;
    static inline ScriptMember<float> s_powerupCharge;
    static inline ScriptMember<float> s_maxPowerupCharge;

    static inline ScriptMember<ContextAction> s_contextAction;
    static inline ScriptMember<NTTexture> s_contextActionIcon;
    static inline ScriptMember<WeakPtr<Creature>> s_contextActionCreature;
    static inline ScriptMember<Symbol> s_hintTextKey;
    static inline ScriptMember<NTTexture> s_combatActionIcon;
    static inline ScriptMember<Symbol> s_combatActionHintTextKey;

    static inline ScriptMember<Ability> s_abilityGlide;
    static inline ScriptMember<Ability> s_abilityHVGrapple;
    static inline ScriptMember<Ability> s_abilitySweepCombo;
    static inline ScriptMember<Ability> s_abilityContinuousSweep;
    static inline ScriptMember<Ability> s_abilitySweepFinisher;
    static inline ScriptMember<Ability> s_abilityJuggleFinish;
    static inline ScriptMember<Ability> s_abilitySwingKick;
    static inline ScriptMember<Ability> s_abilityNitro;
    static inline ScriptMember<Ability> s_abilityMaps;

    static inline ScriptMember<float> s_maxHealth;
    static inline ScriptMember<float> s_health;
    static inline ScriptMember<int32_t> s_lives;

    static inline LocationMembers s_deathSurface;
    static inline LocationMembers s_respawn;
    static inline LocationMembers s_checkpoint;

    static inline ScriptMember<bool> s_mapAnimalsShown;
    static inline ScriptMember<bool> s_mapPowerupsShown;
    static inline ScriptMember<bool> s_mapDoorsShown;
    static inline ScriptMember<bool> s_mapEnemiesShown;
    static inline ScriptMember<bool> s_mapSwitchesShown;
    static inline ScriptMember<bool> s_mapMiceShown;
    static inline ScriptMember<bool> s_mapSecurityShown;
    static inline ScriptMember<bool> s_mapSignalsShown;
    static inline ScriptMember<bool> s_mapStationsShown;
};

}  // namespace game
