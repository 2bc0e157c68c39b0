/*
 * Picks the hero's next behaviour by walking a priority list of conditions over requests, player
 * state, buttons and the current behaviour. ChooseNext advances the timers, calls Choose and turns
 * the kind into a factory; the caller then reads TakeRestart. A row may name the behaviour that
 * already runs: no switch follows, but the rows below it are kept out for that tick. Some
 * conditions also clear requests or write player state and velocity, so an extra call to Choose
 * has effects, and moving a row changes more than priority. The free functions at the end answer
 * related questions for other code.
 */
#include "game/player/PlayerBehaviorSelector.h"

#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/input/GameInputDevice.h"
#include "game/app/state/GlobalScripts.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/chain/Chain.h"
#include "game/player/combat/PlayerAttackInput.h"
#include "game/player/heroes/PlayerScript.h"
#include "game/player/scripts/PlayerScriptHandles.h"
#include "scene/CreatureManager.h"

#include <cmath>
#include <optional>

namespace game {
namespace {

using enum PlayerBehaviorKind;

// Tune data offsets of the conditions.
constexpr uint32_t kTuneScurryReachHorizontal = 0x690;
constexpr uint32_t kTuneScurryReachVertical = 0x694;
constexpr uint32_t kTuneScurryCooldown = 0x698;
constexpr uint32_t kTuneTumbleSpeed = 0x874;
// Limit on the time airborne within which a jump press during Fall still starts a SingleJump.
// FallHolds also writes this value into the state when a glide ends, to close that window.
constexpr uint32_t kTuneLateJumpTime = 0x56c;

constexpr ChainState kChainHeliumBunny = ChainState::HeliumBunny;
constexpr ChainState kChainGlide = ChainState::Glide;

/// How long after leaving a ladder the hero may climb again.
constexpr float kClimbAgainDelay = 0.25f;
/// The speed at which a jump off a ladder pushes away from it.
constexpr float kLadderPushOff = 400;

const PlayerInput* GetInput()
{
    return PlayerInput::Get();
}

bool Active(const Symbol& action)
{
    return IsPlayerActionActive(action);
}

bool Held(const Symbol& action)
{
    return IsPlayerActionHeld(action);
}

bool HasGamePad()
{
    const PS2Controller* pad = GetGamePad();
    return pad && pad->IsReady();
}

/// False without a pad.
bool IsL2Down()
{
    return HasGamePad() && GetGamePad()->IsButtonDown(PS2Controller::L2ButtonId);
}

/// L2 down, or no pad at all.
bool L2Gate()
{
    return !HasGamePad() || IsL2Down();
}

// A missing global script counts as not having the ability, as does any value other than
// Available.
bool HasAbility(const ScriptMember<Ability>& member)
{
    const BasePlayerGlobalScript* globals = GetPlayerGlobals();
    return globals && member.Get(*globals) == Ability::Available;
}

/// True without the player's global script, as the rows that tolerate its absence read it.
bool HasAbilityOrNoGlobals(const ScriptMember<Ability>& member)
{
    return !GetPlayerGlobals() || HasAbility(member);
}

// What the conditions need of parts of the game that are built elsewhere.

ChainState GetChainState()
{
    return Chain::GetState();
}
float GetChainCharge()
{
    return Chain::GetCharge();
}
bool IsCinematicLinked()
{
    const PlayerScript* script = PlayerScript::Of(qelScene::GetPlayerCreature());
    return script && script->IsCinematicLinked();
}
bool CanDoSpin()
{
    return GetScriptMember(qelScene::GetPlayerCreature(), PlayerScriptHandles::s_canDoSpin);
}
// Without a player or an attack input the answer is false, so the callers treat the hero as free.
bool IsAttackInputBusy()
{
    const Player* player = GetPlayer();
    const PlayerAttackInput* input = player ? player->GetAttackInput() : nullptr;
    return input && input->IsBusy();
}

}  // namespace

void PlayerBehaviorSelector::Refresh(float dt)
{
    // Both timers advance whatever behaviour runs. They start at 0, so the scurry cooldown also
    // has to pass once after construction.
    m_timeSinceScurry += dt;
    m_timeSinceZipline += dt;
}

BehaviorFactory PlayerBehaviorSelector::ChooseNext(float dt)
{
    Refresh(dt);
    const PlayerBehaviorKind kind = Choose();
    return kind == Count ? nullptr : GetPlayerBehaviorFactory(kind);
}

bool PlayerBehaviorSelector::In(PlayerBehaviorKind kind) const
{
    return m_player.IsInBehavior(kind);
}

bool PlayerBehaviorSelector::Finished(PlayerBehaviorKind kind) const
{
    // The finished flag belongs to whichever behaviour is current, so it means something for this
    // kind only while that kind runs.
    return In(kind) && m_player.IsBehaviorFinished();
}

/// The rows in their fixed order. A row whose behaviour is not registered never holds, since its
/// kind could not be entered.
PlayerBehaviorKind PlayerBehaviorSelector::Choose()
{
    m_restartCurrent = false;
    PlayerRequests& requests = m_player.GetRequests();
    PlayerState& state = m_player.GetState();
    // The condition is an argument, so it has already been evaluated, side effects included, when
    // the registration is looked up.
    const auto holds = [](PlayerBehaviorKind kind, bool condition) {
        return condition && GetPlayerBehaviorFactory(kind);
    };
    if (holds(Cheat, CheatHolds())) {
        return Cheat;
    }
    if (holds(Cinematic, CinematicHolds())) {
        return Cinematic;
    }
    if (requests.death) {
        // While the death request stands and Death runs, Count ends the search so that no lower
        // row can take the hero out of it. Only Cheat and Cinematic, tested above, still can.
        if (In(Death)) {
            return Count;
        }
        if (holds(Death, true)) {
            return Death;
        }
    }
    // A request for what already runs is dropped: nothing would clear it, and it would block the
    // rows below.
    if (requests.coIdle && In(CoIdle)) {
        requests.coIdle = false;
    }
    if (holds(CoIdle, requests.coIdle)) {
        return CoIdle;
    }
    if (holds(Respawn, requests.respawn)) {
        return Respawn;
    }
    if (holds(TugOfWarFail, requests.tugOfWarFail)) {
        return TugOfWarFail;
    }
    if (holds(Align, AlignHolds())) {
        return Align;
    }
    if (holds(Hop, HopHolds())) {
        return Hop;
    }
    if (holds(Scurry, ScurryHolds())) {
        return Scurry;
    }
    if (holds(Grapple, requests.grapple)) {
        return Grapple;
    }
    if (holds(Zipline, requests.zipline)) {
        return Zipline;
    }
    if (holds(Tumble, TumbleHolds())) {
        return Tumble;
    }
    if (holds(EdgeGrab, requests.edgeGrab)) {
        return EdgeGrab;
    }
    if (holds(EdgePullup, requests.edgePullup)) {
        return EdgePullup;
    }
    if (state.noSpeedLimitJump && In(NoSpeedLimitJump)) {
        // A new launch in flight starts the jump again with its velocity.
        m_restartCurrent = true;
    }
    // TrySwitch ignores a choice of the running kind; the mark set just above is what lets this
    // one through.
    if (holds(NoSpeedLimitJump, state.noSpeedLimitJump)) {
        return NoSpeedLimitJump;
    }
    const HitReaction reaction = state.hitReaction;
    if (holds(GetHit, state.hitPending && reaction == HitReaction::GetHit)) {
        return GetHit;
    }
    // A second squish during GetSquished is dropped. Left pending, it would choose the running
    // kind on each tick and shut out the rows below, among them Run, which is the way out once the
    // behaviour finishes.
    if (state.hitPending && reaction == HitReaction::GetSquished && In(GetSquished)) {
        state.hitPending = false;
    }
    if (holds(GetSquished, state.hitPending && reaction == HitReaction::GetSquished)) {
        return GetSquished;
    }
    if (holds(KnockDown, state.hitPending && reaction == HitReaction::KnockDown)) {
        return KnockDown;
    }
    if (holds(Run, RunHolds())) {
        return Run;
    }
    if (holds(Slide, SlideHolds())) {
        return Slide;
    }
    if (holds(Smash, SmashHolds())) {
        return Smash;
    }
    if (holds(Spin, SpinHolds())) {
        return Spin;
    }
    if (holds(Juggle, JuggleHolds())) {
        return Juggle;
    }
    if (holds(TripFinish, requests.tripFinish)) {
        return TripFinish;
    }
    if (holds(Duck, DuckHolds())) {
        return Duck;
    }
    // The row is closed during Helium so that the rows below stay reachable; RunHolds decides when
    // Helium ends.
    if (holds(Helium, !In(Helium) && IsHeliumPowerupActive())) {
        return Helium;
    }
    if (holds(Nitro, requests.nitro)) {
        return Nitro;
    }
    if (holds(Land, LandHolds())) {
        return Land;
    }
    // The registration is tested before the condition here and for Fall, because both conditions
    // write player state, and that must not happen for a kind that cannot be entered.
    if (GetPlayerBehaviorFactory(SingleJump) && SingleJumpHolds()) {
        return SingleJump;
    }
    if (holds(DoubleJump, DoubleJumpHolds())) {
        return DoubleJump;
    }
    if (GetPlayerBehaviorFactory(Fall) && FallHolds()) {
        return Fall;
    }
    if (holds(Climb, ClimbHolds())) {
        return Climb;
    }
    if (holds(Frozen, requests.frozen)) {
        return Frozen;
    }
    if (holds(Glide, GlideHolds())) {
        return Glide;
    }
    if (holds(Trudge, TrudgeHolds())) {
        return Trudge;
    }
    if (holds(TugOfWarEnemy, requests.tugOfWarEnemy)) {
        return TugOfWarEnemy;
    }
    if (holds(TugOfWarMachine, requests.tugOfWarMachine)) {
        return TugOfWarMachine;
    }
    if (holds(Turret, requests.turret)) {
        return Turret;
    }
    return Count;
}

bool PlayerBehaviorSelector::TakeRestart()
{
    return std::exchange(m_restartCurrent, false);
}

bool PlayerBehaviorSelector::CheatHolds() const
{
    const PlayerInput* input = GetInput();
    return input && input->GetMode() == PlayerInput::Mode::Cheat;
}

bool PlayerBehaviorSelector::CinematicHolds() const
{
    return IsCinematicLinked();
}

bool PlayerBehaviorSelector::AlignHolds() const
{
    // The row keeps naming Align until it has finished, which shields it from the lower rows. With
    // no time remaining and the behaviour finished, the row lets go and RunHolds takes the hero to
    // Run in the same pass.
    return m_player.GetAlignRemaining() > 0 || (In(Align) && !Finished(Align));
}

bool PlayerBehaviorSelector::HopHolds() const
{
    // Works as AlignHolds does, but without a hop blend the row does not hold, even while Hop
    // runs.
    return m_player.HasHopBlend() &&
           (m_player.GetHopRemaining() > 0 || (In(Hop) && !Finished(Hop)));
}

bool PlayerBehaviorSelector::IsScurryPointInReach() const
{
    const std::optional<Vec4> point = m_player.FindNearestScurryPoint();
    if (!point) {
        return false;
    }
    // Height and horizontal distance have separate limits, so the reach is an upright cylinder
    // around the hero, not a sphere.
    const Vec4 offset = *point - m_player.GetCreature()->GetPosition();
    const PlayerTune& tune = m_player.GetTune();
    return std::fabs(offset.z) <= tune.GetFloat(kTuneScurryReachVertical) &&
           Length(Horizontal(offset)) <= tune.GetFloat(kTuneScurryReachHorizontal);
}

bool PlayerBehaviorSelector::ScurryHolds() const
{
    // Entry is from Duck or from a behaviour that IsInGroundBehavior rejects, such as a jump or
    // Fall. The cheap tests come first, so the search for a point is made only when the button
    // gate and cooldown pass.
    return L2Gate() && m_timeSinceScurry >= m_player.GetTune().GetFloat(kTuneScurryCooldown) &&
           IsScurryPointInReach() && (In(Duck) || !IsInGroundBehavior(m_player));
}

bool PlayerBehaviorSelector::TumbleHolds() const
{
    const PlayerState& state = m_player.GetState();
    const PointMass* body = m_player.GetBodyMass();
    // The speed is the length of the whole velocity, vertical part included.
    return (state.onTumble || state.touchingTumble) && (In(Run) || In(Slide)) && body &&
           Length(body->velocity) > m_player.GetTune().GetFloat(kTuneTumbleSpeed);
}

bool PlayerBehaviorSelector::RunHolds()
{
    PlayerRequests& requests = m_player.GetRequests();
    const PlayerState& state = m_player.GetState();
    // The request is used up here even when Run is already the current behaviour. During the
    // HeliumBunny chain state it stays set and is looked at again on a later tick.
    if (requests.runRestart && GetChainState() != kChainHeliumBunny) {
        requests.runRestart = false;
        return true;
    }
    if (state.onSlide) {
        return false;
    }
    if (In(Helium)) {
        return Active(PlayerInput::ContextButtonId) || Active(PlayerInput::GrappleButtonId) ||
               !IsHeliumPowerupActive();
    }
    // The ground is no longer a slide at this point, since onSlide returned above, so Slide gives
    // way to Run.
    if (In(Slide)) {
        return true;
    }
    if (In(Cinematic)) {
        return !IsCinematicLinked();
    }
    // These behaviours go back to Run when they report that they have finished. A new kind that
    // should end this way has to be added here, or it needs another row that leaves it.
    for (const PlayerBehaviorKind kind :
         {Align, CoIdle, Frozen, GetHit, GetSquished, Hop, Juggle, KnockDown, Nitro, Smash, Spin,
          TripFinish, TugOfWarEnemy, TugOfWarMachine, TugOfWarFail, Tumble}) {
        if (In(kind)) {
            return m_player.IsBehaviorFinished();
        }
    }
    if (In(Climb)) {
        return !state.ladderAhead || state.grounded;
    }
    const bool jump = Active(PlayerInput::JumpButtonId);
    if (In(Trudge)) {
        const PlayerMoveInput* stick = m_player.GetMoveInput();
        const bool centred = !stick || stick->IsCentred();
        // A jump on ground that is not steep is left to SingleJumpHolds, whose row comes later.
        // Otherwise Trudge ends once the soft terrain does, or inside it when the stick is centred
        // and jump is not pressed. On steep soft ground with jump pressed the answer is false, and
        // Trudge continues.
        return !(jump && !state.steepGround) && (!state.inSoftTerrain || (centred && !jump));
    }
    // Duck, Land and Scurry give way as soon as L2 is up, without waiting for the behaviour to
    // finish.
    return !IsL2Down() && (In(Duck) || In(Land) || In(Scurry));
}

bool PlayerBehaviorSelector::SlideHolds()
{
    PlayerRequests& requests = m_player.GetRequests();
    if (!m_player.GetState().onSlide) {
        return false;
    }
    if (requests.runRestart && GetChainState() != kChainHeliumBunny) {
        requests.runRestart = false;
        return true;
    }
    return !In(Slide);
}

bool PlayerBehaviorSelector::SmashHolds() const
{
    // Needs the hero airborne, whereas SpinHolds uses the same button only in a ground behaviour.
    return !In(Grapple) && !In(Turret) && Active(PlayerInput::SmashButtonId) &&
           m_player.GetState().airborne;
}

bool PlayerBehaviorSelector::SpinHolds() const
{
    if (!CanDoSpin() || !IsInGroundBehavior(m_player)) {
        return false;
    }
    PlayerMoveInput* stick = m_player.GetMoveInput();
    // There are two ways in: the sweep, which needs a chain charge of exactly 1, the stick's duck
    // action and the ability, or smash and duck held together, which needs neither charge nor
    // ability.
    const bool sweep = GetChainCharge() == 1 && stick && stick->DuckAction() &&
                       HasAbility(BasePlayerGlobalScript::s_abilitySweepCombo);
    return sweep || (!In(TugOfWarEnemy) && !In(TugOfWarMachine) &&
                     Held(PlayerInput::SmashButtonId) && Held(PlayerInput::DuckButtonId));
}

bool PlayerBehaviorSelector::JuggleHolds() const
{
    // This row precedes SingleJump, so at a charge of 1 a jump press gives Juggle and not an
    // ordinary jump.
    return !In(Smash) && GetChainCharge() == 1 && Active(PlayerInput::JumpButtonId) &&
           HasAbilityOrNoGlobals(BasePlayerGlobalScript::s_abilityJuggleFinish);
}

bool PlayerBehaviorSelector::DuckHolds() const
{
    if (!L2Gate()) {
        return false;
    }
    // Scurry falls back to Duck when no point is in reach while the L2 gate is still open; with L2
    // up, the Run row has already taken it.
    return (In(Land) && !m_player.GetState().onSlide) || In(Run) ||
           (In(Scurry) && !IsScurryPointInReach());
}

bool PlayerBehaviorSelector::LandHolds() const
{
    const bool inAir =
        In(DoubleJump) || In(Fall) || In(Glide) || In(NoSpeedLimitJump) || In(SingleJump);
    return inAir && !m_player.GetState().airborne;
}

bool PlayerBehaviorSelector::SingleJumpHolds()
{
    PlayerState& state = m_player.GetState();
    if (m_player.GetRequests().jump) {
        return true;
    }
    if (In(Juggle)) {
        return false;
    }
    // A finished Turret is left through a jump, with no button needed.
    if (Finished(Turret)) {
        return true;
    }
    const bool jump = Active(PlayerInput::JumpButtonId);
    PointMass* body = m_player.GetBodyMass();
    if (jump && !state.steepGround &&
        (In(Climb) || In(Duck) || In(Run) || In(Scurry) || In(Slide))) {
        if (In(Duck)) {
            state.jumpFromDuck = true;
        }
        if (In(Climb) && body) {
            const float yaw = m_player.GetCreature()->GetRotation().z;
            // The push points opposite to the hero's facing: a yaw of 0 gives a velocity of (-400,
            // 0, 0). It replaces the whole velocity, so nothing of the climbing motion is carried
            // into the jump.
            body->velocity = Vec4{-std::cos(yaw), -std::sin(yaw), 0, 0} * kLadderPushOff;
        }
        return true;
    }
    // A late jump: the hero has left the ground but pressed soon enough. The state is set back to
    // grounded and downward speed is removed, so the fall does not count against the jump; upward
    // speed is kept. After the window, the same press can reach GlideHolds, whose row comes later.
    if (jump && In(Fall) && state.timeAirborne < m_player.GetTune().GetFloat(kTuneLateJumpTime)) {
        state.grounded = true;
        state.jumpGraceTimer = 0;
        if (body && body->velocity.z < 0) {
            body->velocity.z = 0;
        }
        return true;
    }
    if (In(Trudge)) {
        return jump && !state.steepGround;
    }
    return false;
}

bool PlayerBehaviorSelector::DoubleJumpHolds() const
{
    if (!Active(PlayerInput::JumpButtonId) || !(In(SingleJump) || In(NoSpeedLimitJump)) ||
        m_player.GetState().doubleJump) {
        return false;
    }
    // The cast relies on the test above, which lets only SingleJump and NoSpeedLimitJump through.
    const auto* jump = static_cast<const PlayerJumpBehavior*>(m_player.GetCurrentBehavior());
    return jump && jump->CanDoubleJump();
}

bool PlayerBehaviorSelector::FallHolds()
{
    PlayerState& state = m_player.GetState();
    const PointMass* body = m_player.GetBodyMass();
    const bool rising = body && body->velocity.z > 0;
    const bool glideInput = In(Glide) ? Held(PlayerInput::JumpButtonId)
                                      : Active(PlayerInput::JumpButtonId) && !state.glideBlocked;
    if (In(Spin) && !state.grounded) {
        return true;
    }
    if (Finished(EdgeGrab) || Finished(EdgePullup)) {
        return true;
    }
    // Catches a hero who leaves the ground upwards during Run even if the airborne flag is not set
    // yet.
    if (In(Run) && !state.grounded && rising) {
        return true;
    }
    if (state.airborne && (In(Run) || In(Slide) || In(Scurry) || In(Duck))) {
        return true;
    }
    if (In(Glide) && (!glideInput || Finished(Glide))) {
        // The late jump test asks for a time strictly below this limit, so setting the time to the
        // limit makes the next jump press in Fall fail that test. Otherwise ending a glide early
        // could earn a fresh jump in mid-air.
        state.timeAirborne = m_player.GetTune().GetFloat(kTuneLateJumpTime);
        return true;
    }
    if (In(Run) && state.airborne) {
        const PlayerMoveInput* stick = m_player.GetMoveInput();
        const bool centred = !stick || stick->IsCentred();
        return (centred && !Active(PlayerInput::JumpButtonId)) || !state.onSlide;
    }
    // With jump still held and the glide unfinished, it ends only when the chain has left its
    // Glide state.
    if (In(Glide)) {
        return GetChainState() != kChainGlide;
    }
    return false;
}

bool PlayerBehaviorSelector::ClimbHolds() const
{
    const PlayerState& state = m_player.GetState();
    if (!state.ladderAhead) {
        return false;
    }
    // Climb keeps naming itself until finished, but the Run row is tested earlier and ends it when
    // the ladder is gone or the hero is grounded.
    if (In(Climb)) {
        return !Finished(Climb);
    }
    // The move direction must point against the ladder's normal. With a normal of (1, 0, 0),
    // moving along (-1, 0, 0) gives -1 and climbs; standing still gives 0 and does not. The delay
    // stops a hero who has just let go from being caught again.
    return Dot(m_player.GetMoveDirection(), state.ladderNormal) < 0 &&
           state.timeSinceClimb >= kClimbAgainDelay;
}

bool PlayerBehaviorSelector::GlideHolds() const
{
    const PlayerState& state = m_player.GetState();
    if (state.glideBlocked) {
        return false;
    }
    // The ability is demanded only when the global script exists; without it, gliding is allowed.
    if (GetPlayerGlobals() && !HasAbility(BasePlayerGlobalScript::s_abilityGlide)) {
        return false;
    }
    const bool glideInput =
        In(Glide) ? Held(PlayerInput::JumpButtonId) : Active(PlayerInput::JumpButtonId);
    // The pointer is set only in the jump kinds, for which the cast is meant; the uses below test
    // for DoubleJump before they read it.
    const auto* jump = In(DoubleJump) || In(SingleJump) || In(NoSpeedLimitJump)
                           ? static_cast<const PlayerJumpBehavior*>(m_player.GetCurrentBehavior())
                           : nullptr;
    // From DoubleJump, holding the button is enough once the jump permits it; the remaining cases
    // need a press.
    if (In(DoubleJump) && Held(PlayerInput::JumpButtonId) && jump->CanGlide()) {
        return true;
    }
    if (!glideInput) {
        return false;
    }
    if (In(Fall)) {
        return true;
    }
    if (In(DoubleJump) && jump->CanDoubleJump()) {
        return true;
    }
    // A SingleJump or Juggle whose double jump is already spent can turn into a glide, but only on
    // the way down.
    const PointMassSystem* body = m_player.GetPointMassSystem();
    return (In(SingleJump) || In(Juggle)) && state.doubleJump && body &&
           body->SumVelocities().z < 0;
}

bool PlayerBehaviorSelector::TrudgeHolds() const
{
    const PlayerState& state = m_player.GetState();
    const PlayerMoveInput* stick = m_player.GetMoveInput();
    const bool offCentre = stick && !stick->IsCentred();
    // A jump press on soft ground that is not steep has usually been taken by the SingleJump row
    // already, so here the press matters mainly on steep ground.
    return !In(Trudge) && state.inSoftTerrain && (offCentre || Active(PlayerInput::JumpButtonId)) &&
           !In(SingleJump) && !In(Cheat);
}

bool PlayerBehaviorSelector::CanGoIntoCoIdle() const
{
    if (IsHyperPowerupActive() || IsAttackInputBusy()) {
        return false;
    }
    // Besides these behaviours, an active action button or a stick off centre refuses the idle; a
    // missing stick counts as centred.
    for (const PlayerBehaviorKind kind : {Cheat, CoIdle, Death, Frozen, Grapple, Helium, Spin,
                                          TugOfWarEnemy, TugOfWarMachine, Turret, Zipline}) {
        if (In(kind)) {
            return false;
        }
    }
    for (const Symbol* action : {&PlayerInput::JumpButtonId, &PlayerInput::WhipButtonId,
                                 &PlayerInput::SmashButtonId, &PlayerInput::GrappleButtonId,
                                 &PlayerInput::ContextButtonId, &PlayerInput::DuckButtonId}) {
        if (Active(*action)) {
            return false;
        }
    }
    const PlayerMoveInput* stick = m_player.GetMoveInput();
    return !stick || stick->IsCentred();
}

bool PlayerBehaviorSelector::CanGoIntoFrozen() const
{
    return !In(Death);
}

bool PlayerBehaviorSelector::CanGoIntoTugOfWar() const
{
    return !In(Death) && !In(TugOfWarFail);
}

bool PlayerBehaviorSelector::CanGoIntoTurret() const
{
    return !IsAttackInputBusy();
}

bool IsInGroundBehavior(const Player& player)
{
    // The list names the exceptions, so any other kind counts as ground, including Climb, Grapple
    // and Zipline. A new air behaviour has to be added here, since Spin and Scurry depend on the
    // answer.
    for (const PlayerBehaviorKind kind :
         {Cheat, DoubleJump, Fall, Glide, NoSpeedLimitJump, SingleJump, Smash}) {
        if (player.IsInBehavior(kind)) {
            return false;
        }
    }
    return true;
}

bool IsInGroundBehavior()
{
    const Player* player = GetPlayer();
    return !player || IsInGroundBehavior(*player);
}

bool IsAttackAllowed()
{
    const Player* player = GetPlayer();
    // No player means no attack, the opposite of IsInGroundBehavior, which answers true then.
    if (!player) {
        return false;
    }
    // A kind missing from this list permits attacks, as Run, Duck, Fall and the jumps do.
    for (const PlayerBehaviorKind kind :
         {Align,    Cheat,      Cinematic,     Climb,           CoIdle,      Death,
          EdgeGrab, EdgePullup, Frozen,        GetHit,          GetSquished, Grapple,
          Helium,   Hop,        Juggle,        KnockDown,       Nitro,       Scurry,
          Spin,     TripFinish, TugOfWarEnemy, TugOfWarMachine, Turret,      Zipline}) {
        if (player->IsInBehavior(kind)) {
            return false;
        }
    }
    return true;
}

bool IsNitroAllowed()
{
    const Player* player = GetPlayer();
    // Nitro needs the hyper powerup to be active, whatever the current behaviour.
    if (!player || !IsHyperPowerupActive()) {
        return false;
    }
    for (const PlayerBehaviorKind kind :
         {Align, Cheat, Cinematic, CoIdle, Grapple, Helium, NoSpeedLimitJump, Spin, TugOfWarEnemy,
          TugOfWarMachine, Turret, Zipline}) {
        if (player->IsInBehavior(kind)) {
            return false;
        }
    }
    return true;
}

bool IsSwingKickAllowed()
{
    return HasAbility(BasePlayerGlobalScript::s_abilitySwingKick);
}

void NotifyCamera(int32_t code)
{
    // Without a camera script the notice is dropped, not kept for later.
    if (BaseCameraScript* camera = GetCameraScript()) {
        BaseCameraScript::Call_notifycamera(*camera, static_cast<MovementNotice>(code));
    }
}

}  // namespace game
