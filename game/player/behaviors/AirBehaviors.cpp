/*
 * Implements the hero's airborne behaviours: the jumps, fall, glide, helium and nitro. Init binds
 * the tune data, then sets the body's velocity, the player's state flags and the animation; for
 * the jumps, fall and glide, the per-frame update steers the hero and sets gravity again, and
 * PostUpdate runs the ground step that finds the landing. OnExit undoes what Init started on the
 * chain and the camera. The jumps share their take-off steps and two clocks, which decide when a
 * follow-up move is allowed. The function at the end registers the factories by behaviour kind.
 */
#include "game/player/behaviors/AirBehaviors.h"

#include "game/app/state/GlobalScripts.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/behaviors/BehaviorTune.h"
#include "game/player/behaviors/HeroAnimStates.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/movement/HeroScriptEvents.h"
#include "game/player/rabbit/BaseRabbitScript.h"

namespace game {

namespace {

// Tune data read here.
constexpr uint32_t kTuneJumpSpeed = 0x55c;
constexpr uint32_t kTuneFallRiseSpeed = 0x560;
// The first gravity applies while the jump button is up, the next while it is held.
constexpr uint32_t kTuneAirGravity = 0x564;
constexpr uint32_t kTuneAirHeldGravity = 0x568;
// The two limits that the single and the no-speed-limit jump pass to DoubleJumpWindow: a least
// time since take-off, and a bound on the time spent descending.
constexpr uint32_t kTuneDoubleJumpEarliest = 0x570;
constexpr uint32_t kTuneDoubleJumpLatestDescent = 0x574;
constexpr uint32_t kTuneLaunchGravity = 0x578;
constexpr uint32_t kTuneDoubleJumpSpeed = 0x58c;
constexpr uint32_t kTuneGlideEarliest = 0x590;
constexpr uint32_t kTuneGlideLatestDescent = 0x594;
constexpr uint32_t kTuneGlideAfter = 0x598;
constexpr uint32_t kTuneScriptedJumpSpeed = 0x59c;
constexpr uint32_t kTuneJumpMotion = 0x5a0;
// The anim block starts where the 0x28-byte motion block ends: 0x5a0 + 0x28 = 0x5c8. The fall and
// glide pairs are laid out the same way, so an offset cannot be moved alone.
constexpr uint32_t kTuneJumpAnim = 0x5c8;
constexpr uint32_t kTuneLaunchAnim = 0x628;
constexpr uint32_t kTuneFallMotion = 0x458;
constexpr uint32_t kTuneFallAnim = 0x480;
constexpr uint32_t kTuneGlideGravity = 0x718;
constexpr uint32_t kTuneGlideLongest = 0x71c;
constexpr uint32_t kTuneGlideRotorRate = 0x720;
constexpr uint32_t kTuneGlideMotion = 0x724;
constexpr uint32_t kTuneGlideAnim = 0x74c;

/// Counts as descending at or below this vertical speed.
constexpr float kDescendingSpeed = 2;
constexpr float kTakeOffGrace = 0.25f;

bool IsJumpHeld()
{
    return IsPlayerActionHeld(PlayerInput::JumpButtonId);
}

/// The air behaviours' PostUpdate is the ground move, which finds the landing.
void GroundPostUpdate(Player& player)
{
    RunGroundPostUpdate(player);
}

}  // namespace

// The jumps' shared steps.

void PlayerJumpBase::JumpBind(const TuningData* birthValue, uint32_t animBlock, float gravity)
{
    // The jumps all use the same motion block; the anim block and the starting gravity are the
    // caller's choice.
    Bind(AsTransition(birthValue), kTuneJumpMotion, animBlock, gravity);
    Player& player = GetPlayer();
    // A glide sets this flag and the next jump clears it here.
    player.GetState().glideBlocked = false;
    player.GetState().noSpeedLimitJump = false;
    BroadcastBehaviorCode(HeroBehaviorCode::kJumped);
}

// Runs two clocks: the time since take-off, and the part of it spent at a vertical speed of 2 or
// less. The second therefore starts a little before the top of the arc, and it is not set back if
// the body rises again.
void PlayerJumpBase::JumpClock(float dt)
{
    m_jumpTime += dt;
    if (Body(GetPlayer()).velocity.z <= kDescendingSpeed) {
        m_descendingTime += dt;
    }
}

// Opens at the earliest time and closes once the descent has lasted for the limit. With limits of
// 0.2 and 0.3, a jump qualifies from 0.2 s after take-off until it has spent 0.3 s descending.
bool PlayerJumpBase::DoubleJumpWindow(float earliest, float latestDescending) const
{
    return earliest <= m_jumpTime && m_descendingTime < latestDescending;
}

void PlayerJumpBase::JumpBegin()
{
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.airborne = true;
    state.jumpGraceTimer = kTakeOffGrace;
    PointMass& body = Body(player);
    // Cancels a fall but keeps a rise, so it has to come before the jump speed is added. Falling
    // at -5 with a jump speed of 10, the hero leaves at 10, not 5; rising at 3, he leaves at 13.
    body.velocity.z = std::max(body.velocity.z, 0.0f);
}

// Comes after the take-off speed is set. It takes the hero off the ground and starts both clocks
// from zero, so the follow-up window is measured from this jump and not from an earlier one.
void PlayerJumpBase::JumpStart()
{
    PlayerState& state = GetPlayer().GetState();
    state.grounded = false;
    state.onSlide = false;
    NotifyCamera(CameraNote::kJumpStart);
    m_jumpTime = 0;
    m_descendingTime = 0;
}

void PlayerJumpBase::JumpUpdate(float& time)
{
    Player& player = GetPlayer();
    JumpClock(time);
    AirControl(time, Tune(player, kTuneAirGravity), Tune(player, kTuneAirHeldGravity));
    BindBlocks(kTuneJumpMotion, kTuneJumpAnim);
    // Chosen anew at each update, so letting go of the button in mid-air changes the gravity at
    // once.
    player.SetGravity(Tune(player, IsJumpHeld() ? kTuneAirHeldGravity : kTuneAirGravity));
}

// Single jump.

void PlayerSingleJumpBehavior::Init(const TuningData* birthValue)
{
    // The birth value carries the player. Without one, gravity falls back to 0 and Init stops
    // before it touches any player state.
    const PlayerTransition* transition = AsTransition(birthValue);
    Player* player = transition ? transition->player : nullptr;
    JumpBind(birthValue, kTuneJumpAnim, player ? Tune(*player, kTuneAirGravity) : 0);
    if (!player) {
        return;
    }
    StartJumpAnim(HeroAnim::kJump);
    PlayerState& state = player->GetState();
    PlayerRequests& requests = player->GetRequests();
    // A requested jump is turned into state flags and the request is cleared, so it starts one
    // jump only.
    if (requests.jump) {
        state.jumpFromDuck = true;
        state.doubleJump = true;
        requests.jump = false;
    }
    JumpBegin();
    // Reads and clears the flag in one step, so the scripted speed serves this jump alone. It must
    // follow the request block, which may just have set it.
    const bool scripted = std::exchange(state.jumpFromDuck, false);
    // Added to whatever upward speed JumpBegin left, unlike the double jump, which sets its speed
    // outright.
    Body(*player).velocity.z += Tune(*player, scripted ? kTuneScriptedJumpSpeed : kTuneJumpSpeed);
    JumpStart();
    SendToPlayer(HeroEvent::JumpStart);
}

void PlayerSingleJumpBehavior::PostUpdate(float)
{
    GroundPostUpdate(GetPlayer());
}

void PlayerSingleJumpBehavior::OnExit()
{
    NotifyCamera(CameraNote::kJumpEnd);
}

// Whether a jump press now may become a double jump; the answer depends only on the two clocks and
// the tune limits.
bool PlayerSingleJumpBehavior::CanDoubleJump() const
{
    const Player& player = GetPlayer();
    return DoubleJumpWindow(Tune(player, kTuneDoubleJumpEarliest),
                            Tune(player, kTuneDoubleJumpLatestDescent));
}

// Double jump.

void PlayerDoubleJumpBehavior::Init(const TuningData* birthValue)
{
    JumpBind(birthValue, kNoBlock, 0);
    StartJumpAnim(HeroAnim::kDoubleJump);
    Player& player = GetPlayer();
    player.GetState().doubleJump = true;
    JumpBegin();
    // Assigned, not added: whether the hero was rising or falling, he leaves at exactly this
    // speed, so the moment of the press does not change the strength of the second jump.
    Body(player).velocity.z = Tune(player, kTuneDoubleJumpSpeed);
    JumpStart();
    SendToPlayer(HeroEvent::JumpStart);
}

void PlayerDoubleJumpBehavior::PostUpdate(float)
{
    GroundPostUpdate(GetPlayer());
}

void PlayerDoubleJumpBehavior::OnExit()
{
    NotifyCamera(CameraNote::kJumpEnd);
}

// The same window test as in the single jump, but with the glide's limits.
bool PlayerDoubleJumpBehavior::CanDoubleJump() const
{
    const Player& player = GetPlayer();
    return DoubleJumpWindow(Tune(player, kTuneGlideEarliest),
                            Tune(player, kTuneGlideLatestDescent));
}

bool PlayerDoubleJumpBehavior::CanGlide() const
{
    const float after = Tune(GetPlayer(), kTuneGlideAfter);
    // A tune value of 0 turns the glide off instead of allowing it at once. Otherwise the jump
    // must have lasted longer than the value.
    return after != 0 && after < m_jumpTime;
}

// No-speed-limit jump.

void PlayerNoSpeedLimitJumpBehavior::Init(const TuningData* birthValue)
{
    const PlayerTransition* transition = AsTransition(birthValue);
    Player* player = transition ? transition->player : nullptr;
    JumpBind(birthValue, kTuneLaunchAnim, player ? Tune(*player, kTuneLaunchGravity) : 0);
    if (!player) {
        return;
    }
    StartJumpAnim(HeroAnim::kJump);
    PlayerState& state = player->GetState();
    // Sets these itself instead of calling JumpBegin, whose clamp would cancel a downward speed.
    state.airborne = true;
    state.jumpGraceTimer = kTakeOffGrace;
    if (const PendingLaunch* launch = GetPendingLaunch()) {
        // Replaces the whole velocity, sideways parts included. With no pending launch the body
        // keeps the speed it had.
        Body(*player).velocity = launch->velocity;
    }
    // The double-jump window opens at once.
    m_jumpTime = Tune(*player, kTuneDoubleJumpEarliest);
    m_descendingTime = 0;
}

void PlayerNoSpeedLimitJumpBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    JumpClock(time);
    const float gravity = Tune(player, kTuneLaunchGravity);
    // The same gravity is passed for both button states, so holding jump does not stretch a
    // launch.
    AirControl(time, gravity, gravity);
    BindBlocks(kTuneJumpMotion, kTuneJumpAnim);
    player.SetGravity(gravity);
}

