// The hero's health, the hits it takes, death surfaces and the preparation of its respawn.

#include "core/log/Log.h"
#include "game/app/UIBridge.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/save/SaveManager.h"
#include "game/app/state/GameState.h"
#include "game/app/state/GlobalScripts.h"
#include "game/creatures/HitInfo.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "game/player/Player.h"
#include "game/player/combat/PlayerHit.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "scene/CreatureRegion.h"

namespace game {
namespace {

using Globals = BasePlayerGlobalScript;

/// What a hit's result word says once the hero has looked at it.
enum HitResult : int32_t { kNotTaken = 0, kTaken = 1, kTakenAsSwallow = 2 };

/// Hit codes with a meaning of their own to the hero: taken without effect.
constexpr int32_t kCodeSwallowed = 14;
constexpr int32_t kCodeIgnoredA = 9;
constexpr int32_t kCodeIgnoredB = 13;

/// A "HurtPlayer" surface's hit.
constexpr float kHurtDamage = 2;
constexpr float kHurtPush = 500;

// When no location is found the previous respawn fields stay as they were.
void UpdateRespawnFields(PlayerState& state, bool deathBySurface, bool useRespawn)
{
    if (const std::optional<PlayerLocation> location =
            GetRespawnLocation(deathBySurface, useRespawn)) {
        state.respawnPosition = location->position;
        state.respawnRotation = location->rotation;
        state.respawnRegion = location->region;
    }
}

int32_t RegionIndexOf(const Creature& creature)
{
    const CreatureRegion* region = creature.GetHomeRegion();
    return region ? RegionToIndex(Symbol(region->GetName().CStr())) : -1;
}

}  // namespace

// Without the player's globals the health reads as 0, which `RefusesHit` takes for a dead hero, so
// such a hero takes no hits.
float Player::GetHealth() const
{
    const Globals* globals = GetPlayerGlobals();
    return globals ? Globals::s_health.Get(*globals) : 0;
}

float Player::AddHealth(float delta)
{
    const Globals* globals = GetPlayerGlobals();
    if (!globals) {
        return 0;
    }
    float health =
        std::min(Globals::s_maxHealth.Get(*globals), Globals::s_health.Get(*globals) + delta);
    // Reaching 0 costs a life at once but does not refill the health; `RestoreHealthIfDead` does
    // that. From health 3, a change of -5 stores 0 and takes 2 lives to 1. With no lives left the
    // count stays at 0, so callers must look at the health as well as the lives.
    if (health <= 0) {
        health = 0;
        if (const int32_t lives = Globals::s_lives.Get(*globals); lives > 0) {
            Globals::s_lives.Set(*globals, lives - 1);
        }
    }
    Globals::s_health.Set(*globals, health);
    UpdateUI(topics::kPlayer);
    LogChannel(Channel::Game)
        .Printf("player: health %.1f of %.1f, %d lives\n", health,
                Globals::s_maxHealth.Get(*globals), Globals::s_lives.Get(*globals));
    return health;
}

bool Player::RestoreHealthIfDead(bool teleport)
{
    const Globals* globals = GetPlayerGlobals();
    if (!globals) {
        return false;
    }
    m_state.teleportOnRespawn = teleport;
    // The exact comparison works because `AddHealth` stores exactly 0 for a dead hero. A hero with
    // health left keeps it, but loses its power-up all the same.
    if (Globals::s_health.Get(*globals) == 0) {
        Globals::s_health.Set(*globals, Globals::s_maxHealth.Get(*globals));
    }
    Globals::s_powerup.Set(*globals, Powerup::None);
    UpdateUI(topics::kPlayer);
    m_state.deathStarted = false;
    m_state.respawnPending = true;
    return true;
}

/// Whether the hero cannot take a hit of that reaction now.
bool Player::RefusesHit(int32_t reaction) const
{
    using enum PlayerBehaviorKind;
    const bool squish = reaction == static_cast<int32_t>(HitReaction::GetSquished);
    // A squish gets through a knock-down or a tumble, which stop other reactions. A hit already
    // being played, a cheat, death, empty health or a running cooldown refuses every reaction.
    return IsInBehavior(GetHit) || (!squish && (IsInBehavior(KnockDown) || IsInBehavior(Tumble))) ||
           IsInBehavior(Cheat) || IsInBehavior(Death) || !(GetHealth() > 0) ||
           m_state.hitCooldown != 0;
}

// Returns 1 on every path; what became of the hit is told by `m_result`.
int32_t Player::ReceiveHit(HitInfo& hit)
{
    const HitRecord record = hit.GetRecord();
    if (!record) {
        // Without its data a hit says nothing the hero could react to.
        hit.m_result = kNotTaken;
        return 1;
    }
    const float damage = record[HitRecord::damage];
    const int32_t code = record[HitRecord::code];
    const int32_t reaction = record[HitRecord::reaction];
    if (RefusesHit(reaction)) {
        // A swallowing hit reports itself as swallowed even when refused, so its sender gets the
        // same answer whatever state the hero is in.
        hit.m_result = code == kCodeSwallowed ? kTakenAsSwallow : kNotTaken;
        return 1;
    }
    if (code == kCodeSwallowed) {
        hit.m_result = kTakenAsSwallow;
        return 1;
    }
    if (code == kCodeIgnoredA || code == kCodeIgnoredB) {
        hit.m_result = kNotTaken;
        return 1;
    }
    Creature* source = record[HitRecord::source].Get();
    const Globals* globals = GetPlayerGlobals();
    // Taken before the script and `AddHealth` run, so that the comparison below notices a life
    // lost in either.
    const int32_t livesBefore = globals ? Globals::s_lives.Get(*globals) : 0;
    if (ZubCreatureScript* script = ZubCreatureScript::Of(GetCreature())) {
        script->ReceiveHit(hit);
    }
    // Starts above 0 so that a hit without a source, or with a damage of -1, is not mistaken for a
    // deadly one. Such a hit changes no health here but can still push the hero and cause a
    // reaction.
    float healthAfter = 1;
    if (source && damage != -1) {
        SetLastAttacker(source);
        if (GetDetectorVisibility(source) & DetectorVisibility::kHero) {
            SendScriptEvent(source, PlayerScriptHandles::Send_onsuccessfulattack);
        }
        healthAfter = AddHealth(-damage);
    }
    const bool lifeLost = globals && Globals::s_lives.Get(*globals) != livesBefore;
    // Both tests are needed: with no lives left a deadly hit does not change the count, and only
    // the health of 0 shows it.
    if (!lifeLost && healthAfter != 0) {
        PlayerHit playerHit{hit};
        // A behaviour that handles the hit itself ends the matter: no push, reaction or cooldown
        // is set here, and `m_result` is not written.
        if (m_behavior && m_behavior->HandleHit(playerHit)) {
            return 1;
        }
        // The behaviour may have changed the reaction.
        SetPendingHitPush(new (AllocKind::Player) PendingHitPush{this, record[HitRecord::push]});
        m_state.hitPending = true;
        m_state.hitReaction = static_cast<HitReaction>(int32_t{record[HitRecord::reaction]});
        m_state.hitCooldown = record[HitRecord::cooldown];
        hit.m_result = kTaken;
        return 1;
    }
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onplayerrespawninit);
    // A deadly hit raises the death request instead of a pending hit, so the behaviour is not
    // asked and no push is stored.
    m_requests.death = true;
    m_state.hitReaction = static_cast<HitReaction>(reaction);
    UpdateRespawnFields(m_state, /*deathBySurface=*/false, /*useRespawn=*/true);
    m_state.livesUnchangedAtDeath = false;
    GameState::RemoveAllCombatants();
    hit.m_result = kTaken;
    return 1;
}

