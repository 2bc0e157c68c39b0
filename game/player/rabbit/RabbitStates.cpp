/*
 * Implements the rabbit's states, each of which acts from its construction until `OnExit`. Run,
 * hyper, drag, jump, helium and nitro act on the body mass and leave its stepping to the script.
 * Align, attach, hop, tug of war and turret pose the creature and keep the script's anchor in line
 * with it. A state entered by a request clears that request in its constructor, so that it is not
 * taken up again. Hop, tug of war, turret and nitro report their end with `SetDone`; they do not
 * swap themselves out.
 */
#include "game/player/rabbit/RabbitStates.h"

#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/state/GlobalScripts.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainScripts.h"
#include "game/player/motion/CountdownProbe.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/TransformBlend.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "game/player/rabbit/RabbitOrbitHelper.h"

#include <cmath>

namespace game {
namespace {

using Rabbit = BaseRabbitScript;

/// The hero's acceleration while no motion block is bound, in the hero's tune.
constexpr uint32_t kTuneUnboundAcceleration = 0x8cc;

/// The hero's current acceleration: its bound motion block's, else the tune's default.
float GetHeroAcceleration(const Player* player)
{
    if (!player) {
        return 0;
    }
    const PlayerMotionBlock* block = player->GetMotionBlock();
    return block ? block->acceleration : player->GetTune().GetFloat(kTuneUnboundAcceleration);
}

// Accepts a null script, so that an exit can pass the result of `GetScript` straight in after the
// rabbit has gone.
void ZeroBodyVelocity(BaseRabbitScript* script)
{
    if (PointMass* body = script ? script->GetBodyMass() : nullptr) {
        body->velocity = {};
    }
}

/// Runs toward the orbit's destination at the hero's pace.
void FollowMove(BaseRabbitScript& script, float dt)
{
    PointMass* body = script.GetBodyMass();
    RabbitOrbitHelper* orbit = script.GetOrbit();
    const Player* player = GetPlayer();
    if (!body || !orbit) {
        return;
    }
    // The hero's drag is copied on each call, so equal accelerations slow both bodies alike. This
    // also replaces the drag that the helium or nitro state left on the same mass.
    if (const PointMass* heroBody = player ? player->GetBodyMass() : nullptr) {
        body->drag = heroBody->drag;
    }
    orbit->Update(dt, script.GetAnchor(), Rabbit::s_standFromDorskDist.Get(script),
                  DegreesToRadians(Rabbit::s_standFromDorskAngle.Get(script)));
    // Steering comes after the orbit's update, as it heads for the destination that the update has
    // just stored.
    orbit->Steer(*body, script.GetAnchor(), GetHeroAcceleration(player));
}

void SetYaw(Creature& creature, float yaw)
{
    Vec4 rotation = creature.GetRotation();
    rotation.z = yaw;
    creature.SetRotation(rotation);
}

}  // namespace

// The script is looked up from the weakly held rabbit on every call instead of being stored, so a
// state never keeps a stale pointer. Callers have to test the result each time.
BaseRabbitScript* RabbitStateBase::GetScript() const
{
    return BaseRabbitScript::Of(GetRabbit());
}

// Align: the rabbit's share of a scripted align, played out by its align block.

RabbitAlignState::RabbitAlignState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    if (BaseRabbitScript* script = GetScript()) {
        script->Send(Rabbit::Send_onalignmove);
    }
    Chain::EnterAlign();
}

void RabbitAlignState::Update(float dt)
{
    BaseRabbitScript* script = GetScript();
    MotionParams* block = script ? script->GetAlignBlock() : nullptr;
    Creature* rabbit = GetRabbit();
    if (!block || !rabbit) {
        return;
    }
    // The drained amount, not `dt`, scales both the move and the turn, so the two stay in step.
    // With a velocity of 200 and an amount of 0.01, the anchor moves 2 units.
    const float d = DrainMeter(*block, dt);
    script->GetAnchor() += block->velocity * d;
    // The yaw is set before the placing, because `PlaceAtAnchor` refreshes the world matrix and
    // should take in the new rotation.
    SetYaw(*rabbit, rabbit->GetRotation().z + block->yawRate * d);
    script->PlaceAtAnchor();
}

