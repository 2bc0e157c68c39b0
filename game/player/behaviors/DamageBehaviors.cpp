/*
 * Carries the hero through hits, death, respawn, freezing, idles, cinematics and the free-flying
 * cheat. Init binds the behaviour, starts its animation if it has one and clears the request or
 * pending flag that led to it; updates advance the animation and finish on its end, on a timer or
 * on input. Much of the control passes through shared player state: airborne tells Knock Down when
 * it has landed, the jump grace times the squish, and regionReady releases the death. Death is the
 * longest path, a chain of timed phases run alongside a full-screen fade.
 */
#include "game/player/behaviors/DamageBehaviors.h"

#include "anim/AnimTypes.h"
#include "core/math/Angle.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/save/MemoryUnit.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/BehaviorTune.h"
#include "game/player/behaviors/FightAnimStates.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "game/ui/Render2D.h"

#include <cmath>

namespace game {
namespace {

// Tune data read here.
constexpr uint32_t kTuneFrozenMeterLow = 0x4a8;
constexpr uint32_t kTuneFrozenMeterHigh = 0x4ac;
constexpr uint32_t kTuneFrozenMeterWindow = 0x4b0;
constexpr uint32_t kTuneFrozenBreakValue = 0x4b4;
constexpr uint32_t kTuneFrozenMotion = 0x4b8;
constexpr uint32_t kTuneGetHitMotion = 0x4e0;
constexpr uint32_t kTuneKnockDownMotion = 0x5d8;
constexpr uint32_t kTuneCheatTurnRate = 0x31c;
constexpr uint32_t kTuneCheatFastTurnRate = 0x320;
constexpr uint32_t kTuneCheatSpeed = 0x324;
constexpr uint32_t kTuneCheatFastSpeed = 0x328;
constexpr uint32_t kTuneCheatRiseSpeed = 0x32c;
constexpr uint32_t kTuneCheatFastRiseSpeed = 0x330;
constexpr uint32_t kTuneCheatStrafeSpeed = 0x334;
constexpr uint32_t kTuneCheatFastStrafeSpeed = 0x338;

constexpr float kHitJumpGrace = 0.25f;
/// Get Squished lasts as long as this jump grace.
constexpr float kSquishTime = 1;

/// The death's fade from black: lives unchanged fades quickly, a lost life slowly.
struct DeathFade {
    float delay, fadeIn, hold, fadeOut;
    float phaseTime;
};
// phaseTime equals delay plus fadeIn, here 0 + 1 and below 0 + 2, so the first death phase ends
// when the black is fully in. Change them together, or the hero is restored before the screen is
// covered.
constexpr DeathFade kQuickFade = {0, 1, 0.1f, 1, 1};
constexpr DeathFade kSlowFade = {0, 2, 1, 2, 2};
// Matches the slow fade's hold of 1: the fade-in takes 2 and this phase the next 1, so the level
// is requested at about 3, where the fade-out begins.
constexpr float kDeathPhaseTime = 1;
constexpr Color kBlack{0, 0, 0, 1};
/// The save slot that means the one used last.
constexpr int kLastUsedSlot = -1;

void ReleaseGrappleIfHeld()
{
    if (Chain::GetState() == ChainState::Grappled) {
        Chain::ReleaseGrapple();
    }
}

bool IsFastHeld()
{
    return IsPlayerActionHeld(PlayerInput::FastModifierButtonId);
}

// A unit vector on the ground plane: yaw 0 is +x and a quarter turn is +y, the same convention as
// the atan2 in Knock Down.
Vec4 HeadingAt(float yaw)
{
    return {std::cos(yaw), std::sin(yaw), 0, 0};
}

}  // namespace

// Needs the three bits together; a status with only one or two of them doesn't count as done.
bool IsAnimDone(uint8_t status)
{
    constexpr uint8_t kAll = kClipStarted | kSequenceEnded | kNothingPlaying;
    return (status & kAll) == kAll;
}

// The common entry for hits. The template is defined in this .cpp, so it is instantiated for the
// kinds whose code here calls it; this-> is needed because the members come from a base that
// depends on Kind.
template <PlayerBehaviorKind Kind>
void PlayerHitBehavior<Kind>::HitBind(const TuningData* birthValue, uint32_t motionBlock)
{
    this->Bind(AsTransition(birthValue), motionBlock, kNoBlock, kDefaultGravity);
    Player& player = this->GetPlayer();
    PlayerState& state = player.GetState();
    // Without a push the hero keeps the velocity it already had.
    if (const PendingHitPush* push = GetPendingHitPush()) {
        Body(player).velocity = AsDirection(push->push);
    }
    // Set even if the hero stood on the ground. Knock Down takes a cleared airborne as its
    // landing, so without this it could skip the flight in its first update.
    state.airborne = true;
    state.jumpGraceTimer = kHitJumpGrace;
    state.hitPending = false;
    ReleaseGrappleIfHeld();
}

// Get Hit.

void PlayerGetHitBehavior::Init(const TuningData* birthValue)
{
    HitBind(birthValue, kTuneGetHitMotion);
    PlayAnim(GetPlayer(), FightAnim::kGetHit);
}

void PlayerGetHitBehavior::UpdateBehavior(float& time)
{
    if (HasAnimEnded(AdvanceAnim(GetPlayer(), time))) {
        Finish();
    }
}

void PlayerGetHitBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Knock Down.

void PlayerKnockDownBehavior::Init(const TuningData* birthValue)
{
    HitBind(birthValue, kTuneKnockDownMotion);
    Player& player = GetPlayer();
    PlayAnim(player, FightAnim::kKnockedStart);
    BroadcastBehaviorCode(FightBehaviorCode::kKnockedDown);
    m_subState = SubState::Start;
    if (const PendingHitPush* push = GetPendingHitPush()) {
        Vec4 rotation = GetCreature()->GetRotation();
        // Turns the hero to face along the push: (0, 5) gives a yaw of about 1.571, a quarter
        // turn. The push's height plays no part.
        rotation.z = std::atan2(push->push.y, push->push.x);
        GetCreature()->SetRotation(rotation);
    }
}

void PlayerKnockDownBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    const uint8_t status = AdvanceAnim(player, time);
    const bool flying = m_subState == SubState::Start || m_subState == SubState::Loop;
    // The landing is checked before the animation's end, so it can cut Start short as well as
    // Loop. The return matters: status belongs to the animation just replaced and could otherwise
    // move Landing straight on to GetUp.
    if (flying && !player.GetState().airborne) {
        m_subState = SubState::Landing;
        PlayAnim(player, FightAnim::kKnockedLanding);
        return;
    }
    if (!HasAnimEnded(status)) {
        return;
    }
    switch (m_subState) {
    case SubState::Start:
        m_subState = SubState::Loop;
        PlayAnim(player, FightAnim::kKnockedLoop);
        break;
    case SubState::Landing:
        m_subState = SubState::GetUp;
        PlayAnim(player, FightAnim::kKnockedGetUp);
        Body(player).velocity = {};
        break;
    case SubState::GetUp:
        Finish();
        break;
    // A loop that ends changes nothing; only the landing check above leaves this state.
    case SubState::Loop:
        break;
    }
}

void PlayerKnockDownBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Sent from the exit and not from the GetUp step, so the message that answers kKnockedDown doesn't
// depend on the get-up having played.
void PlayerKnockDownBehavior::OnExit()
{
    BroadcastBehaviorCode(FightBehaviorCode::kGotUp);
}

String PlayerKnockDownBehavior::GetName() const
{
    switch (m_subState) {
    case SubState::Start:
        return String("Knock Down: KNOCKED_START");
    case SubState::Loop:
        return String("Knock Down: KNOCKED_LOOP");
    case SubState::Landing:
        return String("Knock Down: KNOCKED_LANDING");
    case SubState::GetUp:
        return String("Knock Down: KNOCKED_GETUP");
    }
    return String("Knock Down");
}

// Get Squished.

void PlayerGetSquishedBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneGetHitMotion, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    PlayAnim(player, FightAnim::kSquished);
    PlayerState& state = player.GetState();
    state.airborne = true;
    // Serves as the behaviour's clock: the update waits for this timer and not for kSquished to
    // end, and this class doesn't count it down itself.
    state.jumpGraceTimer = kSquishTime;
    state.hitPending = false;
    Body(player).velocity = {};
    ReleaseGrappleIfHeld();
}

void PlayerGetSquishedBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    AdvanceAnim(player, time);
    if (player.GetState().jumpGraceTimer <= 0) {
        Finish();
    }
}

void PlayerGetSquishedBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

// Death.

void PlayerDeathBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    NotifyCamera(FightCameraNote::kDeath);
    const bool squished = player.GetState().hitReaction == HitReaction::GetSquished;
    PlayAnim(player, squished ? FightAnim::kSquished : FightAnim::kDeath);
    m_phase = Phase::Fading;
    m_animationDone = false;
    m_restored = false;
    MemoryUnit::SaveGame(kLastUsedSlot);
    if (GameFlowBase* flow = GetGameFlow()) {
        // Cleared at the start of a death and set only after a restore with lives unchanged, so
        // the value of an earlier death can't linger.
        flow->SetRespawnInPlace(false);
    }
    const DeathFade& fade = player.GetState().livesUnchangedAtDeath ? kQuickFade : kSlowFade;
    Render2D::StartFullColorAnim(kBlack, /*loop=*/false, fade.delay, fade.fadeIn, fade.hold,
                                 fade.fadeOut);
    m_phaseTimer = fade.phaseTime;
    // The order matters: the reset drops all pending requests, so death has to be raised after it.
    // It stays up until Restore.
    player.GetRequests() = {};
    player.GetRequests().death = true;
    BroadcastBehaviorCode(FightBehaviorCode::kDied);
}

// AdvanceAnim leaves in left the time it didn't use. With time 0.05 and left 0.02, the timer loses
// 0.03 and the caller gets 0.02 back. Once the animation is done the whole step is used and time
// becomes 0, so the phases keep running after the animation has ended.
void PlayerDeathBehavior::UpdateBehavior(float& time)
{
    float used = time;
    if (!m_animationDone) {
        float left = time;
        m_animationDone = IsAnimDone(AdvanceAnim(GetPlayer(), left));
        used = m_animationDone ? time : time - left;
        time = m_animationDone ? 0 : left;
    } else {
        time = 0;
    }
    if (m_phaseTimer > 0) {
        m_phaseTimer -= used;
    }
    StepPhase();
}

/// A timer counts as run out at 0 as well, so that a phase never waits on a timer that stopped
/// exactly there.
void PlayerDeathBehavior::StepPhase()
{
    Player& player = GetPlayer();
    const bool runOut = m_phaseTimer <= 0;
    switch (m_phase) {
    case Phase::Fading:
        // The quick path stays in Fading after its restore, so m_restored keeps later updates from
        // restoring again.
        if (!runOut || m_restored) {
            return;
        }
        if (player.GetState().livesUnchangedAtDeath) {
            Restore(/*teleport=*/true);
            if (GameFlowBase* flow = GetGameFlow()) {
                flow->SetRespawnInPlace(true);
            }
        } else {
            m_phase = Phase::FadingOut;
            m_phaseTimer = kDeathPhaseTime;
        }
        return;
    case Phase::FadingOut:
        if (!runOut) {
            return;
        }
        PlayAnim(player, FightAnim::kDeath);
        m_animationDone = false;
        // Cleared before the request, so that a flag left from earlier can't end the wait and one
        // raised during the request isn't lost.
        player.GetState().regionReady = false;
        m_phase = Phase::WaitingForRegion;
        if (GameFlowBase* flow = GetGameFlow()) {
            const PlayerState& state = player.GetState();
            flow->RequestPlayerDeathLevel(state.respawnRegion, state.respawnPosition,
                                          state.respawnRotation);
        }
        m_phaseTimer = kDeathPhaseTime;
        return;
    case Phase::WaitingForRegion:
        // Both are needed: however soon the region is ready, the phase lasts at least
        // kDeathPhaseTime.
        if (runOut && player.GetState().regionReady) {
            m_phase = Phase::Restoring;
        }
        return;
    case Phase::Restoring:
        // The timer isn't restarted for this phase, so the restore comes in the very next update.
        if (runOut && !m_restored) {
            Restore(/*teleport=*/false);
        }
        return;
    }
}

