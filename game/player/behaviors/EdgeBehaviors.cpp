/*
 * Moves the hero along set paths instead of by forces: into a hang below a ledge, up onto it, to
 * an align block's pose, or along a hop blend. Collision stays suspended meanwhile through a
 * HeroCollisionHold, which each behaviour resumes when its move ends or, failing that, when its
 * destructor finds another behaviour in its place. The grab instead leaves its hold in
 * s_handedOver if the pull-up follows, and the pull-up's Init collects it, so the grab has to be
 * destroyed before that Init runs. The grab only raises a request for the pull-up; the other moves
 * end themselves with Finish.
 */
#include "game/player/behaviors/EdgeBehaviors.h"

#include "core/math/Angle.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/player/Player.h"
#include "game/player/PlayerBehaviorSelector.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/BehaviorTune.h"
#include "game/player/behaviors/EdgeHit.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/chain/Chain.h"
#include "game/player/motion/MotionParams.h"
#include "game/player/motion/TransformBlend.h"
#include "game/player/rabbit/BaseRabbitScript.h"
#include "game/player/scripts/PlayerScriptHandles.h"

#include <cmath>

namespace game {
namespace {

// Tune data of the edge grab.
constexpr uint32_t kTuneHangTimeBeforePullup = 0x410;
constexpr uint32_t kTuneRegrabDelay = 0x414;
constexpr uint32_t kTuneHangDistance = 0x418;
constexpr uint32_t kTuneHangMoveSpeed = 0x41c;
constexpr uint32_t kTuneHangDepth = 0x420;
constexpr uint32_t kTuneHangTurnRate = 0x428;

struct EdgeAnim {
    enum : int32_t { kGrab = 65, kPullup = 66 };
};

struct EdgeCameraNote {
    enum : int32_t { kGrabStart = 6, kGrabEnd = 7, kPullupStart = 8, kPullupEnd = 9 };
};

/// Below this the hang's move and turn have nothing left to do (units, radians).
constexpr float kHangSettled = 1e-3f;

/// The grab's hold, waiting for the pull-up that follows it.
HeroCollisionHold s_handedOver;

/// The behaviour that replaced `leaving`, while the switch runs; null while the `Player` itself
/// goes, or when no behaviour follows.
const PlayerBehavior* GetFollower(const PlayerBehavior& leaving)
{
    // Called from destructors, so a follower is found only if the player's current behaviour has
    // already been switched; finding `leaving` itself still in place counts as no follower.
    const Player* player = GetPlayer();
    const PlayerBehavior* next = player ? player->GetCurrentBehavior() : nullptr;
    return next != &leaving ? next : nullptr;
}

/// Resumes a hold that its behaviour left held, as another behaviour replaces it.
void ResumeOnReplace(const PlayerBehavior& leaving, HeroCollisionHold& hold)
{
    // A follower exists only when GetPlayer() returned a player, so the dereference below needs no
    // null check of its own.
    if (hold.IsHeld() && GetFollower(leaving)) {
        hold.Resume(*GetPlayer());
    }
}

/// The animation state named by a member of the player's script; 0 for none.
int32_t FindScriptAnim(const Creature& hero, const ScriptMember<Symbol>& member)
{
    const Symbol name = GetScriptMember(&hero, member);
    return name ? FindAnimStateId(hero, name) : 0;
}

}  // namespace

// The collision hold.

void HeroCollisionHold::Suspend(Player& player)
{
    player.SuspendCollision();
    m_held = true;
}

void HeroCollisionHold::Resume(Player& player)
{
    // The flag is cleared as it is read, so LetGo, OnExit and the destructor can all ask for a
    // resume and the collision is rebuilt once. A hold that was handed over is no longer held, and
    // its old owner resumes nothing.
    if (std::exchange(m_held, false)) {
        player.ResumeCollision();
    }
}

// Edge grab.

PlayerEdgeGrabBehavior::~PlayerEdgeGrabBehavior()
{
    const PlayerBehavior* next = GetFollower(*this);
    // The follower is recognised by its factory. Only the pull-up inherits the suspended
    // collision; resuming it here would bring collision back while the hero is still below the
    // ledge top.
    if (m_collision.IsHeld() && next &&
        next->GetFactory() == GetPlayerBehaviorFactory(PlayerBehaviorKind::EdgePullup)) {
        m_collision.HandOver(s_handedOver);
        return;
    }
    ResumeOnReplace(*this, m_collision);
}

BehaviorFactory PlayerEdgeGrabBehavior::GetFactory() const
{
    return &MakePlayerBehavior<PlayerEdgeGrabBehavior>;
}

void PlayerEdgeGrabBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    PlayAnim(player, EdgeAnim::kGrab);
    m_hangTimeLeft = SecondsToMicroseconds(Tune(player, kTuneHangTimeBeforePullup));
    m_hangState = HangState::MovingIn;
    player.GetState().airborne = false;
    player.GetBodyMass()->velocity = g_vecZero;
    m_collision.Suspend(player);
    NotifyCamera(EdgeCameraNote::kGrabStart);
    player.GetRequests().edgeGrab = false;
}

void PlayerEdgeGrabBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    const float dt = time;
    AdvanceAnim(player, time, true);
    time = 0;
    // The wait also runs down during the move into the hang. With 0.5 s tuned and 0.2 s spent
    // moving in, a forward stick pulls up after another 0.3 s of hanging.
    m_hangTimeLeft -= SecondsToMicroseconds(dt);
    if (m_hangState == HangState::MovingIn) {
        MoveIntoHang(dt);
    } else {
        Hang();
    }
    player.GetState().positionCopy = GetCreature()->GetPosition();
}

void PlayerEdgeGrabBehavior::LetGo()
{
    Player& player = GetPlayer();
    player.GetState().edgeRegrabTimer = Tune(player, kTuneRegrabDelay);
    m_collision.Resume(player);
    Finish();
}

/// Holds the hero below the ledge top and brings it to its hanging distance from the wall, facing
/// it; drops it when the ledge has gone.
void PlayerEdgeGrabBehavior::MoveIntoHang(float dt)
{
    EdgeHit hit;
    if (!EdgeTest(&hit, 0)) {
        LetGo();
        return;
    }
    Player& player = GetPlayer();
    Creature& creature = *GetCreature();
    Vec4 position = creature.GetPosition();
    // The height is set outright on each call, while the distance to the wall is eased below. A
    // ledge at z 300 with a hang depth of 120 puts the hero at 180.
    position.z = hit.ledgePoint.z - Tune(player, kTuneHangDepth);
    player.GetBodyMass()->velocity.z = 0;

    const Vec4 fromWall = Horizontal(AsDirection(position - hit.wallPoint));
    const float distance = Length(fromWall);
    // A hero exactly on the wall point has no direction to divide out, so the wall's own normal
    // serves instead.
    const Vec4 away = distance > 0 ? fromWall / distance : Horizontal(AsDirection(hit.wallNormal));
    const float toGo = Tune(player, kTuneHangDistance) - distance;
    const float step = Tune(player, kTuneHangMoveSpeed) * dt;
    // The sign of toGo picks the direction and the step caps the amount, so the hero cannot
    // overshoot. With a hang distance of 40, a hero at 50 and a step of 3, toGo is -10 and the
    // hero moves 3 towards the wall.
    position += away * std::copysign(std::min(std::fabs(toGo), step), toGo);
    creature.SetPosition(position);

    // The wall's normal points at the hero, so half a turn is added to face the wall: a normal
    // along +x gives a heading along -x.
    const float facing =
        GameMath::WrapAnglePi(std::atan2(hit.wallNormal.y, hit.wallNormal.x) + kPi);
    const float turn = GameMath::WrapAnglePi(facing - creature.GetRotation().z);
    TurnYawTowards(creature, facing, Tune(player, kTuneHangTurnRate) * dt);
    // Both values were measured before this frame's step, so the hang begins on the frame after
    // the last correction, once the hero is found in place.
    if (std::fabs(toGo) < kHangSettled && std::fabs(turn) < kHangSettled) {
        m_hangState = HangState::Hanging;
    }
}