void Player::OnDeathSurface(Creature* surface)
{
    // The hero can touch the surface for many steps; the pending flag makes the first contact the
    // only one that costs health.
    if (!surface || m_state.deathPending || m_state.deathStarted) {
        return;
    }
    m_state.deathPending = true;
    const Globals* globals = GetPlayerGlobals();
    if (globals) {
        Globals::s_deathSurface.Set(*globals, {.position = surface->GetPosition(),
                                               .rotation = {0, 0, surface->GetRotation().z, 0},
                                               .region = RegionIndexOf(*surface)});
    }
    const int32_t livesBefore = globals ? Globals::s_lives.Get(*globals) : 0;
    AddHealth(-1);
    // A surface costs 1 health. From 5 the hero drops to 4, keeps its lives, and the location is
    // asked for with `useRespawn` false. From 1, with lives left, a life goes and it is true.
    const bool livesUnchanged = !globals || Globals::s_lives.Get(*globals) == livesBefore;
    m_state.livesUnchangedAtDeath = livesUnchanged;
    UpdateRespawnFields(m_state, /*deathBySurface=*/true, /*useRespawn=*/!livesUnchanged);
}

void Player::ReceiveHurtSurfaceHit(Creature& source, const Vec4& direction)
{
    // The hit's data is built from the script's declaration of the record, so without one there is
    // nothing to fill in.
    if (!HitRecord::IsDeclared()) {
        return;
    }
    HitInfo hit;
    hit.m_hitData = new (AllocKind::Misc) ScriptValueBox(HitRecord::GetDecl());
    const HitRecord record = hit.GetRecord();
    record[HitRecord::source] = &source;
    // Code 0 matches none of the special codes, so the hit goes through damage and reaction like
    // any other.
    record[HitRecord::code] = 0;
    record[HitRecord::damage] = kHurtDamage;
    record[HitRecord::reaction] = static_cast<int32_t>(HitReaction::KnockDown);
    record[HitRecord::push] = AsDirection(direction) * kHurtPush;
    ReceiveHit(hit);
}

namespace {

// Owns the push; it is replaced or deleted only through `SetPendingHitPush`.
PendingHitPush* s_pendingHitPush = nullptr;

/// Hits on the player's creature go to its `Player`.
bool DeliverHitToPlayer(Creature& target, HitInfo& hit)
{
    Player* player = GetPlayer();
    // False tells the caller that the target is not the player's creature and that the hit was not
    // delivered here.
    if (!player || player->GetCreature() != &target) {
        return false;
    }
    player->ReceiveHit(hit);
    return true;
}

}  // namespace

PendingHitPush* GetPendingHitPush()
{
    return s_pendingHitPush;
}

void SetPendingHitPush(PendingHitPush* push)
{
    // The new pointer is in place before the old object is deleted, so the variable never refers
    // to a deleted push. Setting the same pointer again deletes nothing, and null just clears it.
    // Pointers obtained earlier from `GetPendingHitPush` end with the old object.
    PendingHitPush* const old = std::exchange(s_pendingHitPush, push);
    if (old != push) {
        delete old;
    }
}

void InstallPlayerHitReceiver()
{
    SetPlayerHitReceiver(&DeliverHitToPlayer);
}

}  // namespace game