// teleport is true on the quick path, where no level was requested, and false once
// RequestPlayerDeathLevel has been given the region, position and rotation. Nothing in this class
// calls Finish; lowering the death request is its last word.
void PlayerDeathBehavior::Restore(bool teleport)
{
    Player& player = GetPlayer();
    player.GetRequests().death = false;
    player.RestoreHealthIfDead(teleport);
    m_restored = true;
}

// Cuts short an alignment that still has time to run, so it doesn't outlast the death. There may
// be no align block.
void PlayerDeathBehavior::OnExit()
{
    if (MotionParams* align = GetPlayer().GetAlignBlock()) {
        align->remainingTime = 0;
    }
}

// Respawn.

void PlayerRespawnBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    NotifyCamera(FightCameraNote::kRespawn);
    PlayAnim(player, FightAnim::kRespawn);
    player.GetRequests().respawn = false;
}

void PlayerRespawnBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    if (IsAnimDone(AdvanceAnim(player, time))) {
        Finish();
        player.GetRequests().runRestart = true;
    }
}

// Frozen.

void PlayerFrozenBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneFrozenMotion, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    m_escapeAction = PlayerInput::JumpButtonId;
    // Drops the meter of an earlier freeze first; with no PlayerInput the pointer stays null and
    // the update skips the rate test.
    m_meter.Reset();
    if (const PlayerInput* input = PlayerInput::Get()) {
        m_meter.Reset(new (AllocKind::Player) ButtonRateMeter(
            input->GetHandlerSet(), m_escapeAction, FloatToInt(Tune(player, kTuneFrozenMeterLow)),
            FloatToInt(Tune(player, kTuneFrozenMeterHigh)), Tune(player, kTuneFrozenMeterWindow)));
    }
    player.GetRequests().frozen = false;
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onfrozenstart);
}

void PlayerFrozenBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    AdvanceAnim(player, time);
    if (IsPlayerActionActive(m_escapeAction)) {
        SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onfrozenbuttonpress);
    }
    // Strictly greater: a reading equal to the break value keeps the hero frozen.
    if (m_meter && m_meter->Update() > Tune(player, kTuneFrozenBreakValue)) {
        Finish();
    }
}

void PlayerFrozenBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

void PlayerFrozenBehavior::OnExit()
{
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onfrozenend);
}

// CoIdle.

void PlayerCoIdleBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    GetPlayer().GetRequests().coIdle = false;
    m_interrupted = false;
}

void PlayerCoIdleBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    const uint8_t status = AdvanceAnim(player, time, /*rootMotion=*/true);
    if (!VectorIsNearZero(player.GetMoveDirection())) {
        m_interrupted = true;
    }
    for (const Symbol* action : {&PlayerInput::JumpButtonId, &PlayerInput::WhipButtonId,
                                 &PlayerInput::SmashButtonId, &PlayerInput::GrappleButtonId,
                                 &PlayerInput::ContextButtonId, &PlayerInput::DuckButtonId}) {
        if (IsPlayerActionActive(*action)) {
            m_interrupted = true;
        }
    }
    if (m_interrupted || IsAnimDone(status)) {
        Finish();
    }
}

void PlayerCoIdleBehavior::OnExit()
{
    // Tells the script whether the player's input broke the idle; false covers an animation that
    // ran out, or an exit before either happened.
    SendScriptEvent(GetCreature(), PlayerScriptHandles::Send_onendcoidle, m_interrupted);
}

// Cinematic.

void PlayerCinematicBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
}