void PlayerEdgeGrabBehavior::Hang()
{
    Player& player = GetPlayer();
    // Duck is tested first, so pressing duck and jump together lets go.
    if (IsPlayerActionActive(PlayerInput::DuckButtonId)) {
        LetGo();
        return;
    }
    const PlayerMoveInput* stick = player.GetMoveInput();
    const bool stickForward = stick && stick->GetY() > 0;
    const bool ledgeCrowded = EdgeTest(nullptr, 1) && !EdgeTest(nullptr, 0);
    // Jump pulls up at once, a forward stick only after the wait has run out, and a ledge that
    // passes test 1 but fails test 0 forces it without any input. Only the request is raised here,
    // so the hang goes on until the behaviour is replaced.
    if (IsPlayerActionActive(PlayerInput::JumpButtonId) || (m_hangTimeLeft <= 0 && stickForward) ||
        ledgeCrowded) {
        player.GetRequests().edgePullup = true;
    }
}

void PlayerEdgeGrabBehavior::OnExit()
{
    NotifyCamera(EdgeCameraNote::kGrabEnd);
}

// Edge pull-up.

PlayerEdgePullupBehavior::~PlayerEdgePullupBehavior()
{
    ResumeOnReplace(*this, m_collision);
}

BehaviorFactory PlayerEdgePullupBehavior::GetFactory() const
{
    return &MakePlayerBehavior<PlayerEdgePullupBehavior>;
}

void PlayerEdgePullupBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    // Collision was suspended by the grab and is not suspended again here. If no grab left a hold,
    // m_collision stays unheld and the later resume does nothing.
    s_handedOver.HandOver(m_collision);
    PlayAnim(player, EdgeAnim::kPullup);
    PointMass& body = *player.GetBodyMass();
    body.velocity.x = 0;
    body.velocity.y = 0;
    NotifyCamera(EdgeCameraNote::kPullupStart);
    player.GetRequests().edgePullup = false;
}

void PlayerEdgePullupBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    Creature& creature = *GetCreature();
    const uint8_t status = AdvanceAnim(player, time, true);
    time = 0;
    if (HasAnimEnded(status)) {
        if (player.GetState().grounded) {
            const float yaw = creature.GetRotation().z;
            // The step goes forward along the heading and up by the same amount: yaw 0 adds (50,
            // 0, 50), a quarter turn adds (0, 50, 50). It comes before the resume, so collision
            // returns with the hero already at its new place.
            creature.SetPosition(creature.GetPosition() + Vec4(std::cos(yaw) * kLedgeStep,
                                                               std::sin(yaw) * kLedgeStep,
                                                               kLedgeStep, 0));
        }
        m_collision.Resume(player);
        Finish();
    }
    player.GetState().positionCopy = creature.GetPosition();
}

void PlayerEdgePullupBehavior::OnExit()
{
    NotifyCamera(EdgeCameraNote::kPullupEnd);
    GetPlayer().GetState().airborne = true;
}

// Align.

PlayerAlignBehavior::~PlayerAlignBehavior()
{
    ResumeOnReplace(*this, m_collision);
}

void PlayerAlignBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    PlayAnim(player, FindScriptAnim(*GetCreature(), PlayerScriptHandles::s_alignSetupAnim));
    player.GetState().jumpGraceTimer = player.GetAlignRemaining();
    m_moving = true;
    m_setupDone = false;
    m_collision.Suspend(player);
}

void PlayerAlignBehavior::UpdateBehavior(float& time)
{
    if (m_moving) {
        AlignMove(time);
        return;
    }
    if (HasAnimEnded(AdvanceAnim(GetPlayer(), time))) {
        Finish();
    }
}

