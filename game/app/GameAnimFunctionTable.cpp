#include "game/app/GameAnimFunctionTable.h"

#include "anim/AnimManager.h"
#include "anim/graph/AnimEvent.h"
#include "game/app/input/RumbleManager.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundManager.h"

namespace game {
namespace {

// An event's owner is a creature, or null.

void PlaySound(AnimParams, AnimOwner*)
{
    // TODO(scene): if the owner is nearer to the listener than GetLevelKeeperValue(), play
    // params.GetSound(), a SoundDef, at its position with volume 1.
}

void PlayNamedSound(AnimParams, AnimOwner*)
{
    // TODO(scene): within the same distance, Creature::PlaySound(params.GetText()).
}

void FootDown(AnimParams, AnimOwner*)
{
    // TODO(player): if IsPlayerCreature(owner), send its script "onleftfootdown" when
    // params.GetInt() is 0 and "onrightfootdown" otherwise.
}

void Attack(AnimParams, AnimOwner*)
{
    // TODO(player): hand both parameters to Player::OnAttackAnimEvent, if there is a player.
}

void AttackDone(AnimParams, AnimOwner*)
{
    // TODO(natives): send "oncreatureattackdone" to the owner's CreatureScript, if it has one.
}

void GetUpDone(AnimParams, AnimOwner*)
{
    // TODO(natives): likewise "oncreaturegetupdone".
}

void FireGun(AnimParams, AnimOwner*)
{
    // TODO(natives): likewise "oncreaturefiregun".
}

void StartEffect(AnimParams, AnimOwner*)
{
    // TODO(scene): make an instance of params.GetEffect(0), have the CreatureResetHook place it on
    // the owner with GetInt(1), GetVector(3) and EulerToMatrix(GetVector(2)), and start it.
}

void StartRumble(AnimParams params, AnimOwner*)
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->PlayEffect(Symbol(params.GetText()));
    }
}

void StopRumble(AnimParams params, AnimOwner*)
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->StopEffect(Symbol(params.GetText()));
    }
}

/// Cinematics switch all of the game's events off.
template <void (*kEvent)(AnimParams, AnimOwner*)>
void WhileEnabled(AnimParams params, AnimOwner* owner, float, float)
{
    if (AnimEventsEnabled()) {
        kEvent(params, owner);
    }
}

template <GameAnimEvent>
void Unused(AnimParams, AnimOwner*, float, float)
{
}

constexpr std::array<AnimEventFunction, kGameAnimEventCount> kEvents = {
    WhileEnabled<PlaySound>,   WhileEnabled<PlayNamedSound>, Unused<kEventUnused2>,
    Unused<kEventUnused3>,     WhileEnabled<FootDown>,       WhileEnabled<Attack>,
    WhileEnabled<AttackDone>,  WhileEnabled<GetUpDone>,      WhileEnabled<FireGun>,
    WhileEnabled<StartEffect>, WhileEnabled<StartRumble>,    WhileEnabled<StopRumble>};

// Of the other kinds the game has one each, which has no effect.
constexpr AnimActionFunction kActions[] = {[](AnimParams, AnimLayerPlayer&, AnimOwner*) {}};
constexpr AnimCondition kConditions[] = {[](AnimParams, const ConditionContext&) { return true; }};
constexpr AnimQueryFunction kQueries[] = {[] { return 0; }};
constexpr AnimObjectBuilder kObjectBuilders[] = {
    [](ResourceInput&) { return std::unique_ptr<AnimObject>(); }};

RefPtr<RefCounted> FindSound(const Symbol& name)
{
    return SoundManager::Get().FindSound(name);
}

}  // namespace

GameAnimFunctionTable::GameAnimFunctionTable()
    : AnimFunctionTable({.actions = kActions,
                         .events = kEvents,
                         .conditions = kConditions,
                         .queries = kQueries,
                         .objectBuilders = kObjectBuilders})
{
}

void StartAnimation()
{
    static const GameAnimFunctionTable table;
    AnimManager::Start(&table);
    AnimManager::Get().GetLookups().findSound = FindSound;
    // TODO(effects): let findEffect ask the effect manager.
}

}  // namespace game