// Has no end of its own, as it never calls Finish. No motion block is bound, and the animation is
// advanced with its root motion.
void PlayerCinematicBehavior::UpdateBehavior(float& time)
{
    AdvanceAnim(GetPlayer(), time, /*rootMotion=*/true);
}

// Cheat.

void PlayerCheatBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    // Paired with ResumeCollision in OnExit. The update writes the position directly, so the
    // velocity is zeroed as well to keep the body from adding its own motion.
    player.SuspendCollision();
    PlayAnim(player, FightAnim::kCheat);
    Body(player).velocity = {};
}

void PlayerCheatBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    Creature& creature = *GetCreature();
    const float dt = time;
    const bool fast = IsFastHeld();
    const PlayerMoveInput* stick = player.GetMoveInput();
    const float x = stick ? stick->GetX() : 0;
    const float y = stick ? stick->GetY() : 0;
    const auto tune = [&](uint32_t normal, uint32_t quick) {
        return Tune(player, fast ? quick : normal);
    };
    Vec4 rotation = creature.GetRotation();
    // A positive x lowers the yaw: x 1 at 90 degrees per second for 0.1 s takes off 9 degrees,
    // about 0.157. The moves below use the new yaw, so they follow the turn of the same update.
    rotation.z -= x * tune(kTuneCheatTurnRate, kTuneCheatFastTurnRate) * (kPi / 180) * dt;
    creature.SetRotation(rotation);
    const float yaw = rotation.z;
    Vec4 position = creature.GetPosition();
    // The stick moves the hero only when pushed more along y than x: with x 0.5 a y of 0.4 just
    // turns, while 0.6 turns and moves.
    if (std::fabs(x) < std::fabs(y)) {
        position += HeadingAt(yaw) * (y * tune(kTuneCheatSpeed, kTuneCheatFastSpeed) * dt);
    }
    const float strafe = tune(kTuneCheatStrafeSpeed, kTuneCheatFastStrafeSpeed) * dt;
    // Left wins if both are held, as up does below. At yaw 0, left is +y.
    if (IsPlayerActionHeld(PlayerInput::StrafeLeftButtonId)) {
        position += HeadingAt(yaw + kHalfPi) * strafe;
    } else if (IsPlayerActionHeld(PlayerInput::StrafeRightButtonId)) {
        position += HeadingAt(yaw - kHalfPi) * strafe;
    }
    const float rise = tune(kTuneCheatRiseSpeed, kTuneCheatFastRiseSpeed) * dt;
    if (IsPlayerActionHeld(PlayerInput::StrafeUpButtonId)) {
        position.z += rise;
    } else if (IsPlayerActionHeld(PlayerInput::StrafeDownButtonId)) {
        position.z -= rise;
    }
    creature.SetPosition(position);
    AdvanceAnim(player, time);
}

void PlayerCheatBehavior::OnExit()
{
    GetPlayer().ResumeCollision();
}

void RegisterPlayerDamageBehaviors()
{
    using enum PlayerBehaviorKind;
    SetPlayerBehaviorFactory(GetHit, &MakePlayerBehavior<PlayerGetHitBehavior>);
    SetPlayerBehaviorFactory(KnockDown, &MakePlayerBehavior<PlayerKnockDownBehavior>);
    SetPlayerBehaviorFactory(GetSquished, &MakePlayerBehavior<PlayerGetSquishedBehavior>);
    SetPlayerBehaviorFactory(Death, &MakePlayerBehavior<PlayerDeathBehavior>);
    SetPlayerBehaviorFactory(Respawn, &MakePlayerBehavior<PlayerRespawnBehavior>);
    SetPlayerBehaviorFactory(Frozen, &MakePlayerBehavior<PlayerFrozenBehavior>);
    SetPlayerBehaviorFactory(CoIdle, &MakePlayerBehavior<PlayerCoIdleBehavior>);
    SetPlayerBehaviorFactory(Cinematic, &MakePlayerBehavior<PlayerCinematicBehavior>);
    SetPlayerBehaviorFactory(Cheat, &MakePlayerBehavior<PlayerCheatBehavior>);
}

}  // namespace game
