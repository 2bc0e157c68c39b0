/*
 * Connects the numbered events in animation definitions to the game's sounds, hero hooks, creature
 * scripts, effects and rumble. `StartAnimation` hands the manager one table, built from the arrays
 * here, and then fills in the manager's lookups by name. An event passes through a `WhileEnabled`
 * wrapper, which drops it while events are off and otherwise calls the handler with the parameters
 * and the owner. The handlers keep no state of their own.
 */
#include "game/app/GameAnimFunctionTable.h"

#include "anim/AnimManager.h"
#include "anim/graph/AnimEvent.h"
#include "effects/EffectManager.h"
#include "effects/EffectType.h"
#include "game/app/GameExtensions.h"
#include "game/app/input/RumbleManager.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundManager.h"
#include "scene/CreatureAnimEvents.h"
#include "scene/script/CreatureScript.h"

namespace game {
namespace {

// An event's owner is a creature, or null.

void PlaySound(AnimParams params, AnimOwner* owner)
{
    PlayAnimSound(static_cast<SoundDef*>(params.GetSound()), static_cast<Creature*>(owner));
}

void PlayNamedSound(AnimParams params, AnimOwner* owner)
{
    PlayAnimCreatureSound(params.GetText(), static_cast<Creature*>(owner));
}

void FootDown(AnimParams params, AnimOwner* owner)
{
    // Both checks are needed: the hook may be empty, and the owner, which may be null, is
    // dereferenced for the call.
    const auto footDown = GetHeroHooks().footDown;
    if (footDown && owner) {
        footDown(*static_cast<Creature*>(owner), params.GetInt());
    }
}

void Attack(AnimParams params, AnimOwner*)
{
    if (const auto attack = GetHeroHooks().attackAnimEvent) {
        attack(params.GetInt(0), params.GetInt(1));
    }
}

// One handler body serves several events: the template argument is the script event to send. A
// creature without a script is passed over.
template <auto& kEvent>
void TellScript(AnimParams, AnimOwner* owner)
{
    if (CreatureScript* script = CreatureScript::Of(static_cast<Creature*>(owner))) {
        kEvent(*script);
    }
}

constexpr auto AttackDone = TellScript<CreatureScript::Send_oncreatureattackdone>;
constexpr auto GetUpDone = TellScript<CreatureScript::Send_oncreaturegetupdone>;
constexpr auto FireGun = TellScript<CreatureScript::Send_oncreaturefiregun>;

void StartEffect(AnimParams params, AnimOwner* owner)
{
    // The definition lists rotation (2) before offset (3), but the call takes the offset first,
    // hence the swapped indices.
    StartAnimEffect(static_cast<EffectType*>(params.GetEffect(0)), params.GetInt(1),
                    params.GetVector(3), params.GetVector(2), static_cast<Creature*>(owner));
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

// Holds the place of a number without a handler, so that the events after it keep theirs.
template <GameAnimEvent>
void Unused(AnimParams, AnimOwner*, float, float)
{
}

// Indexed by `GameAnimEvent`, so the order must match the enum: `kEventFootDown` is 4, and
// `FootDown` is the fifth entry. A new event needs its entry at the same position in both.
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

RefPtr<RefCounted> FindEffect(const Symbol& name)
{
    return EffectManager::Get().FindEffect(name);
}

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
    // Static because the manager is given its address: the table has to outlast this call.
    static const GameAnimFunctionTable table;
    AnimManager::Start(&table);
    // The lookups belong to the manager, so they can be set only once it has started.
    AnimManager::Get().GetLookups().findSound = FindSound;
    AnimManager::Get().GetLookups().findEffect = FindEffect;
}

}  // namespace game
