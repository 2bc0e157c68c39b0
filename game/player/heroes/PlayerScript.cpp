/*
 * Carries script calls about the hero over to the Player, its selector, the rabbit, the chain and
 * the game flow. Most calls look up the current Player and do nothing, or return a neutral value,
 * when there is none. Changes of behaviour are not made here: a GoInto call stores its parameters
 * and raises a request flag. PlayAlign and PlayHop prepare a movement and return a task that the
 * script can wait on, which runs for as long as the selector's matching flag stays set.
 */
#include "game/player/heroes/PlayerScript.h"

#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/math/CreatureQueries.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/SwingBehaviors.h"
#include "game/player/behaviors/TugOfWarBehaviors.h"
#include "game/player/chain/Chain.h"
#include "game/player/motion/CoIdleSpace.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "game/player/motion/TransformBlend.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "scene/components/ShadowComponents.h"

#include <limits>

namespace game {
namespace {

const Symbol kPlayerScript = "playerscript"_sym;

/// The values of one hero's side of an align, in the world.
struct AlignSide {
    Vec4 approachOffset;
    float approachYaw;
    Symbol animation;
    float endYaw;
    Vec4 exitOffset;
    float exitYaw;
};

/// The frame of the reference bone, in which the align's offsets and yaws are given.
struct AlignFrame {
    Vec4 position;
    Vec4 rotation;