void RabbitAlignState::OnExit()
{
    BaseRabbitScript* script = GetScript();
    if (MotionParams* block = script ? script->GetAlignBlock() : nullptr) {
        // The block belongs to the script and outlives this state, so time left in it would remain
        // after an align that was cut short.
        block->remainingTime = 0;
    }
}

// Attach: the rabbit holds on to a bone of a creature.

RabbitAttachState::RabbitAttachState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    BaseRabbitScript* script = GetScript();
    if (!script) {
        return;
    }
    // The chain's mode is picked once, from the creature held at entry; `Update` does not pick
    // again.
    if (script->GetAttachRecord().target.Get() == GetHero()) {
        Chain::EnterAttachedDorsk();
    } else {
        Chain::EnterAttachedStationary();
    }
    script->ClearAttachRequest();
}

/// Moves the rabbit's bone toward the target's bone, at most the record's speed; a target that has
/// gone lets go with no velocity.
void RabbitAttachState::Update(float dt)
{
    BaseRabbitScript* script = GetScript();
    Creature* rabbit = GetRabbit();
    if (!script || !rabbit) {
        return;
    }
    const RabbitAttachRecord& record = script->GetAttachRecord();
    Creature* target = record.target.Get();
    if (!target) {
        script->Release(g_vecZero);
        return;
    }
    // The gap is measured from the rabbit's bone but later added to the creature's position. This
    // moves the whole creature so that the bone, not its origin, closes in on the target.
    const Vec4 from = BoneOffsetToWorldMatrix(*rabbit, record.rabbitBone, g_vecZero).rows[3];
    const Mat44 pose = EulerToMatrix(record.rotation) *
                       BoneOffsetToWorldMatrix(*target, record.targetBone, record.offset);
    Vec4 d = AsDirection(pose.rows[3] - from);
    // Limits the step to what the speed allows in this tick. With speed 300 and `dt` 0.02 the cap
    // is 6 units: a gap of 30 shrinks to 24, while a gap of 4 is closed whole.
    if (record.speed > 0 && Length(d) > record.speed * dt) {
        d = Normalize(d) * (record.speed * dt);
    }
    // The rotation is taken over whole in the first tick; only the translation is held to the
    // speed.
    Mat44 placed = pose;
    placed.rows[3] = AsPoint(rabbit->GetPosition() + d);
    rabbit->SetTransformMatrix(placed);
    rabbit->UpdateWorldMatrix();
    // The anchor follows the creature, or a later `PlaceAtAnchor` would pull the rabbit back to
    // where it stood before the hold.
    script->GetAnchor() = rabbit->GetPosition();
}

void RabbitAttachState::OnExit() {}

// Cinematic: a cinematic moves the rabbit.

RabbitCinematicState::RabbitCinematicState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
}

void RabbitCinematicState::Update([[maybe_unused]] float dt) {}
void RabbitCinematicState::OnExit() {}

// Death: while the hero dies.

RabbitDeathState::RabbitDeathState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    if (BaseRabbitScript* script = GetScript()) {
        script->Send(Rabbit::Send_ondeathstart);
    }
}

void RabbitDeathState::Update([[maybe_unused]] float dt) {}

void RabbitDeathState::OnExit()
{
    if (BaseRabbitScript* script = GetScript()) {
        script->Send(Rabbit::Send_ondeathend);
        // Align time still in the block is dropped here as well, so none of it outlasts the death.
        if (MotionParams* block = script->GetAlignBlock()) {
            block->remainingTime = 0;
        }
    }
}

// Drag: the hero pulls the rabbit along the ground by the chain.

RabbitDragState::RabbitDragState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
}

void RabbitDragState::Update([[maybe_unused]] float dt)
{
    // Gravity is all that this state adds; it neither steers nor turns the rabbit.
    if (BaseRabbitScript* script = GetScript()) {
        script->ApplyGravity();
    }
}

void RabbitDragState::OnExit() {}

// Flung: the chain swings the rabbit in an attack.