void PlayerNoSpeedLimitJumpBehavior::PostUpdate(float)
{
    GroundPostUpdate(GetPlayer());
}

void PlayerNoSpeedLimitJumpBehavior::OnExit()
{
    // The launch has to last until Init has read it; clearing it on exit keeps a later jump of
    // this kind from reusing the old velocity.
    ClearPendingLaunch();
}

bool PlayerNoSpeedLimitJumpBehavior::CanDoubleJump() const
{
    const Player& player = GetPlayer();
    return DoubleJumpWindow(Tune(player, kTuneDoubleJumpEarliest),
                            Tune(player, kTuneDoubleJumpLatestDescent));
}

// Fall.

void PlayerFallBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kTuneFallMotion, kTuneFallAnim, kDefaultGravity);
    StartJumpAnim(HeroAnim::kJump);
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    state.jumpGraceTimer = kTakeOffGrace;
    PointMass& body = Body(player);
    // Only a body that is still rising gets the extra speed; one that is level or already dropping
    // starts the fall as it is.
    if (body.velocity.z > 0) {
        body.velocity.z += Tune(player, kTuneFallRiseSpeed);
    }
    state.airborne = true;
    NotifyCamera(CameraNote::kFallStart);
}

void PlayerFallBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    // Uses the same pair of gravities as the jumps, so holding the jump button affects a fall as
    // well.
    AirControl(time, Tune(player, kTuneAirGravity), Tune(player, kTuneAirHeldGravity));
    BindBlocks(kTuneFallMotion, kTuneFallAnim);
    player.SetGravity(Tune(player, IsJumpHeld() ? kTuneAirHeldGravity : kTuneAirGravity));
}

