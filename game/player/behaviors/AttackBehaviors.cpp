/*
 * Runs the hero's two dives, the juggle hop and the spin, all driven by tuning offsets and by the
 * status of the animation. The smash and the trip finish share one dive: Init binds it and sets
 * the vertical speed, updates step a small state machine, and a separate delay turns the flight
 * into the fall. The spin turns the creature itself and stops by angle, not by time. Init must
 * come before the updates, since it puts back the state they step.
 */
#include "game/player/behaviors/AttackBehaviors.h"

#include "anim/AnimTypes.h"
#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "game/app/state/GlobalScripts.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/behaviors/BehaviorTune.h"
#include "game/player/behaviors/DamageBehaviors.h"
#include "game/player/behaviors/FightAnimStates.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/combat/TargetInfo.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "game/player/scripts/RabbitFightHandles.h"

#include <cmath>

namespace game {
namespace {

// Tune data read here.
constexpr uint32_t kTuneSmashNoChargeHeight = 0x75c;
// Serves twice: as the height that gives a full charge and as the length of the height probe, so a
// measured height can't exceed it.
constexpr uint32_t kTuneSmashFullChargeHeight = 0x760;
constexpr uint32_t kTuneSmashLandingHeight = 0x764;
constexpr uint32_t kTuneSmashDiveDelay = 0x768;
constexpr uint32_t kTuneSmashRiseSpeed = 0x76c;
constexpr uint32_t kTuneSmashMotion = 0x770;
constexpr uint32_t kTuneSmashAnim = 0x798;
constexpr uint32_t kTuneDiveSpeed = 0x7a8;
constexpr uint32_t kTuneDiveMotion = 0x7ac;
constexpr uint32_t kTuneDiveAnim = 0x7d4;
constexpr uint32_t kTuneTripFinishDelay = 0x818;
constexpr uint32_t kTuneTripFinishSpeed = 0x81c;
constexpr uint32_t kTuneTripFinishMotion = 0x820;
constexpr uint32_t kTuneTripFinishAnim = 0x848;
constexpr uint32_t kTuneJuggleSpeed = 0x530;
constexpr uint32_t kTuneJuggleMotion = 0x534;
constexpr uint32_t kTuneSpinRate = 0x7e4;
constexpr uint32_t kTuneSpinEntryStep = 0x7e8;
constexpr uint32_t kTuneSpinMotion = 0x7ec;

/// The ground that the smash's height probe sees.
constexpr uint32_t kGroundProbeMode = ProbeMode::kSolid;
constexpr float kJumpGrace = 0.25f;
/// A spin that winds down within this much turn stops at once; past it, at the next whole turn.
constexpr float kSpinStopAngle = 4.712389f;

/// Back to the state that played before one played once.
void ResumePreviousAnim(Player& player)
{
    if (PlayerAnimRequester* animation = player.GetAnimRequester()) {
        animation->EndOnce();
    }
}

void SetAttackDirectionAhead(const Creature& hero)
{
    SetScriptMember(&hero, PlayerScriptHandles::s_attackDir,
                    static_cast<int32_t>(AttackSide::Ahead));
}

// Without the global scripts the answer is false, and a spin then winds down when its animation
// ends, even with the button held.
bool HasContinuousSweep()
{
    const BasePlayerGlobalScript* globals = GetPlayerGlobals();
    return globals &&
           BasePlayerGlobalScript::s_abilityContinuousSweep.Get(*globals) == Ability::Available;
}

}  // namespace

// The dive.

float PlayerAirSmashBehaviorBase::HeightAboveGround() const
{
    const Player& player = GetPlayer();
    const Creature& creature = *GetCreature();
    const float reach = Tune(player, kTuneSmashFullChargeHeight);
    const Vec4 start = creature.GetPosition();
    Vec4 end = start - Vec4{0, 0, reach, 0};
    CollisionHit hit;
    // A hit leaves the contact point in end, which is why it isn't const: a start at z 10 and a
    // contact at z 7 give 3. With no hit the answer is reach itself, so a miss reads as the
    // highest measurable dive and not as 0.
    if (!CollisionRayCast(start, end, creature.GetCollisionOwner(), &hit, CollisionFlag::kSolid,
                          kGroundProbeMode)) {
        return reach;
    }
    return start.z - end.z;
}

// Must run first in a dive's Init: it puts back Waiting and the unstarted fall, so that nothing of
// an earlier dive remains if the object is used again.
void PlayerAirSmashBehaviorBase::AirSmashBind(const TuningData* birthValue, uint32_t motionBlock,
                                              uint32_t animBlock)
{
    Bind(AsTransition(birthValue), motionBlock, animBlock, kDefaultGravity);
    m_smashState = SmashState::Waiting;
    m_fallStarted = false;
}

void PlayerAirSmashBehaviorBase::UpdateBehavior(float& time)
{
    const uint8_t status = AdvanceAnim(GetPlayer(), time);
    StepSmash(status);
    if (m_smashState == SmashState::Done) {
        Finish();
    }
    // The delay runs from the start of the behaviour and not from InAir, so it doesn't depend on
    // the smash state. The flag lets the fall start once per dive.
    if (!m_fallStarted && GetTimeInBehavior() >= Tune(GetPlayer(), kTuneSmashDiveDelay)) {
        StartFall();
    }
}

// Makes at most one step per update. The status describes the animation advanced before this call,
// so a landing started here is first tested for its end in the next update, with its own status.
void PlayerAirSmashBehaviorBase::StepSmash(uint8_t status)
{
    Player& player = GetPlayer();
    switch (m_smashState) {
    case SmashState::Waiting:
        if (CanStartSmash()) {
            // For the trip finish this is where kTripFinish gives way to the air smash, once its
            // delay has passed.
            PlayAnim(player, FightAnim::kAirSmash);
            m_smashState = SmashState::InAir;
        }
        return;
    case SmashState::InAir:
        if (HeightAboveGround() < Tune(player, kTuneSmashLandingHeight)) {
            m_smashState = SmashState::Landing;
            const Symbol landing = ReadTargetInfo(GetCreature(), AttackKind::AirSmash).aheadState;
            if (PlayerAnimRequester* animation = player.GetAnimRequester()) {
                animation->PlayByName(landing);
            }
            player.FindAttackTarget(AttackKind::AirSmash);
            SetAttackDirectionAhead(*GetCreature());
        }
        return;
    case SmashState::Landing:
        if (status & kNothingPlaying) {
            m_smashState = SmashState::Done;
        }
        return;
    case SmashState::Done:
        return;
    }
}

// Overwrites whatever vertical speed is left from the rise and swaps both blocks for the dive's
// own, so from here on the flight follows other tuning than Init bound.
void PlayerAirSmashBehaviorBase::StartFall()
{
    Player& player = GetPlayer();
    m_fallStarted = true;
    Body(player).velocity.z = Tune(player, kTuneDiveSpeed);
    BindBlocks(kTuneDiveMotion, kTuneDiveAnim);
    SendScriptEvent(Chain::GetRabbitCreature(), RabbitFightHandles::Send_onstartairsmashfall);
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onstartairsmashfall);
}