RabbitFlungState::RabbitFlungState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    if (BaseRabbitScript* script = GetScript()) {
        script->ClearChainAttackStarted();
        // The probe goes off here and on again in `OnExit`. The two calls belong together: after
        // the swing the rabbit needs the probe to find ground again.
        script->EnableGroundProbe(false);
    }
}

void RabbitFlungState::Update([[maybe_unused]] float dt) {}

void RabbitFlungState::OnExit()
{
    if (BaseRabbitScript* script = GetScript()) {
        script->EnableGroundProbe(true);
    }
}

// Grapple: the rabbit holds the grapple point that the hero swings from.

RabbitGrappleState::RabbitGrappleState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    BaseRabbitScript* script = GetScript();
    if (!script) {
        return;
    }
    script->ClearGrappleRequest();
    // Stops the body, so that speed from running does not carry on while the rabbit holds the
    // point. The throw's end is then announced before the swing's start, and scripts see the two
    // in that order.
    ZeroBodyVelocity(script);
    script->Send(RabbitScriptChainHandles::Send_onendthrowgrapple);
    script->Send(Rabbit::Send_onstartswing);
}

void RabbitGrappleState::Update([[maybe_unused]] float dt) {}

void RabbitGrappleState::OnExit()
{
    if (BaseRabbitScript* script = GetScript()) {
        script->Send(Rabbit::Send_onendswing);
    }
}

// Hop: the rabbit's hop blend takes it onto a creature's bone.

RabbitHopState::RabbitHopState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
}

/// The blend is kept once it has run out, as the next hop replaces it.
void RabbitHopState::Update(float dt)
{
    BaseRabbitScript* script = GetScript();
    TransformBlend* blend = script ? script->GetHopBlend() : nullptr;
    // A missing blend counts as a finished hop; otherwise the state would wait for a blend that
    // never runs out.
    if (!blend) {
        SetDone();
        return;
    }
    blend->Update(dt);
    if (blend->GetTimeLeft() == 0) {
        SetDone();
    }
    // This runs in the finishing tick too, so the anchor also receives the blend's last pose.
    if (Creature* rabbit = GetRabbit()) {
        rabbit->UpdateWorldMatrix();
        script->GetAnchor() = rabbit->GetPosition();
    }
}

void RabbitHopState::OnExit() {}

// Hyper: the rabbit runs after the hero under the hyper power-up.

RabbitHyperState::RabbitHyperState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
}

void RabbitHyperState::Update(float dt)
{
    if (BaseRabbitScript* script = GetScript()) {
        // The movement is the same as in the run state. The state is still a kind of its own,
        // because a kind is the address of its factory, and that is how the script tells the two
        // apart.
        FollowMove(*script, dt);
        script->ApplyGravity();
    }
}

void RabbitHyperState::OnExit() {}

// Jump: the rabbit jumps with the hero.

RabbitJumpState::RabbitJumpState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    BaseRabbitScript* script = GetScript();
    const Creature* hero = GetHero();
    if (!script) {
        return;
    }
    if (PointMass* body = script->GetBodyMass()) {
        Vec4 forward{transition.forwardSpeed, 0, 0, 0};
        VectorRotateZ(forward, hero ? hero->GetRotation().z : 0);
        // Replaces the velocity instead of adding to it, so earlier running speed does not
        // lengthen the jump. With forward speed 400 and the hero's yaw at pi/2, the result is (0,
        // 400, `upSpeed`). Without a hero the jump goes along x.
        body->velocity = {forward.x, forward.y, transition.upSpeed, 0};
    }
    // The ground that the rabbit stood on until now would take its rise away in this very tick.
    script->LeaveGround();
    script->Send(Rabbit::Send_onjumpstart);
}

void RabbitJumpState::Update([[maybe_unused]] float dt)
{
    BaseRabbitScript* script = GetScript();
    Creature* rabbit = GetRabbit();
    if (!script || !rabbit) {
        return;
    }
    if (const Creature* hero = GetHero()) {
        // Only the facing follows the hero in the air; the velocity keeps the direction given at
        // the start of the jump.
        SetYaw(*rabbit, hero->GetRotation().z);
    }
    script->ApplyGravity();
}

void RabbitJumpState::OnExit()
{
    if (BaseRabbitScript* script = GetScript()) {
        script->Send(Rabbit::Send_onjumpend);
    }
}