void PlayerFallBehavior::PostUpdate(float)
{
    GroundPostUpdate(GetPlayer());
}

void PlayerFallBehavior::OnExit()
{
    NotifyCamera(CameraNote::kFallEnd);
}

// Glide.

void PlayerGlideBehavior::Init(const TuningData* birthValue)
{
    const PlayerTransition* transition = AsTransition(birthValue);
    Player* player = transition ? transition->player : nullptr;
    Bind(transition, kTuneGlideMotion, kTuneGlideAnim,
         player ? Tune(*player, kTuneGlideGravity) : 0);
    if (!player) {
        return;
    }
    // Paired with ExitGlide in OnExit.
    Chain::EnterGlide(Tune(*player, kTuneGlideRotorRate));
    StartJumpAnim(HeroAnim::kGlide);
    m_glideTime = 0;
    // The glide starts level, whether the hero was rising or falling.
    Body(*player).velocity.z = 0;
    PlayerState& state = player->GetState();
    // JumpBind clears this flag at the next jump, but it leaves doubleJump as it is.
    state.glideBlocked = true;
    state.doubleJump = true;
    NotifyCamera(CameraNote::kGlideStart);
}

void PlayerGlideBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    VelocityRedirect();
    m_glideTime += time;
    const float gravity = Tune(player, kTuneGlideGravity);
    AirControl(time, gravity, gravity);
    BindBlocks(kTuneGlideMotion, kTuneGlideAnim);
    player.SetGravity(gravity);
    // Ends the glide by time if no landing or other change has ended it before. The time of this
    // update is already counted, and reaching the limit exactly does not yet finish it.
    if (m_glideTime > Tune(player, kTuneGlideLongest)) {
        Finish();
    }
}

