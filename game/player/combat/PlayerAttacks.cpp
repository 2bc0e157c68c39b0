// The attack side of the hero: the target search, the turn toward a target, the attack animations'
// events that start the chain's attacks, the nitro lunge, the trip finish and the spin's hits.

#include "collision/CollisionOwner.h"
#include "collision/CollisionQueries.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/app/state/GlobalScripts.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/behaviors/AttackBehaviors.h"
#include "game/player/behaviors/FightAnimStates.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/combat/PlayerTargetFinder.h"
#include "game/player/combat/TargetInfo.h"
#include "game/player/heroes/PlayerScript.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "game/player/scripts/RabbitFightHandles.h"
#include "game/player/scripts/TargetInfoRecord.h"
#include "scene/CreatureManager.h"
#include "script/ScriptNames.h"

#include <cmath>

namespace game {
namespace {

// Tune data read here.
constexpr uint32_t kTuneDefaultAirSmashTime = 0x75c;
/// How long after a trip a smash may still finish it (seconds).
constexpr uint32_t kTuneTripFinishTimeLimit = 0x814;

/// The spin's sweep for the creatures that the rabbit passes through.
constexpr float kSpinSweepRadius = 20;
constexpr uint32_t kSpinSweepMask = 2;
constexpr uint32_t kSpinSweepMode = ProbeMode::kSolid;

const Symbol kGrappleSphereScript = "grapplespherescript"_sym;

// Signed angle in radians from the heading to the offset, seen from above; positive means left.
// Wrapping keeps it on the short way round: an offset at -170 degrees seen from a heading of 170
// gives -340, which becomes 20, slightly left.
float Bearing(const Vec4& offset, float heading)
{
    return GameMath::WrapAnglePi(std::atan2(offset.y, offset.x) - heading);
}

/// The search's heading: the stick's world direction, or the hero's yaw with the stick at rest.
float SearchHeading(const Player& player)
{
    const Vec4 move = player.GetMoveDirection();
    return move.x == 0 && move.y == 0 ? player.GetCreature()->GetRotation().z
                                      : std::atan2(move.y, move.x);
}

// The settings hold degrees and the finder takes radians. The half angle is a parameter of its own
// because `FindAttackTarget` searches with both a widened and a plain cone.
TargetCone MakeCone(const Creature& hero, const TargetInfo& info, float halfAngleDegrees)
{
    return {.hero = &hero,
            .halfAngle = halfAngleDegrees * kTargetDegree,
            .minDistance = info.minDistance,
            .maxDistance = info.maxDistance,
            .maxHeight = info.maxHeight,
            .keepAngle = info.keepAngle * kTargetDegree,
            .angleWeight = info.angleWeight,
            .distanceWeight = info.distanceWeight};
}

/// Script events of the attacks go first to the rabbit, then to the hero.
template <class... Arguments, class... Values>
void SendToBoth(const ScriptEvent<void(Arguments...)>& rabbitEvent,
                const ScriptEvent<void(Arguments...)>& heroEvent, const Values&... values)
{
    SendScriptEvent(Chain::GetRabbitCreature(), rabbitEvent, values...);
    SendScriptEvent(qelScene::GetPlayerCreature(), heroEvent, values...);
}

// Called after an attack has started and its events are sent, so that the next attack begins
// without this one's charge.
void ResetCharge()
{
    Chain::SetCharge(0, 0);
}

}  // namespace

TargetInfo ReadTargetInfo(const Creature* hero, AttackKind kind)
{
    // The kind's number is the index into the script's array, so the enumerators must keep the
    // order of that table. A hero without a script or without the record gets default settings
    // instead of an error.
    const ScriptObject* script = GetPlayerScriptObject(hero);
    const TargetInfoRecord record =
        script ? TargetInfoArray::Element(*script, static_cast<int32_t>(kind)) : TargetInfoRecord{};
    if (!record) {
        return {};
    }
    using R = TargetInfoRecord;
    return {.aheadState = record[R::aheadState],
            .leftState = record[R::leftState],
            .rightState = record[R::rightState],
            .coneAngle = record[R::coneAngle],
            .turnMargin = record[R::turnMargin],
            .minDistance = record[R::minDistance],
            .maxDistance = record[R::maxDistance],
            .maxHeight = record[R::maxHeight],
            .keepAngle = record[R::keepAngle],
            .angleWeight = record[R::angleWeight],
            .distanceWeight = record[R::distanceWeight],
            .sideAngle = record[R::sideAngle],
            .coneWidening = record[R::coneWidening]};
}

void Player::FindAttackTarget(AttackKind kind)
{
    const Creature* hero = GetCreature();
    // The whip's settings come along for every kind, because their side angle decides what counts
    // as ahead.
    FindAttackTarget(kind, ReadTargetInfo(hero, kind), ReadTargetInfo(hero, AttackKind::Whip));
}

void Player::FindAttackTarget(AttackKind kind, const TargetInfo& info, const TargetInfo& ahead)
{
    PlayerTargetFinder* finder = m_targetFinder.Get();
    if (!finder) {
        return;
    }
    const Creature& hero = *GetCreature();
    const float heading = SearchHeading(*this);
    const bool nitroOnly = kind == AttackKind::NitroLunge;
    // The first search uses the widened cone. If its target lies to the hero's side, a second
    // search with the plain cone replaces it, so the widening serves only targets roughly ahead.
    // With a cone of 40, a widening of 20 and a side angle of 30 degrees, the first search reaches
    // 60 to each side; a target found at 50 to the left then causes a new search limited to 40.
    finder->Search(MakeCone(hero, info, info.coneAngle + info.coneWidening), heading, nitroOnly);
    // Reads the target that the search above has just stored, so it must stay between the two
    // searches. Only the side is used, which is why the whip's settings can stand in for both
    // arguments.
    const AttackSide side = ChooseAttackAnimState(ahead, ahead).side;
    if (side != AttackSide::Ahead) {
        finder->Search(MakeCone(hero, info, info.coneAngle), heading, nitroOnly);
    }
}

PlayerTarget Player::GetTarget() const
{
    const PlayerTargetFinder* finder = m_targetFinder.Get();
    return finder ? finder->GetTarget() : PlayerTarget{};
}

void Player::TurnTowardTarget(const Vec4& position, AttackKind kind)
{
    TurnTowardTarget(position, ReadTargetInfo(GetCreature(), kind));
}

void Player::TurnTowardTarget(const Vec4& position, const TargetInfo& info)
{
    Creature& hero = *GetCreature();
    // The hero turns by at most the cone angle less the margin. With a cone of 45 and a margin of
    // 10 degrees, a target 50 degrees to the left turns the hero by 35, and one at 20 turns it by
    // the full 20.
    const float limit = (info.coneAngle - info.turnMargin) * kTargetDegree;
    Vec4 rotation = hero.GetRotation();
    const float delta = Bearing(position - m_bodyAnchor, rotation.z);
    // `std::clamp` needs its lower bound not to exceed the upper one. Taking the absolute value
    // keeps that true even when the margin is larger than the cone.
    rotation.z += std::clamp(delta, -std::fabs(limit), std::fabs(limit));
    hero.SetRotation(rotation);
}

AttackAnimChoice Player::ChooseAttackAnimState(AttackKind kind) const
{
    const Creature* hero = GetCreature();
    return ChooseAttackAnimState(ReadTargetInfo(hero, kind),
                                 ReadTargetInfo(hero, AttackKind::Whip));
}

// The state names come from `info`, but the angle that separates ahead from the sides comes from
// `ahead`. Without a target the result is the ahead state.
AttackAnimChoice Player::ChooseAttackAnimState(const TargetInfo& info,
                                               const TargetInfo& ahead) const
{
    const Creature& hero = *GetCreature();
    AttackAnimChoice choice;
    const Symbol* state = &info.aheadState;
    const PlayerTarget target = GetTarget();
    if (target.creature) {
        const float delta = Bearing(target.position - m_bodyAnchor, hero.GetRotation().z);
        const float side = ahead.sideAngle * kTargetDegree;
        // The comparisons are strict. With a side angle of 30 degrees, a target at 40 is left, one
        // at -40 is right, and one at exactly 30 still counts as ahead.
        if (delta > side) {
            choice.side = AttackSide::Left;
            state = &info.leftState;
        } else if (delta < -side) {
            choice.side = AttackSide::Right;
            state = &info.rightState;
        }
    }
    choice.state = FindAnimStateId(hero, *state);
    return choice;
}

void Player::OnAttackAnimEvent(int32_t eventIndex, int32_t whipVariant)
{
    using enum AttackAnimEvent;
    const auto event = static_cast<AttackAnimEvent>(eventIndex);
    // The index comes in as a plain number, so values outside the enumeration are dropped before
    // anything is broadcast.
    if (eventIndex < 0 || eventIndex > static_cast<int32_t>(Juggle)) {
        return;
    }
    // A spin needs no aim: it skips the turn and the target, and leaves the charge alone.
    if (event == Spin || event == SpinAlternate) {
        BroadcastBehaviorCode(FightBehaviorCode::kSpin);
        Chain::StartSpin();
        return;
    }
    struct Row {
        int32_t broadcast;
        AttackKind turnKind;
    };
    // Both whip events fall through to the last row, since the spins have already returned and the
    // other three are named.
    const Row row = event == Overhead   ? Row{FightBehaviorCode::kSwingAttack, AttackKind::Overhead}
                    : event == AirSmash ? Row{FightBehaviorCode::kSwingAttack, AttackKind::AirSmash}
                    : event == Juggle   ? Row{FightBehaviorCode::kJuggle, AttackKind::Juggle}
                                        : Row{FightBehaviorCode::kWhip, AttackKind::Whip};
    BroadcastBehaviorCode(row.broadcast);
    // Uses the target found when the attack was requested; no new search happens here. Without
    // one, the hero keeps its heading, `aim` stays null and the last target position is unchanged.
    const PlayerTarget target = GetTarget();
    const Vec4* aim = nullptr;
    if (target.creature) {
        TurnTowardTarget(target.position, row.turnKind);
        // Points into the local copy `target`, so the pointer is good only until this method
        // returns.
        aim = &target.position;
        m_state.lastAttackTargetPosition = target.position;
    }
    // Read before the attack starts and before `ResetCharge`, so that the script events carry the
    // strength built up for this strike.
    const float charge = Chain::GetCharge();
    switch (event) {
    case Overhead:
        Chain::StartSwingAttack(aim, ChainState::OverheadAttack);
        SendToBoth(RabbitFightHandles::Send_onstartoverheadattack,
                   PlayerScriptHandles::Send_onstartoverheadattack, charge);
        ResetCharge();
        return;
    case Whip:
    case WhipAlternate: {
        // A whip neither sends nor clears the charge. The grapple events follow only when the
        // target's script is a grapple sphere.
        Chain::StartWhip(aim, whipVariant);
        const ScriptObject* script = target.creature ? target.creature->GetScriptObject() : nullptr;
        if (script && script->IsA(kGrappleSphereScript)) {
            SendToBoth(RabbitFightHandles::Send_onstartthrowgrapple,
                       PlayerScriptHandles::Send_onstartthrowgrapple);
        }
        return;
    }
    case AirSmash: {
        // The cast relies on the check before it: `m_behavior` is treated as a smash behaviour
        // only while the hero is in that behaviour. An air smash event outside it takes its time
        // from the tune data.
        const auto* smash = IsInBehavior(PlayerBehaviorKind::Smash)
                                ? static_cast<const PlayerSmashBehavior*>(m_behavior)
                                : nullptr;
        const float time =
            smash ? smash->GetAirSmashTime() : m_tune.GetFloat(kTuneDefaultAirSmashTime);
        Chain::StartSwingAttack(aim, ChainState::AirSmash);
        SendToBoth(RabbitFightHandles::Send_onstartairsmash,
                   PlayerScriptHandles::Send_onstartairsmash, charge, time);
        ResetCharge();
        return;
    }
    case Juggle:
        Chain::StartSwingAttack(aim, ChainState::Juggle);
        SendToBoth(RabbitFightHandles::Send_onstartjuggling,
                   PlayerScriptHandles::Send_onstartjuggling);
        ResetCharge();
        return;
    // Handled before the switch; listed here so that the switch names every enumerator.
    case Spin:
    case SpinAlternate:
        return;
    }
}

bool Player::StartNitroLunge()
{
    // Only the current player may lunge. The result tells the caller whether a lunge began; on
    // failure there is no broadcast, no turn and no loss of charge, though a failed search has
    // still been run on the target finder.
    if (!IsNitroAllowed() || GetPlayer() != this) {
        return false;
    }
    FindAttackTarget(AttackKind::NitroLunge);
    const PlayerTarget target = GetTarget();
    if (!target.creature) {
        return false;
    }
    BroadcastBehaviorCode(FightBehaviorCode::kNitroLunge);
    TurnTowardTarget(target.position, AttackKind::NitroLunge);
    Chain::StartNitroLunge(&target.position);
    m_state.lastAttackTargetPosition = target.position;
    ResetCharge();
    return true;
}

bool IsTripFinishFor(const RecordedAttack& attack, float timeLimit)
{
    // The time limit applies to trips only and is strict. With a limit of 0.5 seconds a trip 0.4
    // seconds ago counts and one 0.5 seconds ago does not, while a sweep counts however long ago
    // it was.
    const bool inTime = attack.kind == RecordedAttack::kTrip && attack.time < timeLimit;
    if (!(inTime || attack.kind == RecordedAttack::kSweep) || !attack.creature) {
        return false;
    }
    const ScriptObject* script = attack.creature->GetScriptObject();
    const BasePlayerGlobalScript* globals = GetPlayerGlobals();
    // The victim's script must be one of these two kinds, and the player's globals must exist for
    // the ability to be read; if either is missing, the smash stays an ordinary one.
    return script && (script->IsA(names::kBaseEnemyScript) || script->IsA(names::kMadWalker)) &&
           globals &&
           BasePlayerGlobalScript::s_abilitySweepFinisher.Get(*globals) == Ability::Available;
}

void Player::CheckTripFinish()
{
    if (!IsPlayerActionActive(PlayerInput::SmashButtonId)) {
        return;
    }
    const PlayerScript* script = PlayerScript::Of(GetCreature());
    if (!script) {
        return;
    }
    const RecordedAttack attack{script->GetTimeSinceSuccessfulAttack(),
                                script->GetSuccessfulAttackTarget(),
                                script->GetSuccessfulAttackKind()};
    if (IsTripFinishFor(attack, m_tune.GetFloat(kTuneTripFinishTimeLimit))) {
        // Only raises the request and does not clear it here, so a later check that fails leaves
        // an earlier request standing.
        m_requests.tripFinish = true;
    }
}

void Player::CheckSpinHits()
{
    Creature* rabbit = Chain::GetRabbitCreature();
    if (!rabbit) {
        return;
    }
    // The rabbit's creature follows the anchor of its body at every step.
    const Vec4 rabbitPosition = rabbit->GetPosition();
    Creature& hero = *GetCreature();
    const Vec4& position = hero.GetPosition();
    if (IsSpinning()) {
        // The sphere travels between the midpoints of hero and rabbit, from the last step's to
        // this one's. Both ends use the hero's present position, so only the rabbit's movement
        // lengthens the sweep. With the hero at x = 0 and the rabbit going from 100 to 140, it
        // runs from 50 to 70.
        const Vec4 start = AsPoint((m_state.rabbitSpinPosition + position) * 0.5f);
        Vec4 end = AsPoint((rabbitPosition + position) * 0.5f);
        CollisionHit hit;
        if (CollisionSweepSphere(start, end, hero.GetCollisionOwner(), &hit, kSpinSweepMask,
                                 kSpinSweepMode, kSpinSweepRadius)) {
            Creature* struck = CollideableToCreature(hit.owner);
            ZubCreatureScript* script = ZubCreatureScript::Of(&hero);
            // The sweep may hit something that is not a creature, which leaves `struck` null.
            // `CanHit` then decides whether the creature takes this hit before it is delivered.
            if (struck && script && script->CanHit(struck, hit)) {
                script->DeliverHit(*struck, hit);
            }
        }
    }
    // Kept up to date outside a spin too, so that a spin's first sweep starts from the rabbit's
    // previous step and not from where an earlier spin ended.
    m_state.rabbitSpinPosition = rabbitPosition;
}

}  // namespace game
