/*
 * Builds the global script objects, gives access to them that tolerates their absence, and turns
 * their members into answers for the game: option values, the active power-up and the place to
 * respawn. The members are static accessors that need an object to read from, so a reader first
 * fetches the script and falls back when it is null. Level names are read once, in the
 * constructor, so the game flow has to exist before `CreateGlobalScripts` for there to be level
 * scripts.
 */
#include "game/app/state/GlobalScripts.h"

#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/input/RumbleManager.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundManager.h"

namespace game {
namespace {

using Options = BaseOptionsGlobalScript;
using Player = BasePlayerGlobalScript;

constexpr uint32_t kClassNameSize = 100;
constexpr float kFullVolume = 1.0f;

// The fallback covers two cases alike: the singleton does not exist, or it exists but its options
// class was not found.
template <class T>
T ReadOption(const ScriptMember<T>& option, T fallback)
{
    const Options* options = GetOptionsGlobals();
    return options ? option.Get(*options) : fallback;
}

bool IsPowerupActive(Powerup powerup)
{
    const Player* player = GetPlayerGlobals();
    return player && Player::s_powerup.Get(*player) == powerup;
}

// The five groups must exist by now, as each lookup is dereferenced at once.
void ApplySoundOptions(SoundManager& sound)
{
    sound.FindGroup(SoundManager::kMusicGroup)->SetVolume(GetMusicVolume());
    sound.FindGroup(SoundManager::kSfxGroup)->SetVolume(GetSfxVolume());
    sound.FindGroup(SoundManager::kMenuGroup)->SetVolume(GetUIVolume());
    sound.FindGroup(SoundManager::kVoGroup)->SetVolume(GetVoiceVolume());
    sound.FindGroup(SoundManager::kMainGroup)->SetVolume(GetMainVolume());
    sound.SetSurround(GetDolbyProLogic());
}

}  // namespace

GlobalScripts::GlobalScripts()
{
    CreateLevelGlobals();
    m_player = Player::New(kPlayerGlobalClass);
    m_options = Options::New(kOptionsGlobalClass);
}

// A level whose class is missing still gets its entry, a null one, so index 3 here is index 3 in
// the flow's level names. Whoever walks the array has to check for null.
void GlobalScripts::CreateLevelGlobals()
{
    if (const GameFlowBase* flow = GetGameFlow()) {
        for (const Symbol& level : flow->GetLevelNames()) {
            m_levels.PushBack(BaseLevelGlobalScript::New(GetLevelClassName(level)));
        }
    }
}

// The level's own capitals are lowered along with the rest: "Harbor" gives "harborglobalscript".
Symbol GlobalScripts::GetLevelClassName(const Symbol& level)
{
    String name;
    name.Format(kClassNameSize, "%sglobalscript", level.GetText());
    name.ToLower();
    return Symbol(name);
}

void CreateGlobalScripts()
{
    GlobalScripts::Create();
}

void DestroyGlobalScripts()
{
    GlobalScripts::Destroy();
}

GlobalScripts* GetGlobalScripts()
{
    return GlobalScripts::Exists() ? &GlobalScripts::Get() : nullptr;
}

BaseOptionsGlobalScript* GetOptionsGlobals()
{
    return GlobalScripts::Exists() ? GlobalScripts::Get().GetOptions() : nullptr;
}

BasePlayerGlobalScript* GetPlayerGlobals()
{
    return GlobalScripts::Exists() ? GlobalScripts::Get().GetPlayer() : nullptr;
}

float GetMainVolume()
{
    return ReadOption(Options::s_mainVolume, kFullVolume);
}

float GetMusicVolume()
{
    return ReadOption(Options::s_musicVolume, kFullVolume);
}

float GetSfxVolume()
{
    return ReadOption(Options::s_sfxVolume, kFullVolume);
}

float GetUIVolume()
{
    return ReadOption(Options::s_uiVolume, kFullVolume);
}

float GetVoiceVolume()
{
    return ReadOption(Options::s_voiceVolume, kFullVolume);
}

bool GetDolbyProLogic()
{
    return ReadOption(Options::s_dolbyProLogic, true);
}

bool GetInvertLookX()
{
    return ReadOption(Options::s_invertLookX, false);
}

bool GetInvertLookY()
{
    return ReadOption(Options::s_invertLookY, false);
}

bool IsAutoCombatCamOn()
{
    return ReadOption(Options::s_autoCombatCam, false);
}

bool IsRumbleEnabled()
{
    return ReadOption(Options::s_rumbleEnabled, false);
}

// Managers that do not exist are passed over. Without an options script this still acts: volumes
// go to 1 and rumble is disabled, because those are the getters' fallbacks.
void ApplyOptions()
{
    if (SoundManager::Exists()) {
        ApplySoundOptions(SoundManager::Get());
    }
    if (RumbleManager* rumble = GetRumbleManager()) {
        if (IsRumbleEnabled()) {
            rumble->Enable();
        } else {
            rumble->Disable();
        }
    }
}

bool IsHeliumPowerupActive()
{
    return IsPowerupActive(Powerup::Helium);
}

bool IsHyperPowerupActive()
{
    return IsPowerupActive(Powerup::Hyper);
}

// The member is set before the interface is told, so that an update reads the new value. The
// charge is left alone.
void ClearPowerup()
{
    if (const Player* player = GetPlayerGlobals()) {
        Player::s_powerup.Set(*player, Powerup::None);
        UpdateUI(topics::kPlayer);
    }
}

std::optional<PlayerLocation> GetRespawnLocation(bool deathBySurface, bool finalDeath)
{
    const Player* player = GetPlayerGlobals();
    if (!player) {
        return std::nullopt;
    }
    // A final death is not enough by itself: lives and health must both be exactly 0. With 2 lives
    // left, the checkpoint stays as it was.
    if (finalDeath && Player::s_lives.Get(*player) == 0 && Player::s_health.Get(*player) == 0.0f) {
        Player::s_checkpoint.Set(*player, Player::s_respawn.Get(*player));
    }
    // Must come after the copy above, so that the last death yields the respawn point. A death by
    // surface uses its own location only when it is not final; (true, true) reads the checkpoint,
    // just as (false, false) does.
    return (deathBySurface && !finalDeath ? Player::s_deathSurface : Player::s_checkpoint)
        .Get(*player);
}

}  // namespace game