// Run: the state of rest, in which the rabbit follows the hero.

RabbitRunState::RabbitRunState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
}

void RabbitRunState::Update(float dt)
{
    if (BaseRabbitScript* script = GetScript()) {
        FollowMove(*script, dt);
        script->ApplyGravity();
    }
}

void RabbitRunState::OnExit() {}

// Tug of war: the rabbit holds on to the opponent's bone; the chain is taut.

RabbitTugOfWarState::RabbitTugOfWarState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    if (BaseRabbitScript* script = GetScript()) {
        script->ClearTugOfWarRequest();
    }
    // Stands outside the script test so that it pairs with `ExitTaut`, which `OnExit` calls
    // whether or not the script is still there.
    Chain::EnterTaut();
}

/// An opponent that has gone ends the hold.
void RabbitTugOfWarState::Update([[maybe_unused]] float dt)
{
    const Player* player = GetPlayer();
    const Creature* opponent = player ? player->GetTugOfWarOpponent() : nullptr;
    BaseRabbitScript* script = GetScript();
    if (!opponent || !script) {
        SetDone();
        return;
    }
    // Only the translation row is used, so the opponent's bone gives the rabbit its place but not
    // its rotation. It is worked out anew each tick because the bone moves.
    script->GetAnchor() =
        AsPoint(BoneOffsetToWorldMatrix(*opponent, m_values.bone, m_values.offset).rows[3]);
    script->PlaceAtAnchor();
}

void RabbitTugOfWarState::OnExit()
{
    // While held, the rabbit was placed directly, so the mass may still carry an old velocity.
    // Clearing it lets the next state start from rest.
    ZeroBodyVelocity(GetScript());
    Chain::ExitTaut();
}

// Turret: the rabbit is held at a bone of the turret that the hero mans.

RabbitTurretState::RabbitTurretState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    if (BaseRabbitScript* script = GetScript()) {
        script->ClearTurretRequest();
    }
    Chain::EnterTaut();
}

/// A turret that has gone ends the hold.
void RabbitTurretState::Update([[maybe_unused]] float dt)
{
    const Player* player = GetPlayer();
    const Creature* turret = player ? player->GetTurretCreature() : nullptr;
    Creature* rabbit = GetRabbit();
    BaseRabbitScript* script = GetScript();
    if (!turret || !rabbit || !script) {
        SetDone();
        return;
    }
    // Takes the bone's whole matrix, rotation included, so the rabbit turns with the turret. The
    // anchor is then read back from the creature.
    rabbit->SetTransformMatrix(BoneOffsetToWorldMatrix(*turret, m_values.bone, g_vecZero));
    rabbit->UpdateWorldMatrix();
    script->GetAnchor() = rabbit->GetPosition();
}

void RabbitTurretState::OnExit()
{
    ZeroBodyVelocity(GetScript());
    Chain::ExitTaut();
}

// Zipline: the chain runs the rabbit along a rail.

RabbitZiplineState::RabbitZiplineState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_values(transition)
{
    BaseRabbitScript* script = GetScript();
    if (!script) {
        return;
    }
    script->ClearZiplineRequest();
    // The body's own speed is cleared before the ride, so that it does not add to the movement
    // along the rail.
    ZeroBodyVelocity(script);
    script->Send(Rabbit::Send_onziplinestart);
}

void RabbitZiplineState::Update([[maybe_unused]] float dt) {}

void RabbitZiplineState::OnExit()
{
    if (BaseRabbitScript* script = GetScript()) {
        script->Send(Rabbit::Send_onziplineend);
    }
}

// Helium.

RabbitHeliumState::RabbitHeliumState(const RabbitTransition& transition)
    : RabbitStateBase(transition)
{
    if (BaseRabbitScript* script = GetScript()) {
        // `Update` sends a mode's event only when the mode changes, so the normal one is sent here
        // on entry.
        script->Send(Rabbit::Send_onheliumnorm);
    }
}