void PlayerAirSmashBehaviorBase::OnExit()
{
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onendairsmash);
    SendScriptEvent(Chain::GetRabbitCreature(), RabbitFightHandles::Send_onendairsmash);
}

void PlayerAirSmashBehaviorBase::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Smash.

void PlayerSmashBehavior::Init(const TuningData* birthValue)
{
    AirSmashBind(birthValue, kTuneSmashMotion, kTuneSmashAnim);
    Player& player = GetPlayer();
    PlayAnim(player, FightAnim::kAirSmash);
    m_startHeight = HeightAboveGround();
    const float low = Tune(player, kTuneSmashNoChargeHeight);
    const float full = Tune(player, kTuneSmashFullChargeHeight);
    // Linear from low to full: with low 2 and full 6, a start at 3 gives (3 - 2) / (6 - 2) = 0.25
    // and one at 6 gives 1. SafeDivide covers tuning where both heights are equal.
    m_charge = m_startHeight < low
                   ? 0
                   : ClampFloat(SafeDivide(m_startHeight - low, full - low), 0.0f, 1.0f);
    Chain::SetCharge(m_charge, 0);
    // At or below low the hero keeps the vertical speed it came with.
    if (m_startHeight > low) {
        Body(player).velocity.z = Tune(player, kTuneSmashRiseSpeed);
    }
}

// Trip Finish.

void PlayerTripFinishBehavior::Init(const TuningData* birthValue)
{
    AirSmashBind(birthValue, kTuneTripFinishMotion, kTuneTripFinishAnim);
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.jumpGraceTimer = kJumpGrace;
    state.doubleJump = true;
    Body(player).velocity.z = Tune(player, kTuneTripFinishSpeed);
    // Has to come before PlayAnim: it ends a state played once, such as the juggle's, and
    // afterwards it would act on the new state.
    ResumePreviousAnim(player);
    PlayAnim(player, FightAnim::kTripFinish);
    player.GetRequests().tripFinish = false;
    Chain::SetCharge(0, 0);
}

bool PlayerTripFinishBehavior::CanStartSmash() const
{
    return GetTimeInBehavior() >= Tune(GetPlayer(), kTuneTripFinishDelay);
}

// Juggle.

void PlayerJuggleBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneJuggleMotion, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.jumpGraceTimer = kJumpGrace;
    Body(player).velocity.z = Tune(player, kTuneJuggleSpeed);
    state.doubleJump = true;
    PlayAnim(player, FightAnim::kJuggle, /*once=*/true);
}

void PlayerJuggleBehavior::UpdateBehavior(float& time)
{
    if (IsAnimDone(AdvanceAnim(GetPlayer(), time))) {
        Finish();
    }
}

void PlayerJuggleBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Spin.

void PlayerSpinBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneSpinMotion, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    const float step = DegreesToRadians(Tune(player, kTuneSpinEntryStep));
    Vec4 rotation = GetCreature()->GetRotation();
    // The entry step is a jump in heading and is counted in m_spinAngle too, so a whole turn is
    // measured from the heading before the spin.
    rotation.z += step;
    GetCreature()->SetRotation(rotation);
    m_spinAngle = step;
    ResumePreviousAnim(player);
    PlayAnim(player, FightAnim::kSpin);
    m_ending = false;
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onstartsideattack);
    SendScriptEvent(Chain::GetRabbitCreature(), RabbitFightHandles::Send_onstartsideattack);
    NotifyCamera(FightCameraNote::kSpinStart);
}

void PlayerSpinBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    player.GetBodyMass()->acceleration += SteeringForce();
    // Turns before the animation is advanced, because AdvanceAnim takes time by reference and can
    // change it. A spin that finished here must not go on to pick another animation.
    Turn(time);
    if (IsFinished()) {
        return;
    }
    ChooseAnimation(AdvanceAnim(player, time));
}

void PlayerSpinBehavior::Turn(float dt)
{
    Creature& creature = *GetCreature();
    // From degrees per second to radians: a rate of 720 over 0.05 s is 36 degrees, about 0.628. A
    // negative rate turns the other way.
    const float step = dt * Tune(GetPlayer(), kTuneSpinRate) * kPi / 180;
    Vec4 rotation = creature.GetRotation();
    m_spinAngle += step;
    rotation.z += step;
    if (m_ending && std::fabs(m_spinAngle) <= kSpinStopAngle) {
        creature.SetRotation(rotation);
        Finish();
        return;
    }
    if (m_spinAngle > kTwoPi || m_spinAngle < -kTwoPi) {
        m_spinAngle += m_spinAngle > 0 ? -kTwoPi : kTwoPi;
        // After the wrap m_spinAngle holds the overshoot. From 6.2 a step of 0.2 gives 6.4, which
        // wraps to about 0.117; taking that off leaves the heading from before the spin. A
        // negative overshoot is added back by the same subtraction.
        if (m_ending) {
            // Stops exactly where the whole turn ended.
            rotation.z -= m_spinAngle;
            Finish();
        }
    }
    creature.SetRotation(rotation);
}

// Goes from kSpin to kSpin again or to kSpinWindDown, then to kIdle. Only the end of the wind-down
// sets m_ending, so the hero keeps turning through it and Turn then decides where to stop.
void PlayerSpinBehavior::ChooseAnimation(uint8_t status)
{
    if (!IsAnimDone(status)) {
        return;
    }
    Player& player = GetPlayer();
    PlayerAnimRequester* animation = player.GetAnimRequester();
    if (!animation) {
        return;
    }
    if (animation->GetCurrentState() == FightAnim::kSpinWindDown) {
        animation->Play(FightAnim::kIdle, /*force=*/false, /*once=*/false);
        m_ending = true;
    } else if (IsPlayerActionHeld(PlayerInput::SmashButtonId) && HasContinuousSweep()) {
        animation->Play(FightAnim::kSpin, /*force=*/true, /*once=*/false);
    } else {
        animation->Play(FightAnim::kSpinWindDown, /*force=*/false, /*once=*/false);
    }
}

void PlayerSpinBehavior::OnExit()
{
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onendsideattack);
    SendScriptEvent(Chain::GetRabbitCreature(), RabbitFightHandles::Send_onendsideattack);
    NotifyCamera(FightCameraNote::kSpinEnd);
}

void PlayerSpinBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Each class is filed under the kind that its own declaration names; the two must stay in step.
void RegisterPlayerAttackBehaviors()
{
    using enum PlayerBehaviorKind;
    SetPlayerBehaviorFactory(Smash, &MakePlayerBehavior<PlayerSmashBehavior>);
    SetPlayerBehaviorFactory(TripFinish, &MakePlayerBehavior<PlayerTripFinishBehavior>);
    SetPlayerBehaviorFactory(Juggle, &MakePlayerBehavior<PlayerJuggleBehavior>);
    SetPlayerBehaviorFactory(Spin, &MakePlayerBehavior<PlayerSpinBehavior>);
}

}  // namespace game