void PlayerGlideBehavior::PostUpdate(float)
{
    GroundPostUpdate(GetPlayer());
}

void PlayerGlideBehavior::OnExit()
{
    Chain::ExitGlide();
    NotifyCamera(CameraNote::kGlideEnd);
}

// Helium.

void PlayerHeliumBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Chain::EnterHelium();
    NotifyCamera(CameraNote::kHeliumStart);
    PlayAnim(GetPlayer(), HeroAnim::kHelium);
    BroadcastBehaviorCode(HeroBehaviorCode::kHelium);
    SendToPlayer(HeroEvent::HeliumStart);
}

void PlayerHeliumBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    if (BaseRabbitScript* rabbit = BaseRabbitScript::Get()) {
        // By the rabbit's helium speed: slow, normal, fast.
        constexpr int32_t kBySpeed[] = {HeroAnim::kHeliumHover, HeroAnim::kHeliumRise,
                                        HeroAnim::kHeliumFall};
        const int32_t speed = rabbit->GetHeliumMode();
        // The mode is used as an index, so it is checked first. An unknown mode, like a missing
        // rabbit, leaves the current animation playing.
        if (speed >= 0 && speed < static_cast<int32_t>(std::size(kBySpeed))) {
            PlayAnim(player, kBySpeed[speed]);
        }
    }
    AdvanceAnim(player, time);
    // The behaviour lasts as long as the powerup, which is polled here at each update.
    if (!IsHeliumPowerupActive()) {
        Finish();
    }
}