// Counts a bump and tells whether the limit is reached. With a limit of 3 and a count from 0, the
// third call is the first to return true. The count rises even when the script has gone, but the
// answer is then false.
bool RabbitHeliumState::CountBump()
{
    const BaseRabbitScript* script = GetScript();
    ++m_bumps;
    return script && Rabbit::s_bumpStopOp.Get(*script) <= static_cast<float>(m_bumps);
}

void RabbitHeliumState::Update(float dt)
{
    BaseRabbitScript* script = GetScript();
    Creature* rabbit = GetRabbit();
    PointMass* body = script ? script->GetBodyMass() : nullptr;
    if (!body || !rabbit) {
        return;
    }
    const bool jump = IsPlayerActionHeld(PlayerInput::JumpButtonId);
    const bool duck = IsPlayerActionHeld(PlayerInput::DuckButtonId);
    // Jump wins when both buttons are held.
    const int32_t mode = jump ? kFast : duck ? kSlow : kNormal;
    struct Tuning {
        const ScriptMember<float>* accel;
        const ScriptMember<float>* resist;
        const ScriptMember<float>* burstTime;
        const ScriptMember<float>* accelMult;
        const ScriptEvent<void()>* event;
    };
    // Indexed by the mode, so the rows have to stay in the order slow, normal, fast.
    const Tuning tunings[] = {
        {&Rabbit::s_slowAccel, &Rabbit::s_slowResist, &Rabbit::s_slowBurstTime,
         &Rabbit::s_slowAccelMult, &Rabbit::Send_onheliumslow},
        {&Rabbit::s_normAccel, &Rabbit::s_normResist, &Rabbit::s_normBurstTime,
         &Rabbit::s_normAccelMult, &Rabbit::Send_onheliumnorm},
        {&Rabbit::s_fastAccel, &Rabbit::s_fastResist, &Rabbit::s_fastBurstTime,
         &Rabbit::s_fastAccelMult, &Rabbit::Send_onheliumfast},
    };
    const Tuning& tuning = tunings[mode];
    m_timeInState += dt;
    const float noReburst = Rabbit::s_noReburstTime.Get(*script);
    if (mode == m_mode) {
        m_burstTimer += dt;
    } else {
        m_mode = mode;
        script->Send(*tuning.event);
        // Tested before the timer is reset below, as it needs the time since the last switch to
        // slow or fast. With a no-reburst time of 1, pressing jump again 0.5 after the last press
        // gives no boost, unless the state itself is no older than 1.
        m_boostAllowed = m_burstTimer > noReburst || m_timeInState <= noReburst;
        // A return to normal lets the timer run on. Resetting it there would make a short release
        // count as a new start of the waiting time.
        m_burstTimer = mode == kNormal ? m_burstTimer + dt : 0;
    }
    float accel = tuning.accel->Get(*script);
    // The boost lasts until the timer passes the burst time. With acceleration 800, multiplier 2
    // and burst time 0.5, the lift is 1600 up to 0.5 and 800 after it.
    if (!(m_burstTimer > tuning.burstTime->Get(*script)) && m_boostAllowed) {
        accel *= tuning.accelMult->Get(*script);
    }
    body->drag = tuning.resist->Get(*script);
    body->acceleration += Vec4{0, 0, accel, 0};

    const Vec4 push = script->GetStickPush(Rabbit::s_accel.Get(*script));
    body->acceleration += push;
    // Without a push there is no direction to turn to, so the rabbit keeps its yaw.
    if (!VectorIsNearZero(push)) {
        const float speed = Length(Horizontal(body->velocity));
        const float minSpeed = Rabbit::s_minSpeed.Get(*script);
        const float maxSpeed = Rabbit::s_maxSpeed.Get(*script);
        // The turn rate goes with speed. Between speeds 100 and 500, a speed of 300 gives 0.5, and
        // rates of 90 and 180 then give 135 degrees per second. Clamping keeps the rate between
        // its two limits, and `SafeDivide` covers equal speed limits.
        const float t = ClampFloat(SafeDivide(speed - minSpeed, maxSpeed - minSpeed), 0, 1);
        const float rate = DegreesToRadians(
            Lerp(Rabbit::s_minTurnRate.Get(*script), Rabbit::s_maxTurnRate.Get(*script), t));
        const float yaw = rabbit->GetRotation().z;
        float turn = std::atan2(push.y, push.x) - yaw;
        // Brings the difference into half a turn either way, so the rabbit takes the short way
        // round. From 170 degrees to -170 the raw difference is -340, which becomes 20.
        while (turn > kPi) {
            turn -= kTwoPi;
        }
        while (turn < -kPi) {
            turn += kTwoPi;
        }
        ClampMagnitudeInPlace(turn, rate * dt);
        SetYaw(*rabbit, yaw + turn);
    }
    if (Creature* hero = GetHero()) {
        // The hero takes the rabbit's yaw in each tick, after the turn above, so both face the
        // same way even when the stick is at rest.
        SetYaw(*hero, rabbit->GetRotation().z);
    }
}