    Vec4 Place(const Vec4& offset) const
    {
        Vec4 turned = AsDirection(offset);
        // Only the bone's yaw turns the offset. Its pitch and roll are ignored, so a tilted bone
        // does not tip the approach or exit points out of the level.
        VectorRotateZ(turned, rotation.z);
        return AsPoint(position + turned);
    }
    // The frame's yaw is in radians and the script's angle in degrees: a frame at 1.571 with 30
    // degrees gives about 2.094.
    float Turn(float degrees) const { return rotation.z + DegreesToRadians(degrees); }
};

/// The approach and exit yaws turn with the frame; the end yaw stays relative to the end rotation,
/// to which the align's end adds it.
void SetAlignBlock(MotionParams& block, const AlignFrame& frame, const AlignSide& side,
                   float duration)
{
    block.Set(frame.Place(side.approachOffset), frame.Place(side.exitOffset), side.animation,
              frame.position, frame.rotation, frame.Turn(side.approachYaw),
              frame.Turn(side.exitYaw), DegreesToRadians(side.endYaw), duration);
}

/// A blend of `moved` onto the target's bone; null when the target has gone or no time is given.
TransformBlend* MakeHopBlend(Creature* moved, Creature* target, int32_t bone, const Vec4& position,
                             const Vec4& rotation, float duration)
{
    // Written as a negated comparison so that a duration that is not a number is refused along
    // with zero and negative ones.
    if (!moved || !target || !(duration > 0)) {
        return nullptr;
    }
    return new (AllocKind::Player)
        TransformBlend(*moved, *target, bone, position, rotation, duration);
}

// Gives null for a null creature, for one without a shadow component and for a shadow that is not
// of the rendered kind. The shadow setters below do nothing in those cases.
RenderedShadowTexture* GetRenderedShadow(const Creature* creature)
{
    auto* shadow = creature ? creature->GetComponent<ShadowComponent>() : nullptr;
    return shadow ? shadow->AsRendered() : nullptr;
}

}  // namespace

PlayerScript::PlayerScript(ScriptClass* scriptClass) : WalkerScript(scriptClass)
{
    m_subclassFloat = 1.0f;
}

PlayerScript* PlayerScript::Of(const Creature* creature)
{
    BaseCreatureScript* script = creature ? creature->GetScriptObject() : nullptr;
    // The cast itself checks nothing, so the class test has to come first. Scripts of another
    // class yield null.
    return script && IsOne(*script) ? static_cast<PlayerScript*>(script) : nullptr;
}

bool PlayerScript::IsOne(const ScriptObject& object)
{
    return object.IsA(kPlayerScript);
}

bool PlayerScript::Tick(float dt)
{
    // Grows by each tick's time until RecordSuccessfulAttack sets it back to zero.
    m_timeSinceSuccessfulAttack += dt;
    return WalkerScript::Tick(dt);
}

Vec4 PlayerScript::GetVelocity() const
{
    const Player* player = game::GetPlayer();
    const PointMassSystem* body = player ? player->GetPointMassSystem() : nullptr;
    return body ? body->SumVelocities() : g_vecZero;
}

void PlayerScript::HandleNamedEvent([[maybe_unused]] const Symbol& name)
{
    // The event's name is not looked at: whichever named event arrives marks the region ready.
    MarkPlayerRegionReady();
}

void PlayerScript::SetDrivenByPlayer()
{
    // Sets one bit and leaves the others in the byte as they were.
    m_subclassBytes[0] |= kGravityOffBit;
}

void PlayerScript::EnableUserControl(bool enable)
{
    PlayerInput* input = PlayerInput::Get();
    if (!input) {
        return;
    }
    if (enable) {
        input->Enable();
    } else {
        input->Disable();
    }
}

bool PlayerScript::IsInHeaven()
{
    const GameFlowBase* flow = GetGameFlow();
    // With no game flow the hero counts as being in heaven.
    return !flow || flow->IsPlayerInHeaven();
}

void PlayerScript::Align(Creature* reference, AlignRecord params)
{
    Player* player = game::GetPlayer();
    // The hero's block is required, and without it the rabbit's is left untouched too. The
    // rabbit's own block is optional.
    if (!reference || !player || !player->GetAlignBlock()) {
        return;
    }
    // With a zero offset the matrix's last row is the position of the bone itself. Hero and rabbit
    // share this one frame and one duration, which keeps their two sides of the align matched.
    const Mat44 bone = BoneOffsetToWorldMatrix(*reference, params[AlignRecord::bone], g_vecZero);
    const AlignFrame frame{AsPoint(bone.rows[3]), MatrixToEuler(bone)};
    const float duration = params[AlignRecord::duration];
    SetAlignBlock(*player->GetAlignBlock(), frame,
                  {params[AlignRecord::heroApproachOffset], params[AlignRecord::heroApproachYaw],
                   params[AlignRecord::heroAnimation], params[AlignRecord::heroEndYaw],
                   params[AlignRecord::heroExitOffset], params[AlignRecord::heroExitYaw]},
                  duration);
    BaseRabbitScript* rabbit = BaseRabbitScript::Get();
    if (MotionParams* block = rabbit ? rabbit->GetAlignBlock() : nullptr) {
        SetAlignBlock(*block, frame,
                      {params[AlignRecord::rabbitApproachOffset],
                       params[AlignRecord::rabbitApproachYaw], params[AlignRecord::rabbitAnimation],
                       params[AlignRecord::rabbitEndYaw], params[AlignRecord::rabbitExitOffset],
                       params[AlignRecord::rabbitExitYaw]},
                      duration);
    }
}

ScriptTask* PlayerScript::PlayAlign(Creature* reference, AlignRecord params)
{
    Player* player = game::GetPlayer();
    if (!reference || !player) {
        return nullptr;
    }
    Align(reference, params);
    // An align of no time never starts, and its end would never come to release the wait.
    if (!(player->GetAlignRemaining() > 0) && !player->IsAligning()) {
        return nullptr;
    }
    // Creating the task sets the flag that its IsRunning polls, so it is made only once an align
    // is known to be pending or running.
    return new (AllocKind::ScriptInst) PlayerAlignController(*player);
}

bool PlayerScript::StartHop(HopRecord params)
{
    Player* player = game::GetPlayer();
    if (!player) {
        return false;
    }
    const float duration = params[HopRecord::duration];
    // The hero's blend is set before the rabbit is looked up, so the hero can hop alone. The
    // result speaks only for the rabbit: it is true when the rabbit got a blend.
    player->SetHopBlend(MakeHopBlend(player->GetCreature(), params[HopRecord::heroTarget].Get(),
                                     params[HopRecord::heroBone], params[HopRecord::heroPosition],
                                     params[HopRecord::heroRotation], duration));
    BaseRabbitScript* rabbit = BaseRabbitScript::Get();
    if (!rabbit) {
        return false;
    }
    TransformBlend* blend = MakeHopBlend(
        rabbit->GetCreature(), params[HopRecord::rabbitTarget].Get(), params[HopRecord::rabbitBone],
        params[HopRecord::rabbitPosition], params[HopRecord::rabbitRotation], duration);
    rabbit->SetHopBlend(blend);
    return blend != nullptr;
}

ScriptTask* PlayerScript::PlayHop(HopRecord params)
{
    Player* player = game::GetPlayer();
    if (!player) {
        return nullptr;
    }
    // The result is ignored because it tells about the rabbit, while the wait depends on the
    // hero's blend, tested next.
    StartHop(params);
    // Without the hero's blend (its target gone, or no time) no hop starts to end the wait.
    if (!player->HasHopBlend()) {
        return nullptr;
    }
    return new (AllocKind::ScriptInst) PlayerHopController(*player);
}

float PlayerScript::GetChainCharge()
{
    return Chain::GetCharge();
}

void PlayerScript::ChargeChain(float level, float seconds)
{
    Chain::SetCharge(level, seconds);
}

float PlayerScript::GetSwingAttackTime()
{
    const Player* player = game::GetPlayer();
    // This test also guards the cast below, which is valid only while the current behaviour is one
    // of the two swinging kinds. In other behaviours the time is zero.
    if (!player || !(player->IsInBehavior(PlayerBehaviorKind::Grapple) ||
                     player->IsInBehavior(PlayerBehaviorKind::Zipline))) {
        return 0;
    }
    return static_cast<const PlayerSwingBehaviorBase*>(player->GetCurrentBehavior())->GetHeldTime();
}

void PlayerScript::RecordSuccessfulAttack(int32_t kind, Creature* target)
{
    m_successfulAttackKind = kind;
    // Held weakly, so remembering the target does not keep the creature alive.
    m_successfulAttackTarget = WeakPtr<Creature>(target);
    m_timeSinceSuccessfulAttack = 0;
}

void PlayerScript::SetAttackBuffering(float seconds)
{
    Player* player = game::GetPlayer();
    if (PlayerMoveInput* input = player ? player->GetMoveInput() : nullptr) {
        input->SetAttackBuffering(seconds);
    }
}

void PlayerScript::AttackDone()
{
    Player* player = game::GetPlayer();
    if (PlayerMoveInput* input = player ? player->GetMoveInput() : nullptr) {
        input->AttackDone();
    }
}

/// The clock wraps with the cycle counter: a time that reads later than now was taken before the
/// last wrap, one whole period further back.
bool PlayerScript::MidiRegisterHit()
{
    static const Microseconds kClockPeriod =
        TicksToMicroseconds(std::numeric_limits<Ticks>::max()) + 1;
    const Microseconds now = GetCurrentTime();
    // The times form a ring, and the slot about to be overwritten holds the oldest one. In a ring
    // of 4, the fifth hit reads the time of the first, so the answer tells whether that many hits
    // in a row fell within the span.
    const Microseconds old = std::exchange(m_hitTimes[m_nextHit], now);
    m_nextHit = (m_nextHit + 1) % static_cast<int32_t>(m_hitTimes.size());
    // With a period of 1000, an old time of 990 and a new one of 15, the hit came 15 - 990 + 1000
    // = 25 later.
    const Microseconds elapsed = now >= old ? now - old : now - old + kClockPeriod;
    return elapsed <= kHitRunSpan;
}

bool PlayerScript::MidiUsingSomething()
{
    const Player* player = game::GetPlayer();
    const PlayerMoveInput* input = player ? player->GetMoveInput() : nullptr;
    // True while the move input is away from its centre.
    return input && !input->IsCentred();
}

// This and the following checks leave the decision to the selector and change nothing. Without a
// Player the answer is no.
bool PlayerScript::CanGoIntoCoIdle()
{
    const Player* player = game::GetPlayer();
    return player && player->GetSelector().CanGoIntoCoIdle();
}

bool PlayerScript::CanGoIntoFrozen()
{
    const Player* player = game::GetPlayer();
    return player && player->GetSelector().CanGoIntoFrozen();
}

bool PlayerScript::CanGoIntoJump()
{
    const Player* player = game::GetPlayer();
    return player && player->GetSelector().CanGoIntoJump();
}

bool PlayerScript::CanGoIntoTugOfWar()
{
    const Player* player = game::GetPlayer();
    return player && player->GetSelector().CanGoIntoTugOfWar();
}

bool PlayerScript::CanGoIntoTurret()
{
    const Player* player = game::GetPlayer();
    return player && player->GetSelector().CanGoIntoTurret();
}

void PlayerScript::GoIntoCoIdle()
{
    if (Player* player = game::GetPlayer()) {
        // Only a flag is raised, here and in the calls like it. The current behaviour is not
        // switched by this call, nor is the matching CanGoInto check made, so a script that cares
        // must ask first.
        player->GetRequests().coIdle = true;
    }
}

void PlayerScript::GoIntoFrozen()
{
    if (Player* player = game::GetPlayer()) {
        player->GetRequests().frozen = true;
    }
}

void PlayerScript::GoIntoJump()
{
    if (Player* player = game::GetPlayer()) {
        player->GetRequests().jump = true;
    }
}

void PlayerScript::GoIntoTugOfWar(Creature* opponent, TugOfWarRecord params)
{
    Player* player = game::GetPlayer();
    // A contest needs both sides. Returning here leaves the state, the setup and the rabbit
    // untouched.
    if (!opponent || !player) {
        return;
    }
    player->GetState().tugOfWarInProgress = true;
    player->SetTugOfWarOpponent(opponent);
    // The script record's values are copied into a setup of their own, so the contest does not
    // read the record later.
    SetTugOfWarSetup(new (AllocKind::Player) TugOfWarSetup{
        .player = player,
        .minForce = params[TugOfWarRecord::minForce],
        .maxForce = params[TugOfWarRecord::maxForce],
        .minHold = params[TugOfWarRecord::minHold],
        .maxHold = params[TugOfWarRecord::maxHold],
        .ascendTime = params[TugOfWarRecord::ascendTime],
        .descendTime = params[TugOfWarRecord::descendTime],
        .forcePeriod = params[TugOfWarRecord::forcePeriod],
        .positiveLimitTime = params[TugOfWarRecord::positiveLimitTime],
        .negativeLimitTime = params[TugOfWarRecord::negativeLimitTime],
        .timeLimit = params[TugOfWarRecord::timeLimit],
    });
    // The rabbit joins only if there is one. The hero's request is raised either way.
    if (BaseRabbitScript* rabbit = BaseRabbitScript::Get()) {
        rabbit->RequestTugOfWar(params[TugOfWarRecord::rabbitBone],
                                params[TugOfWarRecord::rabbitOffset]);
    }
    PlayerRequests& requests = player->GetRequests();
    // Any value other than zero selects the machine contest, and zero the one against an enemy.
    // Exactly one of the two flags is raised per call.
    if (params[TugOfWarRecord::isMachine] != 0) {
        requests.tugOfWarMachine = true;
    } else {
        requests.tugOfWarEnemy = true;
    }
}

void PlayerScript::GoIntoTurret(Creature* turret, int32_t playerBone, int32_t rabbitBone)
{
    Player* player = game::GetPlayer();
    // Without a turret nothing is requested, so the flag is not raised by a call that has no
    // creature to go with it.
    if (!turret || !player) {
        return;
    }
    player->GetRequests().turret = true;
    player->SetTurretCreature(turret, playerBone);
    if (BaseRabbitScript* rabbit = BaseRabbitScript::Get()) {
        rabbit->RequestTurret(rabbitBone);
    }
}

Creature* PlayerScript::GetTurret()
{
    const Player* player = game::GetPlayer();
    return player ? player->GetTurretCreature() : nullptr;
}

void PlayerScript::BeginCheckingForCoIdleSpace(float minDistance, float startRadius, float height,
                                               float dropTolerance)
{
    const Player* player = game::GetPlayer();
    // The search for space belongs to the Player's checker. This call starts it and returns no
    // result.
    if (CoIdleSpaceChecker* checker = player ? player->GetCoIdleChecker() : nullptr) {
        checker->Start(minDistance, startRadius, height, dropTolerance);
    }
}

void PlayerScript::PlayerAnimation(const Symbol& state)
{
    const Player* player = game::GetPlayer();
    if (PlayerAnimRequester* requester = player ? player->GetAnimRequester() : nullptr) {
        requester->PlayByName(state);
    }
}

void PlayerScript::PlayerExternAnimation(const Symbol& state, Creature* source)
{
    const Player* player = game::GetPlayer();
    PlayerAnimRequester* requester = player ? player->GetAnimRequester() : nullptr;
    // The source creature is passed on by reference, so it must be tested here as well as the
    // requester.
    if (requester && source) {
        requester->PlayExternal(state, *source);
    }
}

void PlayerScript::SetShadowFalloff(float falloff)
{
    if (RenderedShadowTexture* shadow = GetRenderedShadow(GetCreature())) {
        shadow->SetFalloff(falloff);
    }
}

void PlayerScript::SetShadowDarkness(float darkness)
{
    if (RenderedShadowTexture* shadow = GetRenderedShadow(GetCreature())) {
        shadow->SetDarkness(darkness);
    }
}

void PlayerScript::SetShadowLightSource(float x, float y, float z, bool followLight, bool keepAbove)
{
    if (RenderedShadowTexture* shadow = GetRenderedShadow(GetCreature())) {
        // The three coordinates go into one vector whose fourth component is zero.
        shadow->SetLightSource({followLight, keepAbove, Vec4{x, y, z, 0}});
    }
}

void PlayerScript::TeleportToOtherRegion(const Symbol& region, const Symbol& first,
                                         const Symbol& second)
{
    if (GameFlowBase* flow = GetGameFlow()) {
        // The teleport is only requested from the game flow, which is handed the region and both
        // further names unchanged.
        flow->RequestPlayerTeleportLevel(region, first, second);
    }
}

PlayerAlignController::PlayerAlignController(Player& player)
{
    // Sets the flag at once, so IsRunning is true from the moment the task exists. Nothing in this
    // class clears it: the wait ends when the selector's flag is reset elsewhere.
    player.GetSelector().SetAlignPlaying(true);
}

bool PlayerAlignController::IsRunning() const
{
    // The Player is looked up again on each poll and not kept from the constructor. If it
    // disappears during the align, the wait ends and no stale reference is used.
    const Player* player = game::GetPlayer();
    return player && player->GetSelector().IsAlignPlaying();
}

PlayerHopController::PlayerHopController(Player& player)
{
    // Works as the align's task does, but with a flag of its own, so waiting for a hop and waiting
    // for an align do not release each other.
    player.GetSelector().SetHopPlaying(true);
}

bool PlayerHopController::IsRunning() const
{
    const Player* player = game::GetPlayer();
    // False as soon as the flag is cleared or the Player is gone, which lets the waiting script go
    // on.
    return player && player->GetSelector().IsHopPlaying();
}

}  // namespace game
