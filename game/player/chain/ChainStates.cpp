/*
 * Runs the chain's states: how each starts, what it does in a step and how it ends. RunChainPasses
 * picks the passes for the current state; some states place the links or the rabbit directly, and
 * the solver's walks then fit the rest of the chain, before all links are oriented. State, clock
 * and motion data live in the shared ChainData. Attacks start only from Free, while the traversal
 * states first run the exit of whatever was active. Exits restore what the state changed, such as
 * the link count or the rabbit's collision, and most then tell the heroes' scripts.
 */
#include "collision/CollisionSystem.h"
#include "core/math/Quat.h"
#include "game/app/math/GameMath.h"
#include "game/app/state/GlobalScripts.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainData.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"
#include "game/player/chain/ChainScripts.h"
#include "game/player/chain/ChainTuning.h"
#include "game/player/motion/SplineRegistry.h"

#include <numbers>

namespace game {
namespace {

using K = ChainConstants;
using Hero = PlayerScriptHandles;
using Rabbit = RabbitScriptChainHandles;

constexpr float kPi = std::numbers::pi_v<float>;
/// The limit of both swing amplitudes.
constexpr float kMaxSwing = kPi / 3;
// In radians. Pumping never lets the swing's amplitude fall below this, so a grappled hero keeps
// moving.
constexpr float kSmallSwing = 0.1309f;
/// Below this share of the small-swing limit, a release makes the low jump.
constexpr float kSmallSwingMargin = 1.1f;
// The same lower limit for the sideways sway, in radians.
constexpr float kSmallSwing2 = 0.0654f;
/// A release before this share of the swing's period, or after the second, makes the high jump.
constexpr float kHighReleaseEarly = 0.2f;
constexpr float kHighReleaseLate = 0.8f;
// The least sway amplitude at the start of a grapple, kept above zero because SwingTimeFor divides
// by it.
constexpr float kMinSwing2 = 0.0001f;
// Change of amplitude in radians per second. The swing's own pumping also multiplies it by the
// hero's scaler.
constexpr float kPumpRate = 0.15708f;
// In seconds. The sway's period is fixed, while the main swing's grows with its amplitude.
constexpr float kSwing2Period = 1.5f;
/// What the context button adds to both swing times.
constexpr float kSwingKick = 0.75f;
/// Of the attack time, when the rabbit's striking part comes on.
constexpr float kArcStrikeFraction = 0.3f;
constexpr float kWhipStrikeFraction = 0.15f;
/// The hero's animation when the rabbit's spin strikes something that is not a flat floor.
constexpr int32_t kSpinImpactAnimation = 119;
constexpr uint32_t kStrikingPart = 1;
// What OnRabbitImpact returns in states that take no notice of impacts; the others return 0.
constexpr int32_t kIgnoredImpact = 3;
/// The rail's pull on the player while it rides behind the rabbit.
constexpr float kRailTargetSpeed = 3800;
constexpr float kRailTargetClimb = 4000;
constexpr float kRailDrag = 4000;
constexpr float kRailFall = 5000;

// Whoever holds the player's end, which in the cinematic state may be another creature.
// `playerCreature` remains the hero.
Creature* Player(const ChainData& chain)
{
    return chain.PlayerEnd();
}

Creature* RabbitOf(const ChainData& chain)
{
    return chain.RabbitEnd();
}

/// The events go to the heroes as made, whoever holds the ends.
void SendToBoth(const ScriptEvent<void()>& rabbitEvent, const ScriptEvent<void()>& heroEvent)
{
    const ChainData& chain = GetChainData();
    SendChainEvent(chain.rabbitCreature.Get(), rabbitEvent);
    SendChainEvent(chain.playerCreature.Get(), heroEvent);
}

void SetRabbitPosition(ChainData& chain, const Vec4& position)
{
    if (Creature* rabbit = RabbitOf(chain)) {
        rabbit->SetPosition(position);
        rabbit->UpdateWorldMatrix();
    }
}

void SwitchStrikingPart(ChainData& chain, bool on)
{
    if (Creature* rabbit = RabbitOf(chain)) {
        rabbit->SetCollisionPartBit(kStrikingPart, on);
    }
}

/// Only while it is off.
void SwitchStrikingPartOn(ChainData& chain)
{
    if (Creature* rabbit = RabbitOf(chain); rabbit && rabbit->GetCollisionPartBit(kStrikingPart)) {
        rabbit->SetCollisionPartBit(kStrikingPart, true);
    }
}

void ZeroRabbitVelocity(ChainData& chain)
{
    if (RabbitOf(chain)) {
        GetChainRabbitLink().SetVelocity(g_vecZero);
    }
}

/// Runs the exit of the state that is left, then stores the new one with a fresh clock.
void Enter(ChainData& chain, ChainState state)
{
    // Has to come first: ExitState chooses by the state still stored, and the exits set Free,
    // which would overwrite a new state stored earlier.
    Chain::ExitState();
    chain.state = state;
    chain.stateTime = 0;
}

// Copies the point, so the caller's vector need not outlive the call. Null clears the flag, and
// the attacks then aim where the hero faces.
void SetTarget(ChainData& chain, const Vec4* target)
{
    chain.motion.hasAttackTarget = target != nullptr;
    if (target) {
        chain.motion.attackTarget = *target;
    }
}

void SaveRabbitPosition(ChainData& chain)
{
    if (const Creature* rabbit = RabbitOf(chain)) {
        chain.motion.savedRabbitPosition = rabbit->GetPosition();
    }
}

// The swing attacks: the links sweep an arc about the hero.

void SwingArcPass(ChainData& chain, float dt, bool juggle)
{
    Creature* player = Player(chain);
    if (!player) {
        return;
    }
    // Without the script value the time is 0, and the attack ends in its first pass.
    const float time =
        GetHeroScriptFloat(juggle ? Hero::s_juggleAttackTime : Hero::s_overheadAttackTime);
    chain.stateTime += dt;
    const float s = ClampFloat(SafeDivide(chain.stateTime, time), 0, 1);
    // The angle added to the hero's pitch. Juggling goes from a quarter turn to minus a quarter
    // turn, passing 0 halfway; the others go from minus a half turn to plus a quarter, and stand
    // at -45 degrees halfway.
    const float base = juggle ? kPi / 2 - s * kPi : -kPi + s * 3 * kPi / 2;
    float yawOffset = 0;
    if (chain.motion.hasAttackTarget) {
        const Vec4 toTarget = chain.motion.attackTarget - player->GetPosition();
        // Wrapping picks the short way round: a target at 170 degrees with the hero facing -170
        // gives -20, not 340.
        yawOffset =
            GameMath::WrapAnglePi(std::atan2(toTarget.y, toTarget.x) - player->GetRotation().z);
    }
    const Vec4 bone = GetChainAttachPosition(*player);
    const float numLinks = static_cast<float>(std::max(chain.params.numLinks, 1));
    const float quarter = std::sin(kPi / 4);
    for (uint32_t i = 1; i <= chain.links.GetCount(); ++i) {
        const float f = static_cast<float>(i);
        // Bows the chain in the middle. The bend is 0 at the last link when the chain has numLinks
        // links, and greatest halfway: (1 - 0.707) * (1 - 0.707) * 60 degrees, about 5.
        const float bend =
            (std::sin(f / numLinks * kPi / 2 + kPi / 4) - quarter) * (1 - quarter) * kPi / 3;
        Vec4 angles = player->GetRotation();
        angles.y += base + bend;
        angles.z += yawOffset;
        // The links stand at full length along the arc: at a maximum of 6, the fourteenth is 84
        // units from the attach point.
        chain.links[i - 1]->SetPosition(bone +
                                        EulerToAxisX(angles) * (f * chain.params.maxLinkLength));
    }
    // Juggling has no exit in ExitState, so its whole ending is here: stop the rabbit, free the
    // chain, then send the events.
    if (juggle) {
        if (chain.stateTime >= time) {
            ZeroRabbitVelocity(chain);
            chain.state = ChainState::Free;
            chain.stateTime = 0;
            SendToBoth(Rabbit::Send_onendjuggling, Hero::Send_onendjuggling);
        }
        return;
    }
    if (chain.stateTime > kArcStrikeFraction * time) {
        SwitchStrikingPartOn(chain);
    }
    if (chain.stateTime >= time) {
        // The state tells ExitState whether this is the overhead attack or the air smash, which
        // end differently.
        Chain::ExitState();
    }
}

void EndSwing(ChainData& chain, bool overhead)
{
    SwitchStrikingPart(chain, false);
    // The normal stays zero unless OnRabbitImpact ended the swing, so a swing that merely ran out
    // of time sends no smash. A wall doesn't either, as its normal rises too little.
    if (chain.motion.impactNormal.z > K::kFloorNormalZ) {
        SendChainEvent(chain.rabbitCreature.Get(), Rabbit::Send_onsmashed,
                       chain.motion.impactPosition, g_vecZero);
    }
    // Cleared so that the next attack doesn't end with this impact.
    chain.motion.impactNormal = g_vecZero;
    chain.state = ChainState::Free;
    chain.stateTime = 0;
    // An air smash ends silently here; the end events and the nitro follow-up belong to the
    // overhead attack.
    if (!overhead) {
        return;
    }
    // The chain is already free when the scripts hear of it, so a handler can start the next
    // attack at once.
    SendToBoth(Rabbit::Send_onendoverheadattack, Hero::Send_onendoverheadattack);
    const BasePlayerGlobalScript* globals = GetPlayerGlobals();
    // Holding the smash through the end of an overhead attack goes straight into nitro, provided
    // that the powerup is active and the ability is available.
    if (IsHyperPowerupActive() && GetChainPlayerLink().IsSmashHeld() && globals &&
        BasePlayerGlobalScript::s_abilityNitro.Get(*globals) == Ability::Available) {
        GetChainPlayerLink().RequestNitro();
        GetChainRabbitLink().SetNitroFlag();
    }
}

// The spin: the chain stands straight out from the hero.

void SpinPass(ChainData& chain, float dt)
{
    Creature* player = Player(chain);
    if (!player) {
        return;
    }
    chain.stateTime += dt;
    const Vec4 bone = GetChainAttachPosition(*player);
    // The line runs level from the attach point through the hero's side, so as his body turns the
    // chain sweeps round with it.
    const Vec4 d = Normalize(Horizontal(player->GetPosition() - bone)) * chain.params.maxLinkLength;
    for (uint32_t i = 1; i <= chain.links.GetCount(); ++i) {
        chain.links[i - 1]->SetPosition(bone + d * static_cast<float>(i));
    }
    // The spin has no time limit: it lasts until the player's link stops reporting it. The links
    // have already been placed for this step.
    if (!GetChainPlayerLink().IsSpinning()) {
        chain.state = ChainState::Free;
        chain.stateTime = 0;
        SwitchStrikingPart(chain, false);
    }
}

// The whip and the nitro lunge: the rabbit is thrown out along the aim and back.

void StartThrow(ChainData& chain, const Vec4* target, int32_t variant, ChainState state)
{
    const WhipVariant row = ReadWhipVariant(chain.playerCreature.Get(), variant);
    ChainData::Motion& motion = chain.motion;
    motion.whipStartOffset = row.startOffset;
    motion.whipSideAmount = row.sideAmount;
    motion.whipPeakFraction = row.peakFraction;
    // The variant's angle is fixed for the whole throw, so its sine and cosine are taken once
    // here.
    motion.whipCosAngle = std::cos(row.angle);
    motion.whipSinAngle = std::sin(row.angle);
    // The chain is lengthened for the throw, from 14 links to 21 by default. EndThrow brings the
    // count back.
    Chain::SetLinkCount(FloatToInt(static_cast<float>(chain.params.numLinks) * K::kWhipExtension));
    Enter(chain, state);
    SaveRabbitPosition(chain);
    GetChainRabbitLink().SetChainAttackFlag();
    SetTarget(chain, target);
}

// Places the rabbit for this step and then advances the clock. During the first half of the attack
// time it flies out to the chain's full reach, along a path bent to one side; during the second it
// comes straight back to the attach point. Both callers test for the end after this, with the new
// time.
void ThrowMotion(ChainData& chain, float dt)
{
    Creature* player = Player(chain);
    if (!player) {
        return;
    }
    const ChainData::Motion& motion = chain.motion;
    const float time = GetHeroScriptFloat(Hero::s_whipAttackTime);
    const float half = time / 2;
    const Vec4 bone = GetChainAttachPosition(*player);
    // Counts the links present, so it includes the whip's extension: 21 links of 6 reach 126
    // units.
    const float reach = chain.params.maxLinkLength * static_cast<float>(chain.links.GetCount());
    const Vec4 aim = motion.hasAttackTarget ? Normalize(motion.attackTarget - bone)
                                            : EulerToAxisX({0, 0, player->GetRotation().z, 0});
    if (chain.stateTime <= half) {
        const float s = ClampFloat(SafeDivide(chain.stateTime, half), 0, 1);
        Vec4 start = motion.whipStartOffset;
        VectorRotateZ(start, player->GetRotation().z);
        const float peak = motion.whipPeakFraction;
        // Measures the distance from the peak: 1 at both ends of the way out and 0 at the peak, so
        // the side amount follows a parabola. With the peak at 0.25, a share of 0.625 gives 0.5
        // and three quarters of the side amount.
        const float u = s < peak ? 1 - SafeDivide(s, peak) : SafeDivide(s - peak, 1 - peak);
        const float side = motion.whipSideAmount * (1 - u * u);
        // The variant's angle divides the bow between level, at right angles to the aim, and
        // upright: at 0 it is all level.
        const Vec4 sideways{-side * aim.y * motion.whipCosAngle, side * aim.x * motion.whipCosAngle,
                            side * motion.whipSinAngle, 0};
        // The start offset fades out as the rabbit gains distance, so at full reach it is exactly
        // on the aim.
        SetRabbitPosition(chain, bone + aim * (s * reach) + start * (1 - s) + sideways);
    } else {
        // Falls from 1 to 0. With an attack time of 1 second, the rabbit is at half reach after
        // 0.75 seconds.
        const float s = ClampFloat(1 - SafeDivide(chain.stateTime - half, half), 0, 1);
        SetRabbitPosition(chain, bone + aim * (s * reach));
    }
    chain.stateTime += dt;
}

void WhipPass(ChainData& chain, float dt)
{
    ThrowMotion(chain, dt);
    const float time = GetHeroScriptFloat(Hero::s_whipAttackTime);
    if (chain.stateTime >= kWhipStrikeFraction * time) {
        SwitchStrikingPartOn(chain);
    }
    if (chain.stateTime >= time) {
        Chain::ExitState();
    }
}

// The same flight as the whip's, but the striking part is left alone.
void LungePass(ChainData& chain, float dt)
{
    ThrowMotion(chain, dt);
    if (chain.stateTime >= GetHeroScriptFloat(Hero::s_whipAttackTime)) {
        Chain::ExitState();
    }
}

void EndThrow(ChainData& chain)
{
    // Restored before the speed is worked out below, which depends on the number of links.
    Chain::SetLinkCount(chain.params.numLinks);
    const Creature* player = Player(chain);
    const Creature* rabbit = RabbitOf(chain);
    const Vec4& normal = chain.motion.impactNormal;
    // The rabbit came down on a nearly flat floor that lies higher than the hero: `normal` refers
    // to the stored impact, so this has to be read before the impact is cleared at the end.
    const bool smashedDown = !VectorIsNearZero(normal) && normal.z > 0.9f && player && rabbit &&
                             player->GetPosition().z < rabbit->GetPosition().z;
    const float factor = smashedDown ? 5.0f : 1.0f;
    // The chain's length over the attack time, five times as much after such a smash. With 14
    // links of 6 and a time of 0.5 seconds that is 168, or 840.
    const float v =
        SafeDivide(factor * chain.params.maxLinkLength * static_cast<float>(chain.links.GetCount()),
                   GetHeroScriptFloat(Hero::s_whipAttackTime));
    // Backward from the hero's facing with a tenth as much upward, turned into the world by his
    // yaw just below.
    Vec4 velocity{-v, 0, 0.1f * v, 0};
    if (player) {
        VectorRotateZ(velocity, player->GetRotation().z);
    }
    if (rabbit) {
        GetChainRabbitLink().SetVelocity(velocity);
    }
    chain.state = ChainState::Free;
    chain.stateTime = 0;
    chain.motion.impactNormal = g_vecZero;
}

void EndWhip(ChainData& chain)
{
    // Frees the chain and launches the rabbit, so both are done when the end events go out.
    EndThrow(chain);
    SwitchStrikingPart(chain, false);
    GetChainRabbitLink().EnableGroundProbe(true);
    SendToBoth(Rabbit::Send_onendwhipattack, Hero::Send_onendwhipattack);
}

void EndNitroLunge(ChainData& chain)
{
    EndThrow(chain);
    SendToBoth(Rabbit::Send_onendnitrolunge, Hero::Send_onendnitrolunge);
}

// The grapple swing.

float SwingPeriod(float amplitude)
{
    // In seconds: wide swings take longer, from 1.125 for a tiny amplitude to 1.5 for the largest.
    return 1.125f + 0.375f * amplitude / kMaxSwing;
}

/// The swing's time for an angle within an amplitude; 0 for a swing of no amplitude.
float SwingTimeFor(float angle, float amplitude)
{
    // Inverts the sine only, without the softening of ShapeSwing. The scale comes to a sixth, so
    // an angle at full amplitude gives about 0.26 seconds, and a negative angle gives a negative
    // time.
    return SafeAsin(ClampFloat(SafeDivide(angle, amplitude), -1, 1)) * kMaxSwing / (2 * kPi);
}

/// The angle from straight down of the offset's part across `axis`, negative where the offset
/// leans toward `side` and at most the largest swing, and its unclamped size. False, leaving both
/// alone, when the offset barely reaches the plane: that part is tested before it is made a unit
/// vector.
bool FindAngleInPlane(const Vec4& offset, const Vec4& axis, const Vec4& side, float& angle,
                      float& size)
{
    const Vec4 inPlane = ProjectOnPlane(Normalize(offset), axis);
    if (VectorIsNearZero(inPlane)) {
        return false;
    }
    size = SafeAcos(Dot(Normalize(inPlane), -kAxisZ));
    // An offset 80 degrees from straight down that leans toward `side` gives -60 degrees here,
    // while `size` remains at 80 for the caller to limit.
    angle = ClampFloat(Dot(offset, side) > 0 ? -size : size, -kMaxSwing, kMaxSwing);
    return true;
}

// Works out amplitude and time for both motions from where the hero hangs at the catch, so that
// the swing takes up from his position. If the offset has no usable part in one of the planes,
// that motion starts at 0.
void FindSwingParameters(ChainData& chain, const Vec4& offset)
{
    ChainData::Motion& motion = chain.motion;
    motion.swing.time = motion.sway.time = motion.swing.amplitude = motion.sway.amplitude = 0;
    float angle = 0;
    if (FindAngleInPlane(offset, motion.swingAxisA, motion.swingAxisB, angle,
                         motion.swing.amplitude)) {
        motion.swing.amplitude = ClampFloat(motion.swing.amplitude, 0, kMaxSwing);
        motion.swing.time = SwingTimeFor(angle, motion.swing.amplitude);
        const Vec4 v = GetChainPlayerLink().GetMotionVelocity();
        // Speed along the swing counts as amplitude: 200 units a second make half of the largest
        // swing, and 400 or more make all of it.
        const float carried =
            ClampFloat(std::fabs(Dot(v, motion.swingAxisB)) * 0.0025f * kMaxSwing, 0, kMaxSwing);
        if (motion.swing.amplitude < carried) {
            motion.swing.amplitude = carried;
            // The angle is now a smaller share of a wider swing, so its time has to be found
            // again.
            motion.swing.time = SwingTimeFor(angle, motion.swing.amplitude);
        }
    }

    if (FindAngleInPlane(offset, motion.swingAxisB, motion.swingAxisA, angle,
                         motion.sway.amplitude)) {
        // The lower bound applies only to the sway; the swing's amplitude may be 0 here until
        // PumpSwing raises it.
        motion.sway.amplitude = ClampFloat(motion.sway.amplitude, kMinSwing2, kMaxSwing);
        motion.sway.time = SwingTimeFor(angle, motion.sway.amplitude);
    }
}

// Expects the whip to have been ended already, as CatchFromWhip does. With no hold or no player it
// returns early and leaves the chain free.
void EnterGrapple(ChainData& chain)
{
    Creature* hold = chain.motion.whipHit.Get();
    Creature* player = Player(chain);
    if (!hold || !player) {
        return;
    }
    chain.state = ChainState::Grappled;
    chain.stateTime = 0;
    GetChainRabbitLink().SetGrappleFlag();
    ChainData::Motion& motion = chain.motion;
    const Vec4 x = EulerToAxisX(hold->GetRotation());
    const Vec4 y = EulerToAxisY(hold->GetRotation());
    // Picks the swing's forward direction along the hold's x axis to match the hero's motion; a
    // hero at rest counts as moving forward.
    motion.swingSign = Dot(GetChainPlayerLink().GetMotionVelocity(), x) >= 0 ? 1.0f : -1.0f;
    // Both axes take the sign, which amounts to a half turn, so their relation to each other is
    // kept.
    motion.swingAxisA = y * motion.swingSign;
    motion.swingAxisB = x * motion.swingSign;
    FindSwingParameters(chain, AsDirection(player->GetPosition() - hold->GetPosition()));
    GetChainPlayerLink().RequestGrapple();
    player->SetRotation(EulerFromDirection(motion.swingAxisB, kAxisY));
}

/// The signed, softened swing angle for a phase of its period.
float ShapeSwing(float amplitude, float w)
{
    // The power is taken of the size and the sign put back, since a negative base has no real
    // result here. A phase of 0.5 gives about 0.59 of the amplitude.
    return amplitude * (w < 0 ? -1.0f : 1.0f) * std::pow(std::fabs(w), 0.75f);
}

void PumpSwing(ChainData& chain, float dt)
{
    ChainData::Motion& motion = chain.motion;
    const float scaler = GetHeroScriptFloat(Hero::s_grappleSwingScaler);
    const Vec4 stick = GetChainPlayerLink().GetStickDirection();
    const float k = Dot(Normalize(stick), motion.swingAxisB);
    const float period = SwingPeriod(motion.swing.amplitude);
    const float grow = 2 * kPumpRate * scaler * dt;
    const float shrink = kPumpRate * scaler * dt;
    // From the smallest swing, any stick direction builds it up, so the player can get going
    // without finding the rhythm.
    if (!VectorIsNearZero(stick) && motion.swing.amplitude < kSmallSwing) {
        // The scaler is left out here, so leaving the smallest swing takes equally long whatever
        // its value.
        motion.swing.amplitude += kPumpRate * dt;
    } else if (motion.swing.time > 0.25f * period && motion.swing.time < 0.75f * period) {
        motion.swing.amplitude += k > 0 ? grow : -shrink;
    } else {
        motion.swing.amplitude += k < 0 ? grow : -shrink;
    }
    // The stick has no effect on the sway, which dies down to its lower limit: from the largest
    // amplitude that takes about 6 seconds.
    motion.sway.amplitude -= kPumpRate * dt;
    motion.swing.amplitude = ClampFloat(motion.swing.amplitude, kSmallSwing, kMaxSwing);
    motion.sway.amplitude = ClampFloat(motion.sway.amplitude, kSmallSwing2, kMaxSwing);
}

void GrapplePass(ChainData& chain, float dt)
{
    Creature* hold = chain.motion.whipHit.Get();
    Creature* player = Player(chain);
    ChainData::Motion& motion = chain.motion;
    // Losing the hold ends the grapple with a normal release, so the hero is launched rather than
    // left hanging.
    if (!hold || !player) {
        Chain::ReleaseGrapple();
        return;
    }
    if (GetChainPlayerLink().IsContextActive()) {
        // Half of the sway's period, and half of the largest swing's, so a wide swing turns round
        // at once.
        motion.swing.time += kSwingKick;
        motion.sway.time += kSwingKick;
        motion.swingSign = -motion.swingSign;
    }
    motion.swing.time += dt;
    motion.sway.time += dt;
    const float period = SwingPeriod(motion.swing.amplitude);
    while (motion.swing.time >= period) {
        motion.swing.time -= period;
    }
    while (motion.sway.time >= kSwing2Period) {
        motion.sway.time -= kSwing2Period;
    }
    // The pump judges the stick by the wrapped time, so it has to follow the wrapping above.
    PumpSwing(chain, dt);
    // The period is worked out again because pumping has just changed the amplitude.
    motion.swing.angle =
        ShapeSwing(motion.swing.amplitude,
                   std::sin(2 * kPi * motion.swing.time / SwingPeriod(motion.swing.amplitude)));
    motion.sway.angle =
        ShapeSwing(motion.sway.amplitude, std::sin(2 * kPi * motion.sway.time / kSwing2Period));

    Vec4 angles = player->GetRotation();
    // The hero's body pitches with the chain.
    angles.y = motion.swing.angle;
    player->SetRotation(angles);
    const Vec4 point = hold->GetPosition();
    SetRabbitPosition(chain, point);
    // The swing turns about one level axis and the sway about the other; together they tilt the
    // straight-down direction.
    const Mat44 swing = AxisAngleToMatrix(motion.swingAxisA, motion.swing.angle) *
                        AxisAngleToMatrix(motion.swingAxisB, motion.sway.angle);
    const Vec4 direction = Normalize(MatrixTransformDirection(swing, -kAxisZ));
    // The rabbit end holds the last link; the player's end hangs below the first.
    const uint32_t count = chain.links.GetCount();
    // The chain is a rigid line from the hold: with 14 links of 6, the last is 6 units away, the
    // first 84 and the hero's attach point 90. No walk runs after this.
    for (uint32_t i = 0; i < count; ++i) {
        const float steps = static_cast<float>(count - i);
        chain.links[i]->SetPosition(point + direction * (steps * chain.params.maxLinkLength));
    }
    const Vec4 end =
        point + direction * (static_cast<float>(count + 1) * chain.params.maxLinkLength);
    // Moves the hero by what his attach point is off, so the point rather than his origin lands at
    // the end.
    player->SetPosition(player->GetPosition() + (end - GetChainAttachPosition(*player)));
    player->UpdateWorldMatrix();

    const ZubCreatureScript* script = ZubCreatureScript::Of(hold);
    // The hold's script is asked in each pass whether it may still be held. Coming last, a release
    // launches from this step's angle.
    if (!script || !ZubCreatureScript::Call_isgrapplesphere(const_cast<ZubCreatureScript&>(*script),
                                                            motion.whipHitA)) {
        Chain::ReleaseGrapple();
    }
}

// The rail grind.

void EnterRail(ChainData& chain, const SplineRegistry::Nearest& rail)
{
    // Nothing is changed until both heroes and the spline are known to be there, so a refused
    // entry leaves the chain as it was.
    Creature* player = Player(chain);
    Creature* rabbit = RabbitOf(chain);
    if (!player || !rabbit || !rail.spline) {
        return;
    }
    SendChainEvent(chain.rabbitCreature.Get(), Rabbit::Send_onendthrowgrapple);
    SendChainEvent(chain.playerCreature.Get(), Hero::Send_onendthrowgrapple);
    SendChainEvent(chain.playerCreature.Get(), Hero::Send_onstartgrapplerail);
    chain.state = ChainState::GrappledRail;
    // Both heroes hang from the rail in their zipline states while the chain rides it.
    GetChainPlayerLink().RequestZipline();
    GetChainRabbitLink().SetZiplineFlag();
    chain.stateTime = 0;
    Chain::SetLinkCount(chain.params.numLinks);
    SetRabbitPosition(chain, rail.point - Vec4{0, 0, K::kRailHangDepth, 0});
    // The rabbit rides without collision until ExitRail resumes it, so the state must not be left
    // by another way.
    SuspendCollision(rabbit->GetCollisionOwner());
    ChainData::Motion& motion = chain.motion;
    motion.railSpline = rail.spline;
    const SplineNearest nearest = rail.spline->FindNearest(rail.point);
    // From here on the ride is tracked as a distance along the spline, which RailPass advances by
    // the speed.
    motion.railPosition = rail.spline->DistanceAt(nearest.segment, nearest.segmentFraction);
    motion.railLength = rail.spline->GetLength();
    const HeroRailTuning tuning = ReadRailTuning(chain.playerCreature.Get());
    const Vec4 facing = EulerToAxisX({0, 0, player->GetRotation().z, 0});
    // The hero's level facing decides which way to ride; square to the rail counts as forward.
    motion.railDirection = Dot(facing, nearest.direction) >= 0 ? 1.0f : -1.0f;
    // The speed is negative when riding against the spline, so the position can simply be advanced
    // by it.
    motion.railSpeed = tuning.entrySpeed * motion.railDirection;
    motion.railHeading = nearest.direction * motion.railDirection;
    // Zero tells MovePlayerAlongRail that the ride has just begun.
    motion.railVelocity = g_vecZero;
}

// The common end of a ride. The launch is requested even when the velocity is zero, as when
// another state interrupts the ride.
void ExitRail(ChainData& chain, const Vec4& velocity)
{
    GetChainPlayerLink().RequestLaunch(velocity);
    if (Creature* rabbit = RabbitOf(chain)) {
        ResumeCollision(rabbit->GetCollisionOwner());
    }
    Chain::SetLinkCount(chain.params.numLinks);
    chain.state = ChainState::Free;
    chain.stateTime = 0;
    SendChainEvent(chain.playerCreature.Get(), Hero::Send_onendgrapplerail);
    chain.motion.railSpline = nullptr;
}

void RailPass(ChainData& chain, float dt)
{
    ChainData::Motion& motion = chain.motion;
    if (!motion.railSpline) {
        // A ride without its spline ends at once and without speed.
        ExitRail(chain, g_vecZero);
        return;
    }
    const HeroRailTuning tuning = ReadRailTuning(chain.playerCreature.Get());
    // The heading is the direction of travel while the speed carries the rail's direction as its
    // sign: the slope pulls, and the velocities point, by the speed's part along the heading.
    const float slope = motion.railHeading.z <= 0 ? tuning.downhillFactor : tuning.uphillFactor;
    // Downhill the heading's z is negative, so the term takes the sign of the travel direction and
    // speeds the ride up: with z at -0.5, gravity 1000, factor 1 and a step of 0.01, by 5.
    motion.railSpeed += -motion.railHeading.z * tuning.gravity * dt * slope * motion.railDirection;
    // The limits apply to the size of the speed, and the travel direction supplies the sign again.
    if (std::fabs(motion.railSpeed) > tuning.topSpeed) {
        motion.railSpeed = tuning.topSpeed * motion.railDirection;
    } else if (std::fabs(motion.railSpeed) < tuning.minSpeed) {
        motion.railSpeed = tuning.minSpeed * motion.railDirection;
    }
    motion.railPosition += motion.railSpeed * dt;
    const SplinePoint point = motion.railSpline->PointAtDistance(motion.railPosition);
    SetRabbitPosition(chain, point.position - Vec4{0, 0, K::kRailHangDepth, 0});
    motion.railHeading = Normalize(point.direction * motion.railDirection);
    // The two signs cancel: a speed of -500 on a ride against the spline becomes 500 along the
    // heading.
    const Vec4 velocity = motion.railHeading * (motion.railSpeed * motion.railDirection);
    GetChainPlayerLink().SetMotionVelocity(velocity);

    ChainPlayerLink& hero = GetChainPlayerLink();
    // Both ends are tested because the ride may go either way along the spline.
    if (hero.IsJumpActive() || motion.railPosition <= 0 ||
        motion.railPosition >= motion.railLength) {
        Vec4 launch = velocity * tuning.exitFactor;
        // Running off the end passes on the ride's speed alone. A jump adds a push along the stick
        // and some height.
        if (hero.IsJumpActive()) {
            launch += hero.GetStickDirection() * tuning.jumpSpeed;
            launch.z += tuning.jumpHeight;
        }
        ExitRail(chain, launch);
    } else if (hero.IsGrappleActive()) {
        // Letting go with the grapple button drops the hero without any of the ride's speed.
        ExitRail(chain, g_vecZero);
    }
}

void MovePlayerAlongRail(ChainData& chain, float dt)
{
    Creature* player = Player(chain);
    ChainData::Motion& motion = chain.motion;
    if (!player) {
        return;
    }
    const Vec4& heading = motion.railHeading;
    const bool grounded = GetChainPlayerLink().IsInGroundBehavior();
    const Vec4 target{heading.x * kRailTargetSpeed, heading.y * kRailTargetSpeed,
                      heading.z * kRailTargetClimb, 0};
    // The first step takes the target outright; later ones move a quarter of the way to it, so
    // bends in the rail reach the hero smoothly.
    motion.railVelocity =
        motion.railVelocity == g_vecZero ? target : motion.railVelocity * 0.75f + target * 0.25f;
    if (grounded) {
        motion.railVelocity.z = 0;
    }
    // Drag slightly outweighs the target, 4000 to 3800, so the hero falls back at about 200 units
    // a second while the rabbit goes ahead. In the air he also sinks, and the walk from the rabbit
    // then pulls him along.
    const Vec4 drag{-kRailDrag * heading.x, -kRailDrag * heading.y, grounded ? 0 : -kRailFall, 0};
    player->SetPosition(player->GetPosition() + (motion.railVelocity + drag) * dt);
    player->UpdateWorldMatrix();
}

void FaceAlongRail(ChainData& chain)
{
    const Vec4 angles = EulerFromDirection(chain.motion.railHeading, kAxisZ);
    if (Creature* player = Player(chain)) {
        player->SetRotation(angles);
    }
    if (Creature* rabbit = RabbitOf(chain)) {
        rabbit->SetRotation(angles);
        rabbit->UpdateWorldMatrix();
    }
}

// Glide and taut.

void GlidePass(ChainData& chain, float dt)
{
    const Creature* player = Player(chain);
    if (!player) {
        return;
    }
    chain.stateTime += dt;
    Vec4 angles = player->GetRotation();
    // The yaw comes from the clock alone and ignores where the hero faces; pitch and roll remain
    // his. The walk that follows brings the rabbit round with the last link.
    angles.z = chain.stateTime * chain.motion.glideRate;
    const Vec4 d = EulerToAxisX(angles);
    const Vec4 bone = GetChainAttachPosition(*player);
    for (uint32_t i = 1; i <= chain.links.GetCount(); ++i) {
        chain.links[i - 1]->SetPosition(bone +
                                        d * (static_cast<float>(i) * chain.params.maxLinkLength));
    }
}

void TautPass(ChainData& chain)
{
    const Creature* player = Player(chain);
    const Creature* rabbit = RabbitOf(chain);
    if (!player || !rabbit) {
        return;
    }
    const Vec4 from = GetChainAttachPosition(*player);
    const Vec4 span = GetChainAttachPosition(*rabbit) - from;
    // One link more than the span needs, so the spacing stays within the maximum: a span of 90
    // gives 15 + 1 links, 5.625 apart. At the cap of 128 a longer span spreads them wider, a span
    // of 900 to about 7.
    const int32_t count = std::min(FloatToInt(SafeDivide(Length(span), chain.params.maxLinkLength)),
                                   K::kMaxLinks - 1) +
                          1;
    // Has to be counted before SetLinkCount changes the number. The differences add up to the net
    // change over the whole state.
    chain.motion.tautAddedLinks += count - static_cast<int32_t>(chain.links.GetCount());
    Chain::SetLinkCount(count);
    const Vec4 step = AsDirection(span) * (1.0f / static_cast<float>(count));
    // The steps begin at 1, so the last link falls on the rabbit's attach point and none on the
    // player's.
    for (uint32_t i = 0; i < chain.links.GetCount(); ++i) {
        chain.links[i]->SetPosition(from + step * static_cast<float>(i + 1));
    }
}

/// The states in which the chain hangs from the rabbit, which may pull the player after it.
void HangFromRabbit(float dt, bool pullPlayer)
{
    // The rabbit's walk comes last and so decides: the links end up hanging from it, and any gap
    // opens at the player's end, where the pull can close it.
    Chain::SolveFromPlayer(false, false);
    Chain::Integrate(dt);
    Chain::SolveFromRabbit(pullPlayer);
}

void RelaxIfRabbit(const ChainData& chain)
{
    if (chain.RabbitEnd()) {
        Chain::RelaxFromRabbit();
    }
}

}  // namespace

// Advances the chain by one step. The state is read once, so when a pass ends its state, the walks
// listed after it still run; only the rail checks again. The order in each case matters, because
// the last walk settles which end the links fit.
void RunChainPasses(ChainData& chain, float dt)
{
    switch (chain.state) {
    case ChainState::Free:
        // Fits the links to the rabbit first, then lets them fall, and ends at the player, who
        // leads: that walk probes the world and pulls the rabbit.
        RelaxIfRabbit(chain);
        Chain::Integrate(dt);
        Chain::SolveFromPlayer(true, true);
        break;
    case ChainState::Spin:
        // The pass has already put the links in line, so the walk mainly brings the rabbit to the
        // last one, without probes.
        SpinPass(chain, dt);
        Chain::SolveFromPlayer(true, false);
        break;
    case ChainState::OverheadAttack:
    case ChainState::AirSmash:
        SwingArcPass(chain, dt, false);
        Chain::SolveFromPlayer(true, false);
        break;
    case ChainState::Juggle:
        SwingArcPass(chain, dt, true);
        Chain::SolveFromPlayer(true, false);
        break;
    case ChainState::WhipAttack:
        WhipPass(chain, dt);
        // Neither hero is pulled: the throw sets the rabbit's place, and two rounds from both ends
        // spread the links between them.
        Chain::RelaxFromRabbit();
        Chain::SolveFromPlayer(false, false);
        Chain::RelaxFromRabbit();
        Chain::SolveFromPlayer(false, false);
        break;
    case ChainState::NitroLunge:
        LungePass(chain, dt);
        Chain::RelaxFromRabbit();
        // Unlike the whip, the rabbit is pulled to the last link at the end.
        Chain::SolveFromPlayer(true, false);
        break;
    case ChainState::Grappled:
        GrapplePass(chain, dt);
        break;
    case ChainState::GrappledRail:
        RailPass(chain, dt);
        // The pass may have ended the ride. The hero has then been given his launch and must not
        // be moved along the rail any more.
        if (chain.state != ChainState::GrappledRail) {
            break;
        }
        MovePlayerAlongRail(chain, dt);
        Chain::SolveFromPlayer(false, false);
        Chain::Integrate(dt);
        FaceAlongRail(chain);
        Chain::SolveFromRabbit(true);
        break;
    case ChainState::HeliumBunny:
    case ChainState::AttachedBunnyStationary:
    case ChainState::NitroDrag:
        HangFromRabbit(dt, true);
        break;
    case ChainState::AttachedBunnyDorsk:
        HangFromRabbit(dt, false);
        break;
    case ChainState::Align:
        Chain::RelaxFromRabbit();
        Chain::Integrate(dt);
        // The links follow the player and probe the world, but the rabbit is not moved.
        Chain::SolveFromPlayer(false, true);
        break;
    case ChainState::Cinematic:
        Chain::RelaxFromRabbit();
        Chain::Integrate(dt);
        Chain::SolveFromPlayer(false, false);
        Chain::RelaxFromRabbit();
        // Only the last of these walks probes; the earlier ones merely bring the links near their
        // places.
        Chain::SolveFromPlayer(false, true);
        break;
    case ChainState::Glide:
        GlidePass(chain, dt);
        Chain::SolveFromPlayer(true, false);
        break;
    case ChainState::Taut:
        // The links are spaced evenly between the heroes, with no gravity and no walk.
        TautPass(chain);
        break;
    }
    Chain::OrientLinks();
}

// Turns a whip that found a hold into a grapple or, failing that, into a rail ride. A recorded
// creature takes precedence over a rail near by.
void CatchFromWhip(ChainData& chain)
{
    if (chain.motion.whipHit.Get()) {
        // The whip's exit shortens the chain and frees it but keeps the recorded hit, which
        // EnterGrapple needs.
        Chain::ExitState();
        EnterGrapple(chain);
        return;
    }
    const Creature* rabbit = RabbitOf(chain);
    const SplineRegistry* registry = SplineRegistry::Find();
    if (!rabbit || !registry || !GetChainPlayerLink().IsZiplineDelayOver()) {
        return;
    }
    const SplineRegistry::Nearest rail = registry->FindNearestRail(rabbit->GetPosition());
    // The limit is a squared distance, so the rail must pass within 100 units of the rabbit.
    if (rail.spline && rail.distanceSquared < K::kRailCatchDistanceSquared) {
        Chain::ExitState();
        EnterRail(chain, rail);
    }
}

// Ends the current state through its own exit. For the states handled here the chain is free
// afterwards, so a second call does nothing.
void Chain::ExitState()
{
    ChainData& chain = GetChainData();
    switch (chain.state) {
    case ChainState::Spin:
        chain.state = ChainState::Free;
        chain.stateTime = 0;
        SwitchStrikingPart(chain, false);
        break;
    case ChainState::OverheadAttack:
        EndSwing(chain, true);
        break;
    case ChainState::AirSmash:
        EndSwing(chain, false);
        break;
    case ChainState::WhipAttack:
        EndWhip(chain);
        break;
    case ChainState::NitroLunge:
        EndNitroLunge(chain);
        break;
    case ChainState::GrappledRail:
        ExitRail(chain, g_vecZero);
        break;
    case ChainState::HeliumBunny:
        ExitHelium();
        break;
    case ChainState::AttachedBunnyStationary:
        ExitAttachedStationary();
        break;
    case ChainState::AttachedBunnyDorsk:
        ExitAttachedDorsk();
        break;
    case ChainState::Align:
        ExitAlign();
        break;
    case ChainState::Glide:
        ExitGlide();
        break;
    case ChainState::NitroDrag:
        ExitNitroDrag();
        break;
    case ChainState::Taut:
        ExitTaut();
        break;
    // Nothing is ended here, and the stored state stays as it is. A grapple ends through
    // ReleaseGrapple, a cinematic through ExitCinematic, and juggling when its time is up.
    case ChainState::Free:
    case ChainState::Grappled:
    case ChainState::Cinematic:
    case ChainState::Juggle:
        break;
    }
}

void Chain::StartSpin()
{
    ChainData& chain = GetChainData();
    if (chain.state != ChainState::Free) {
        return;
    }
    // Stored directly rather than through Enter, since a free chain has nothing to exit.
    chain.state = ChainState::Spin;
    chain.stateTime = 0;
    SaveRabbitPosition(chain);
    SwitchStrikingPart(chain, true);
    GetChainRabbitLink().SetChainAttackFlag();
}

void Chain::StartSwingAttack(const Vec4* target, ChainState state)
{
    ChainData& chain = GetChainData();
    GetChainRabbitLink().SetChainAttackFlag();
    const bool swing = state == ChainState::OverheadAttack || state == ChainState::AirSmash ||
                       state == ChainState::Juggle;
    // Other states are refused here, so only the three arc attacks can start this way, and none
    // can interrupt another.
    if (chain.state != ChainState::Free || !swing) {
        return;
    }
    chain.state = state;
    chain.stateTime = 0;
    SaveRabbitPosition(chain);
    SetTarget(chain, target);
}

void Chain::StartWhip(const Vec4* target, int32_t variant)
{
    ChainData& chain = GetChainData();
    if (chain.state != ChainState::Free) {
        return;
    }
    StartThrow(chain, target, variant, ChainState::WhipAttack);
    SendToBoth(Rabbit::Send_onstartwhipattack, Hero::Send_onstartwhipattack);
}

void Chain::StartNitroLunge(const Vec4* target)
{
    ChainData& chain = GetChainData();
    if (chain.state != ChainState::Free) {
        return;
    }
    // The lunge always uses the first whip variant's path.
    StartThrow(chain, target, 0, ChainState::NitroLunge);
    SendToBoth(Rabbit::Send_onstartnitrolunge, Hero::Send_onstartnitrolunge);
}

// Lets something the rabbit struck end the attack. It returns 0 when the state takes impacts, even
// if this one is let pass, and 3 otherwise.
int32_t Chain::OnRabbitImpact(const Vec4& position, const Vec4& normal)
{
    ChainData& chain = GetChainData();
    switch (chain.state) {
    case ChainState::Spin:
        // An exactly flat floor neither ends the spin nor plays the animation.
        if (normal.x == 0 && normal.y == 0 && normal.z == 1) {
            return 0;
        }
        GetChainPlayerLink().PlayAnimation(kSpinImpactAnimation);
        [[fallthrough]];
    case ChainState::WhipAttack:
        // The floor that the rabbit sets out from would end every whip at once: only what it meets
        // on its way ends the throw.
        if (normal.x == 0 && normal.y == 0 && normal.z == 1) {
            return 0;
        }
        [[fallthrough]];
    case ChainState::OverheadAttack:
    case ChainState::AirSmash:
        // Stored before the exit, which reads it to decide on the smash event or the rabbit's
        // rebound.
        chain.motion.impactPosition = position;
        chain.motion.impactNormal = AsDirection(normal);
        ExitState();
        return 0;
    default:
        return kIgnoredImpact;
    }
}

// Only notes what the whip touched; CatchFromWhip acts on it. Hits count only during a whip and
// while the hero is not in ground behavior, and with `checkOption` only if the ability's value is
// 1. A later hit replaces an earlier one.
void Chain::RecordWhipHit(Creature* creature, int32_t a, int32_t b, bool checkOption)
{
    ChainData& chain = GetChainData();
    if (chain.state != ChainState::WhipAttack || GetChainPlayerLink().IsInGroundBehavior()) {
        return;
    }
    if (checkOption) {
        const BasePlayerGlobalScript* globals = GetPlayerGlobals();
        if (!globals ||
            static_cast<int32_t>(BasePlayerGlobalScript::s_abilityHVGrapple.Get(*globals)) != 1) {
            return;
        }
    }
    chain.motion.whipHit = creature;
    chain.motion.whipHitA = a;
    chain.motion.whipHitB = b;
}

Creature* Chain::GetWhipHitCreature()
{
    return GetChainData().motion.whipHit.Get();
}

// Anything but 0 asks for the second value.
int32_t Chain::GetWhipHitData(int32_t which)
{
    const ChainData::Motion& motion = GetChainData().motion;
    return which == 0 ? motion.whipHitA : motion.whipHitB;
}

namespace {

/// The traversal states' common entry: the rabbit stops, and the state starts.
void EnterStill(ChainState state)
{
    ChainData& chain = GetChainData();
    Enter(chain, state);
    // Comes after the old state's exit, because the end of a throw gives the rabbit a velocity
    // that would otherwise carry over.
    ZeroRabbitVelocity(chain);
}

/// Leaves the state, when it is the current one, for free.
void LeaveFor(ChainState state, bool stopRabbit)
{
    ChainData& chain = GetChainData();
    // An exit called for a state that isn't current changes nothing, so callers need not check
    // first.
    if (chain.state != state) {
        return;
    }
    chain.state = ChainState::Free;
    chain.stateTime = 0;
    if (stopRabbit) {
        ZeroRabbitVelocity(chain);
    }
}

}  // namespace

void Chain::EnterAlign()
{
    EnterStill(ChainState::Align);
}

void Chain::ExitAlign()
{
    // The rabbit keeps its velocity here, unlike on leaving the attached, helium, drag and glide
    // states.
    LeaveFor(ChainState::Align, false);
}

void Chain::EnterAttachedDorsk()
{
    EnterStill(ChainState::AttachedBunnyDorsk);
}

void Chain::ExitAttachedDorsk()
{
    LeaveFor(ChainState::AttachedBunnyDorsk, true);
}

void Chain::EnterAttachedStationary()
{
    EnterStill(ChainState::AttachedBunnyStationary);
}

void Chain::ExitAttachedStationary()
{
    LeaveFor(ChainState::AttachedBunnyStationary, true);
}

void Chain::EnterHelium()
{
    EnterStill(ChainState::HeliumBunny);
}

void Chain::ExitHelium()
{
    LeaveFor(ChainState::HeliumBunny, true);
}

void Chain::EnterNitroDrag()
{
    EnterStill(ChainState::NitroDrag);
}

void Chain::ExitNitroDrag()
{
    LeaveFor(ChainState::NitroDrag, true);
}

void Chain::EnterGlide(float rate)
{
    EnterStill(ChainState::Glide);
    // Radians per second, which GlidePass multiplies by the state's clock.
    GetChainData().motion.glideRate = rate;
    SendToBoth(Rabbit::Send_onglidestart, Hero::Send_onglidestart);
}

void Chain::ExitGlide()
{
    // LeaveFor makes the same test, but without this one the end events would go out even when no
    // glide was running.
    if (GetChainData().state != ChainState::Glide) {
        return;
    }
    LeaveFor(ChainState::Glide, true);
    SendToBoth(Rabbit::Send_onglideend, Hero::Send_onglideend);
}

// The rabbit's velocity is not touched, on entering or on leaving.
void Chain::EnterTaut()
{
    Enter(GetChainData(), ChainState::Taut);
}

void Chain::ExitTaut()
{
    ChainData& chain = GetChainData();
    if (chain.state != ChainState::Taut) {
        return;
    }
    // TautPass changes the number of links to suit the span, so the regular count is put back
    // here.
    SetLinkCount(chain.params.numLinks);
    chain.motion.tautAddedLinks = 0;
    LeaveFor(ChainState::Taut, false);
}

void Chain::EnterCinematic(Creature* first, Creature* second)
{
    ChainData& chain = GetChainData();
    // The old state's exit runs while the heroes still hold the ends; only then do the given
    // creatures take them.
    Enter(chain, ChainState::Cinematic);
    chain.playerEnd = first;
    chain.rabbitEnd = second;
    // Fewer ticks mean more probes: by default one moved link in 2 instead of one in 6.
    chain.collisionTicks = chain.params.cinematicNumCollisionTicks;
}

void Chain::ExitCinematic()
{
    ChainData& chain = GetChainData();
    chain.state = ChainState::Free;
    chain.stateTime = 0;
    // Gives the ends back to the heroes before the rabbit's link is stepped once with the last
    // step's time.
    chain.playerEnd = chain.playerCreature.Get();
    chain.rabbitEnd = chain.rabbitCreature.Get();
    chain.collisionTicks = chain.params.numCollisionTicks;
    GetChainRabbitLink().ChainStep(chain.lastDt);
}

// Ends the swing with a launch whose strength depends on the moment. The high jump is tested
// first, so it applies even to a small swing; then comes the low jump, and all else gets the
// default.
void Chain::ReleaseGrapple()
{
    ChainData& chain = GetChainData();
    if (chain.state != ChainState::Grappled) {
        return;
    }
    ChainData::Motion& motion = chain.motion;
    const float period = SwingPeriod(motion.swing.amplitude);
    // At the largest amplitude the period is 1.5 seconds: a release at 0.2 is at 0.13 of it and
    // jumps high, one at 0.75 is at 0.5 and doesn't.
    const float phase = SafeDivide(motion.swing.time, period);
    float upVelocity = GetHeroScriptFloat(Hero::s_grappleDefaultUpVel);
    float speed = GetHeroScriptFloat(Hero::s_grappleDefaultSpeed);
    if (phase > kHighReleaseLate || phase < kHighReleaseEarly) {
        upVelocity = GetHeroScriptFloat(Hero::s_grappleHighUpVel);
        speed = GetHeroScriptFloat(Hero::s_grappleHighSpeed);
    } else if (motion.swing.amplitude < kSmallSwing * kSmallSwingMargin) {
        upVelocity = GetHeroScriptFloat(Hero::s_grappleLowUpVel);
        speed = GetHeroScriptFloat(Hero::s_grappleLowSpeed);
    }
    Mat44 turn = AxisAngleToMatrix(motion.swingAxisA, motion.swing.angle);
    // The forward axis is tilted by the swing's angle, so the launch follows the arc; the upward
    // part is added to it unturned.
    Vec4 launch = Normalize(MatrixTransformDirection(turn, motion.swingAxisB)) * speed;
    launch.z += upVelocity;
    GetChainPlayerLink().RequestLaunch(launch);
    // Forgotten on release, or CatchFromWhip would take the same hold again.
    motion.whipHit = nullptr;
    SetLinkCount(chain.params.numLinks);
    chain.state = ChainState::Free;
    chain.stateTime = 0;
}

// The limit at which ReleaseGrapple makes the low jump, about 0.144 radians. Within the release
// window the high jump still takes precedence.
bool Chain::IsSmallSwing()
{
    const ChainData& chain = GetChainData();
    return chain.state == ChainState::Grappled &&
           chain.motion.swing.amplitude < kSmallSwing * kSmallSwingMargin;
}

// The same test as in ReleaseGrapple, so true means that letting go now makes the high jump. The
// two must be changed together.
bool Chain::IsInReleaseWindow()
{
    const ChainData& chain = GetChainData();
    if (chain.state != ChainState::Grappled) {
        return false;
    }
    const float phase =
        SafeDivide(chain.motion.swing.time, SwingPeriod(chain.motion.swing.amplitude));
    return phase > kHighReleaseLate || phase < kHighReleaseEarly;
}

bool Chain::IsSwingReady()
{
    return GetChainData().state == ChainState::Grappled;
}

Vec4 Chain::GetGrapplePoint()
{
    const Creature* hold = GetChainData().motion.whipHit.Get();
    return hold ? hold->GetPosition() : kOrigin;
}

// Written only on the rail, so after a ride it still holds the last heading.
Vec4 Chain::GetRailHeading()
{
    return GetChainData().motion.railHeading;
}

}  // namespace game