// Nitro.

RabbitNitroState::RabbitNitroState(const RabbitTransition& transition)
    : RabbitStateBase(transition), m_turnRate(transition.turnRate)
{
    BaseRabbitScript* script = GetScript();
    Creature* rabbit = GetRabbit();
    const Creature* hero = GetHero();
    if (!script || !rabbit) {
        return;
    }
    // The lunge goes straight away from the hero along the ground. Without a hero the push is
    // zero, and `Update` then neither steers nor accelerates the rabbit.
    const Vec4 away =
        hero ? Normalize(Horizontal(rabbit->GetPosition() - hero->GetPosition())) : g_vecZero;
    m_push = away * transition.pushForce;
    if (PointMass* body = script->GetBodyMass()) {
        body->drag = transition.damping;
    }
    script->ClearNitroRequest();
    // `OnExit` switches this part off again, so it collides only during the lunge.
    rabbit->SetCollisionPartBit(Rabbit::kLungePart, true);
}

void RabbitNitroState::Update(float dt)
{
    BaseRabbitScript* script = GetScript();
    Creature* rabbit = GetRabbit();
    PointMass* body = script ? script->GetBodyMass() : nullptr;
    if (!body || !rabbit) {
        return;
    }
    const Vec4 f = script->GetStickPush(1);
    const float pushLength = Length(m_push);
    if (!VectorIsNearZero(f) && pushLength > 0) {
        const Vec4 along = Normalize(m_push);
        // Only the part of the stick across the push steers. A full stick at 90 degrees gives 1
        // and the whole turn rate, at 30 degrees 0.5. Pushed straight ahead or straight back it
        // gives 0, so pulling back does not turn the lunge round.
        const float sideways = Length(Horizontal(f - along * Dot(f, along)));
        float turn = std::atan2(f.y, f.x) - std::atan2(m_push.y, m_push.x);
        while (turn > kPi) {
            turn -= kTwoPi;
        }
        while (turn < -kPi) {
            turn += kTwoPi;
        }
        ClampMagnitudeInPlace(turn, m_turnRate * sideways * dt);
        // Turns the push but keeps its length. The velocity is not turned with it and comes round
        // only through the acceleration.
        VectorRotateZ(m_push, turn);
    }
    body->acceleration += m_push;
    if (!VectorIsNearZero(m_push)) {
        SetYaw(*rabbit, std::atan2(m_push.y, m_push.x));
    }
    script->ApplyGravity();
}

void RabbitNitroState::OnExit()
{
    if (Creature* rabbit = GetRabbit()) {
        rabbit->SetCollisionPartBit(Rabbit::kLungePart, false);
    }
}

// Ends the lunge when the rabbit runs into a surface nearly head-on. With a stop angle of 30,
// moving straight into a wall gives an angle of 0 and stops; sliding along it gives 90 and goes
// on. The velocity must still be the one before the bounce, or the angle tells nothing about the
// impact.
bool RabbitNitroState::TestStop(const Vec4& normal, float stopAngleDegrees)
{
    const BaseRabbitScript* script = GetScript();
    const PointMass* body = script ? script->GetBodyMass() : nullptr;
    if (!body) {
        return false;
    }
    if (AngleBetweenVectors(-normal, body->velocity) < DegreesToRadians(stopAngleDegrees)) {
        ClearPowerup();
        // Only marks the state as finished; the caller learns of the stop from the return value.
        SetDone();
        return true;
    }
    return false;
}

}  // namespace game