/// Carries the hero along the block's velocity and yaw rate while the setup animation plays or
/// the block has time left, then puts it at the block's end and plays the final animation.
void PlayerAlignBehavior::AlignMove(float& time)
{
    Player& player = GetPlayer();
    MotionParams* block = player.GetAlignBlock();
    // The move below is scaled by the time that DrainMeter reports as used, not by the whole
    // frame. Without a block nothing moves, and the behaviour only waits for the current animation
    // to end.
    const float used = block ? DrainMeter(*block, time) : 0;
    if (HasAnimEnded(AdvanceAnim(player, time))) {
        m_setupDone = true;
    }
    if (!block) {
        m_moving = false;
        return;
    }
    if (!m_setupDone || block->remainingTime > 0) {
        Creature& creature = *GetCreature();
        creature.SetPosition(creature.GetPosition() + block->velocity * used);
        Vec4 rotation = creature.GetRotation();
        rotation.z += block->yawRate * used;
        creature.SetRotation(rotation);
        return;
    }
    EndAlignMove(*block);
}

void PlayerAlignBehavior::EndAlignMove(MotionParams& block)
{
    Player& player = GetPlayer();
    Creature& creature = *GetCreature();
    block.remainingTime = 0;
    m_moving = false;
    // Setting the end pose outright removes whatever error the frame-by-frame steps gathered.
    // Clearing m_moving sends later updates to the branch that waits for the final animation.
    creature.SetPosition(AsPoint(block.endPosition));
    Vec4 rotation = creature.GetRotation();
    rotation.z = block.endYaw + block.endRotation.z;
    creature.SetRotation(rotation);
    PlayAnim(player, block.finalAnimation ? FindAnimStateId(creature, block.finalAnimation) : 0);
    if (BaseRabbitScript* rabbit = BaseRabbitScript::Get()) {
        rabbit->EndAlignMove();
    }
}

void PlayerAlignBehavior::PostUpdate(float)
{
    RunGroundPostUpdate(GetPlayer());
}

void PlayerAlignBehavior::OnExit()
{
    Player& player = GetPlayer();
    Creature& creature = *GetCreature();
    // Runs on an interrupted align too, so the hero ends at the exit pose however far it had
    // walked. The world matrix is refreshed before the rabbit's script hears of the end.
    if (MotionParams* block = player.GetAlignBlock()) {
        creature.SetPosition(AsPoint(block->exitPosition));
        Vec4 rotation = creature.GetRotation();
        rotation.z = block->exitYaw;
        creature.SetRotation(rotation);
        block->remainingTime = 0;
    }
    creature.UpdateWorldMatrix();
    if (BaseRabbitScript* rabbit = BaseRabbitScript::Get()) {
        BaseRabbitScript::Send_onalignend(*rabbit);
    }
    Chain::ExitAlign();
    m_collision.Resume(player);
    player.GetSelector().SetAlignPlaying(false);
}

// Hop.

PlayerHopBehavior::~PlayerHopBehavior()
{
    ResumeOnReplace(*this, m_collision);
}

void PlayerHopBehavior::Init(const TuningData* birthValue)
{
    Bind(AsTransition(birthValue), kNoBlock, kNoBlock, kDefaultGravity);
    Player& player = GetPlayer();
    m_animEnded = false;
    PlayAnim(player, FindScriptAnim(*GetCreature(), PlayerScriptHandles::s_hopSetupAnim));
    player.GetState().jumpGraceTimer = player.GetAlignRemaining();
    Chain::EnterAlign();
    m_collision.Suspend(player);
}

void PlayerHopBehavior::UpdateBehavior(float& time)
{
    Player& player = GetPlayer();
    TransformBlend* blend = player.GetHopBlend();
    if (!blend || !blend->HasCreatures()) {
        // The creature hopped onto has gone: the hop has nowhere to land.
        player.SetHopBlend<TransformBlend>(nullptr);
        Finish();
        return;
    }
    blend->Update(time);
    if (HasAnimEnded(AdvanceAnim(player, time))) {
        // Latched, because the animation may end while the blend still has time left; the hop
        // finishes only when both are over, in either order.
        m_animEnded = true;
    }
    if (player.GetHopRemaining() == 0 && m_animEnded) {
        Finish();
    }
}

void PlayerHopBehavior::OnExit()
{
    Player& player = GetPlayer();
    Chain::ExitAlign();
    m_collision.Resume(player);
    player.GetSelector().SetHopPlaying(false);
}

}  // namespace game
