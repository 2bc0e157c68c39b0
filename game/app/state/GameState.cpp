/*
 * Reads and changes the state that the global scripts hold, and tells the interface when the
 * powerup charge or the context action changes. Most setters write into the player's global script
 * and do nothing while there is none. The combatants and the mission are kept here instead. The
 * two meet in the combat action: the first combatant can bring it up, and `RefreshCombatants`
 * clears it when none is left.
 */
#include "game/app/state/GameState.h"

#include "game/app/UIBridge.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/math/GameMath.h"
#include "game/app/save/SaveManager.h"
#include "game/app/state/GlobalScripts.h"
#include "natives/render/TextureNatives.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "script/ScriptManager.h"

namespace game {
namespace {

using Player = BasePlayerGlobalScript;

constexpr Vec4 kHintColour = {0, 1, 1, 1};

void SetLocation(const LocationMembers& location, const Vec4& position, float heading, int region)
{
    // The heading is wrapped and stored as the z part of the rotation, together with the position
    // and the region.
    if (const Player* player = GetPlayerGlobals()) {
        location.Set(*player, {position, {0, 0, GameMath::WrapAnglePi(heading)}, region});
    }
}

bool IsContextAction(ContextAction action)
{
    const Player* player = GetPlayerGlobals();
    return player && Player::s_contextAction.Get(*player) == action;
}

/// Null when there is none.
const Creature* FindHero()
{
    const std::span<Creature* const> heroes = CreatureManager::Get().GetPlayers();
    return heroes.empty() ? nullptr : heroes.front();
}

/// Whether the combat camera would leave it out.
bool IsTooFarAway(const Creature* creature)
{
    // With the creature, the hero or the camera missing, no distance can be judged and the answer
    // is false, so nobody is left out on that account.
    const Creature* hero = FindHero();
    const BaseCameraScript* camera = GetCameraScript();
    return creature && hero && camera &&
           Distance(hero->GetPosition(), creature->GetPosition()) >
               BaseCameraScript::s_combatData(*camera).Read().gatherDistance;
}

bool CameraAllowsCombatAction()
{
    const BaseCameraScript* camera = GetCameraScript();
    const CamSeq* sequence = camera ? camera->GetSequence() : nullptr;
    return sequence && sequence->AllowsAutoCombat() && !camera->HasFlaggedPreset();
}

}  // namespace

BaseLevelGlobalScript* GameState::GetLevelGlobals()
{
    const GameFlowBase* flow = GetGameFlow();
    return flow ? GetLevelGlobalsByName(flow->GetCurrentLevelName()) : nullptr;
}

BaseLevelGlobalScript* GameState::GetLevelGlobalsByName(const Symbol& level)
{
    if (!GetGlobalScripts()) {
        return nullptr;
    }
    const ScriptClass* levelClass = ScriptManager::Get().FindClass(
        GlobalScripts::GetLevelClassName(level), Symbol(kGlobalPackage));
    // The cast gives null both for a class without an instance and for an instance of another
    // type.
    return levelClass ? dynamic_cast<BaseLevelGlobalScript*>(levelClass->GetFirstInstance())
                      : nullptr;
}

int GameState::SumOfLevels(const ScriptMember<int32_t>& counter)
{
    // Summed unsigned, so an overflow wraps instead of being undefined. Negative counters still
    // add up: 5 and -2 become 5 + 4294967294, which wraps to 3.
    uint32_t sum = 0;
    if (const GlobalScripts* scripts = GetGlobalScripts()) {
        for (const BaseLevelGlobalScript* level : scripts->GetLevels()) {
            sum += level ? counter.Get(*level) : 0;
        }
    }
    return static_cast<int>(sum);
}

void GameState::SetDeathSurfaceLocation(const Vec4& position, float heading)
{
    if (const Player* player = GetPlayerGlobals()) {
        // Moves only the position and heading: the region already stored is written back.
        SetLocation(Player::s_deathSurface, position, heading,
                    Player::s_deathSurface.region.Get(*player));
    }
}

void GameState::SetRespawnLocation(const Vec4& position, float heading, const Symbol& region)
{
    // Without a held game, or for a region it does not list, the stored index is -1.
    SetLocation(Player::s_respawn, position, heading, RegionToIndex(region));
}

void GameState::SetCheckpointLocation(const Vec4& position, float heading, const Symbol& region)
{
    SetLocation(Player::s_checkpoint, position, heading, RegionToIndex(region));
}

bool GameState::AddPowerupCharge(float amount)
{
    const Player* player = GetPlayerGlobals();
    // No charge is gathered while a powerup is held.
    if (!player || Player::s_powerup.Get(*player) != Powerup::None) {
        return false;
    }
    const float charge = Player::s_powerupCharge.Get(*player) + amount;
    const float fullCharge = Player::s_maxPowerupCharge.Get(*player);
    // With 80 of 100 stored, adding 30 gives 110, so 100 is stored, the powerup is granted and the
    // result is true. Adding 10 stores 90 and returns false.
    const bool full = charge >= fullCharge;
    Player::s_powerupCharge.Set(*player, full ? fullCharge : charge);
    if (full) {
        Player::s_powerup.Set(*player, Powerup::Hyper);
    }
    UpdateUI(topics::kPowerupCharge);
    return full;
}

void GameState::SetupContextAction(Creature* creature, ContextAction action, const NTTexture& icon,
                                   const Symbol& hintKey)
{
    const Player* player = GetPlayerGlobals();
    // Setting up the action that is already shown changes nothing: its icon, creature and hint
    // stay those of the first call.
    if (!player || IsContextAction(action)) {
        return;
    }
    Player::s_contextAction.Set(*player, action);
    Player::s_contextActionIcon.Set(*player, icon);
    Player::s_contextActionCreature.Set(*player, creature);
    Player::s_hintTextKey.Set(*player, hintKey);
    UpdateUI(topics::kContextAction);
    PushLiveText(hintKey, kHintColour);
}

void GameState::ClearContextAction()
{
    if (const Player* player = GetPlayerGlobals()) {
        // The icon is not reset; `SetupContextAction` overwrites it with the next action.
        Player::s_contextAction.Set(*player, ContextAction::None);
        Player::s_contextActionCreature.Set(*player, nullptr);
        Player::s_hintTextKey.Set(*player, kEmptySymbol);
        UpdateUI(topics::kContextAction);
        UpdateUI(topics::kHintBox);
    }
}

void GameState::SetCombatActionIcon(const NTTexture& icon)
{
    if (const Player* player = GetPlayerGlobals()) {
        Player::s_combatActionIcon.Set(*player, icon);
    }
}

void GameState::SetCombatActionText(const Symbol& hintKey)
{
    if (const Player* player = GetPlayerGlobals()) {
        Player::s_combatActionHintTextKey.Set(*player, hintKey);
    }
}

void GameState::AddCombatantForCombatAction(Creature* creature)
{
    // Taken before `Forget`, so adding the only combatant again does not count as a first one.
    // With A alone in the list, adding A removes it and puts it back, but sets up no second
    // action.
    const bool isFirst = s_combatants.IsEmpty();
    Forget(creature);
    if (!creature || IsTooFarAway(creature)) {
        return;
    }
    s_combatants.PushBack(creature);
    if (isFirst && IsContextAction(ContextAction::None) && CameraAllowsCombatAction()) {
        // `IsContextAction` has just returned true, which it does only when the player's globals
        // exist.
        const Player& player = *GetPlayerGlobals();
        SetupContextAction(creature, ContextAction::Combat, Player::s_combatActionIcon.Get(player),
                           Player::s_combatActionHintTextKey.Get(player));
    }
}

void GameState::RemoveCombatantForCombatAction(Creature* creature)
{
    Forget(creature);
    RefreshCombatants();
}

void GameState::RemoveAllCombatants()
{
    s_combatants = Combatants(AllocKind::Game);
    // With the list now empty, this takes the combat action down as well.
    RefreshCombatants();
}

void GameState::RefreshCombatants()
{
    // A combatant that is gone fights no more: kept, it would hold the combat action for ever.
    s_combatants.RemoveIf(
        [](const WeakPtr<Creature>& combatant) { return !combatant || IsTooFarAway(combatant); });
    // Only the combat action is cleared, so another action that is showing stays.
    if (s_combatants.IsEmpty() && IsContextAction(ContextAction::Combat)) {
        ClearContextAction();
    }
}

bool GameState::IsCombatant(const Creature* creature)
{
    // Without a hero nobody counts as a combatant, even if the list still holds them.
    return creature && FindHero() && s_combatants.Contains(creature);
}

void GameState::Forget(const Creature* creature)
{
    s_combatants.RemoveIf([&](const Creature* combatant) { return combatant == creature; });
}

void GameState::SetupMission(BaseScript* mission)
{
    // Held in a root while the old mission's handler runs, so that a garbage collection meanwhile
    // does not take it.
    const GCRootPtr<BaseScript> next = mission;
    StopMission();
    // Set before the start, so the mission is already the current one when its own handler runs.
    s_mission = next;
    if (next) {
        StartMission(*next);
    }
}

void GameState::StopMission()
{
    // Its handler may set up the next mission: that one stays.
    const GCRootPtr<BaseScript> mission = s_mission;
    if (mission) {
        // The qualifier picks the free function; the bare name would find this method.
        game::StopMission(*mission);
    }
    // With no mission both are null, so `ReleaseMission` still runs although no handler was
    // called.
    if (s_mission == mission) {
        ReleaseMission();
    }
}

}  // namespace game
