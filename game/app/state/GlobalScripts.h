#pragma once

#include "core/containers/Array.h"
#include "core/object/Singleton.h"
#include "game/app/state/GlobalScriptClasses.h"

#include <optional>

namespace game {

/// Keeps the scripts whose members make up a saved game's global data. Any whose class is missing
/// is null.
class GlobalScripts : public Singleton<GlobalScripts, AllocKind::Game> {
public:
    /// There is one level script for each level of the game flow, if that exists.
    GlobalScripts();

    BaseOptionsGlobalScript* GetOptions() const { return m_options; }
    BasePlayerGlobalScript* GetPlayer() const { return m_player; }
    std::span<const GCRootPtr<BaseLevelGlobalScript>> GetLevels() const { return m_levels; }

    static Symbol GetLevelClassName(const Symbol& level);

private:
    friend void CreateGlobalScripts();
    friend void DestroyGlobalScripts();
    using Singleton::Create;
    using Singleton::Destroy;

    void CreateLevelGlobals();

    GCRootPtr<BaseOptionsGlobalScript> m_options;
    GCRootPtr<BasePlayerGlobalScript> m_player;
    Array<GCRootPtr<BaseLevelGlobalScript>> m_levels{AllocKind::Game};
};

inline const Symbol kOptionsGlobalClass = "optionsglobalscript"_sym;
inline const Symbol kPlayerGlobalClass = "playerglobalscript"_sym;

void CreateGlobalScripts();
void DestroyGlobalScripts();

// Null while there are none.
GlobalScripts* GetGlobalScripts();
BaseOptionsGlobalScript* GetOptionsGlobals();
BasePlayerGlobalScript* GetPlayerGlobals();

// The options. Without their script the volumes are 1, Pro Logic is on, and the others are off.

float GetMainVolume();
float GetMusicVolume();
float GetSfxVolume();
float GetUIVolume();
float GetVoiceVolume();
bool GetDolbyProLogic();
bool GetInvertLookX();
bool GetInvertLookY();
bool IsAutoCombatCamOn();
bool IsRumbleEnabled();

/// Hands the options to the sound and rumble managers.
void ApplyOptions();

bool IsHeliumPowerupActive();
bool IsHyperPowerupActive();
void ClearPowerup();

/// Where the player comes back after a death; empty without the player's script. The last of all
/// deaths leads to the respawn point, which then becomes the checkpoint too.
std::optional<PlayerLocation> GetRespawnLocation(bool deathBySurface, bool finalDeath);

}  // namespace game