void PlayerHeliumBehavior::OnExit()
{
    Chain::ExitHelium();
    // When the powerup has run out there is nothing to clear. If something else ended the
    // behaviour, the powerup is still active and is ended along with it.
    if (IsHeliumPowerupActive()) {
        ClearPowerup();
    }
    SendToRabbitThenPlayer(HeroEvent::HeliumOver);
    NotifyCamera(CameraNote::kHeliumEnd);
}

// Nitro.

void PlayerNitroBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    SendToPlayer(HeroEvent::StartNitroDrag);
    Chain::EnterNitroDrag();
    NotifyCamera(CameraNote::kNitroStart);
    SendToRabbit(HeroEvent::NitroDrag);
    // Clears the request now that it has been met, so that it does not start another drag later.
    player.GetRequests().nitro = false;
    PlayAnim(player, HeroAnim::kNitroDrag);
}

void PlayerNitroBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    if (const Creature* rabbit = Chain::GetRabbitCreature()) {
        Creature& creature = *GetCreature();
        Vec4 rotation = creature.GetRotation();
        // Only the z part follows the rabbit; the hero keeps his own x and y rotation.
        rotation.z = rabbit->GetRotation().z;
        creature.SetRotation(rotation);
    }
    AdvanceAnim(player, time);
    // Needs both the held button and the powerup. Letting go early also gives up what is left of
    // the powerup, because it is cleared before the behaviour finishes.
    if (!IsPlayerActionHeld(PlayerInput::SmashButtonId) || !IsHyperPowerupActive()) {
        ClearPowerup();
        Finish();
    }
}

void PlayerNitroBehavior::OnExit()
{
    Chain::ExitNitroDrag();
    NotifyCamera(CameraNote::kNitroEnd);
    SendToPlayer(HeroEvent::EndNitroDrag);
}

// Registration.

void RegisterPlayerMoveBehaviors()
{
    using enum PlayerBehaviorKind;
    // The ground kinds, from run to climb, are registered here along with the air ones. Each line
    // ties a kind to the class built for it, so a mismatched pair would compile and start the
    // wrong behaviour.
    SetPlayerBehaviorFactory(Run, &MakePlayerBehavior<PlayerRunBehavior>);
    SetPlayerBehaviorFactory(Trudge, &MakePlayerBehavior<PlayerTrudgeBehavior>);
    SetPlayerBehaviorFactory(Duck, &MakePlayerBehavior<PlayerDuckBehavior>);
    SetPlayerBehaviorFactory(Slide, &MakePlayerBehavior<PlayerSlideBehavior>);
    SetPlayerBehaviorFactory(Tumble, &MakePlayerBehavior<PlayerTumbleBehavior>);
    SetPlayerBehaviorFactory(Land, &MakePlayerBehavior<PlayerLandBehavior>);
    SetPlayerBehaviorFactory(Scurry, &MakePlayerBehavior<PlayerScurryBehavior>);
    SetPlayerBehaviorFactory(Climb, &MakePlayerBehavior<PlayerClimbBehavior>);
    SetPlayerBehaviorFactory(SingleJump, &MakePlayerBehavior<PlayerSingleJumpBehavior>);
    SetPlayerBehaviorFactory(DoubleJump, &MakePlayerBehavior<PlayerDoubleJumpBehavior>);
    SetPlayerBehaviorFactory(NoSpeedLimitJump, &MakePlayerBehavior<PlayerNoSpeedLimitJumpBehavior>);
    SetPlayerBehaviorFactory(Fall, &MakePlayerBehavior<PlayerFallBehavior>);
    SetPlayerBehaviorFactory(Glide, &MakePlayerBehavior<PlayerGlideBehavior>);
    SetPlayerBehaviorFactory(Helium, &MakePlayerBehavior<PlayerHeliumBehavior>);
    SetPlayerBehaviorFactory(Nitro, &MakePlayerBehavior<PlayerNitroBehavior>);
}

}  // namespace game
