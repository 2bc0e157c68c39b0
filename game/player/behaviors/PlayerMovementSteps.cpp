// The movement steps that the hero's behaviours share: steering, turning, slopes, soft ground,
// landing blocks, the edge test and the air control.

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "game/app/math/CreatureQueries.h"
#include "game/app/math/GameMath.h"
#include "game/creatures/level/Surfaces.h"
#include "game/creatures/targets/PlayerBehaviorEvent.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerMoveInput.h"
#include "game/player/behaviors/EdgeHit.h"
#include "game/player/behaviors/HeroAnimStates.h"
#include "game/player/behaviors/PlayerMoveBehavior.h"
#include "game/player/motion/NamedMember.h"
#include "game/player/motion/PlayerAnimRequester.h"
#include "scene/script/BaseCreatureScript.h"

#include <cmath>

namespace game {

namespace {

// Tune data read here.
constexpr uint32_t kTuneEdgeReach = 0x3f8;
constexpr uint32_t kTuneEdgeHeight = 0x3fc;
constexpr uint32_t kTuneEdgeWallAngle = 0x400;
constexpr uint32_t kTuneEdgeLedgeAngle = 0x404;
constexpr uint32_t kTuneEdgeLedgeDepth = 0x408;
constexpr uint32_t kTuneEdgeClearance = 0x40c;
constexpr uint32_t kTuneEdgeHangRoom = 0x42c;
constexpr uint32_t kTuneRedirectLimit = 0x8a4;
constexpr uint32_t kTuneUnboundAcceleration = 0x8cc;

/// The landing blocks, by the landing animation and the script's physics set.
struct LandingBlocks {
    uint32_t motion;
    uint32_t anim;
};
// The index into both arrays is 1 when the script's physics set is 1, and 0 for any other value.
struct LandingTable {
    LandingBlocks land[2];  ///< After the landing animation: the other physics set, then set 1.
    LandingBlocks roll[2];  ///< After the rolling, ducking and skidding landings.
};
constexpr LandingTable kRunLanding = {{{0xfc, 0x124}, {0x134, 0x15c}},
                                      {{0x25c, 0x284}, {0x294, 0x2bc}}};
constexpr LandingTable kDuckLanding = {{{0x8c, 0xb4}, {0xc4, 0xec}},
                                       {{0x1ec, 0x214}, {0x224, 0x24c}}};

/// The soft-ground probe looks down from this height above the hero.
constexpr float kSoftGroundHeight = 144;
constexpr float kMinSteeringLength = 0.1f;

const NamedMember<int32_t> s_physicsToUse("m_physicstouse", ScriptTypeKind::Int);

// Starts from the x axis and applies the yaw alone, so the result is level even when the creature
// is tilted.
Vec4 Heading(const Creature& creature)
{
    Vec4 heading = kAxisX;
    VectorRotateZ(heading, creature.GetRotation().z);
    return heading;
}

/// A ray against solid geometry that ignores the hero; `end` moves to the hit.
bool Ray(const Creature& creature, const Vec4& start, Vec4& end, CollisionHit* hit = nullptr)
{
    // Stands in for the caller's hit record, so callers that need just the yes or no can leave
    // `hit` out.
    CollisionHit ignored;
    return CollisionRayCast(start, end, creature.GetCollisionOwner(), hit ? hit : &ignored,
                            CollisionFlag::kSolid, ProbeMode::kSolid);
}

// The hard landing is not among these, so SelectLandingMotion returns false for it.
bool IsLandingAnimation(int32_t state)
{
    return state == HeroAnim::kLand || state == HeroAnim::kLandRolling ||
           state == HeroAnim::kLandDuck || state == HeroAnim::kLandSkid;
}

}  // namespace

// Returns the force for the caller to add to the acceleration, and records it in
// `moveAccumulator`, which VelocityRedirect reads later. The early returns that give zero leave
// `moveAccumulator` as it was; only the one for no direction at all sets `brake`.
Vec4 PlayerBehavior::SteeringForce()
{
    Player& player = GetPlayer();
    PlayerState& state = player.GetState();
    const Vec4 direction = player.GetMoveDirection();
    if (VectorIsNearZero(direction)) {
        state.brake = true;
        return g_vecZero;
    }
    const PlayerMotionBlock* block = player.GetMotionBlock();
    const float acceleration =
        block ? block->acceleration : player.GetTune().GetFloat(kTuneUnboundAcceleration);
    // Climbing takes the full acceleration along the direction, vertical part included, so it must
    // come before the horizontal length test, which would reject a straight climb. Stick length
    // and floor slope play no part here.
    if (player.IsInBehavior(PlayerBehaviorKind::Climb)) {
        state.moveAccumulator = AsDirection(direction) * acceleration;
        return state.moveAccumulator;
    }
    if (Length(Horizontal(direction)) <= kMinSteeringLength) {
        return g_vecZero;
    }
    const PlayerMoveInput* stick = player.GetMoveInput();
    const float stickLength = stick ? std::hypot(stick->GetX(), stick->GetY()) : 0;
    // The force is built along x and scaled by how far the stick is pushed: a stick at (0.3, 0.4)
    // has length 0.5 and gives half the acceleration. Without a stick the force is zero.
    Vec4 force{stickLength * acceleration, 0, 0, 0};
    const Vec4& floor = state.floorNormal;
    if (!VectorIsNearZero(floor)) {
        // The angle is the floor's steepness: a normal of (0, 0.6, 0.8) gives atan2(0.6, 0.8),
        // about 37 degrees. This tilt has to precede the yaw below, while the force still lies
        // along x.
        VectorRotateY(force, std::atan2(Length(Horizontal(floor)), floor.z));
    }
    VectorRotateZ(force, std::atan2(direction.y, direction.x));
    state.moveAccumulator = force;
    return force;
}

void PlayerBehavior::TurnTowardsMove(float dt)
{
    Player& player = GetPlayer();
    const Vec4 direction = player.GetMoveDirection();
    const PlayerAnimBlock* block = player.GetAnimBlock();
    if (VectorIsNearZero(direction) || player.IsInBehavior(PlayerBehaviorKind::Climb) || !block) {
        return;
    }
    // The turn rate depends on horizontal speed and is clamped at both ends of the block's speed
    // range. It is in degrees per unit of `dt`: a rate of 360 with a `dt` of 1/60 allows at most 6
    // degrees in this step.
    const float speed = Length(Horizontal(player.GetBodyMass()->velocity));
    const float rate = MapRangeClamped(speed, block->speedLow, block->speedHigh, block->turnRateLow,
                                       block->turnRateHigh);
    TurnYawTowards(*GetCreature(), std::atan2(direction.y, direction.x),
                   DegreesToRadians(rate) * dt);
}

// Returns the horizontal slide push, enlarged by whatever acceleration already points uphill. With
// a push of 5 and an acceleration of -3 along the downhill direction the result is 8, so adding it
// leaves a net 5 downhill. Acceleration must therefore be gathered before this is called.
Vec4 PlayerBehavior::SlopePush()
{
    const Player& player = GetPlayer();
    const Vec4 push = WithZ(AsDirection(player.GetState().slidePush), 0);
    if (VectorIsNearZero(push)) {
        return g_vecZero;
    }
    const Vec4 downhill = Normalize(push);
    const float along = Dot(Horizontal(player.GetBodyMass()->acceleration), downhill);
    return along < 0 ? push - downhill * along : push;
}

// Bends the horizontal velocity toward the steering direction without aiming for a different
// speed. It relies on SteeringForce having stored `moveAccumulator`, and works only on the ground
// or in a glide.
void PlayerBehavior::VelocityRedirect()
{
    Player& player = GetPlayer();
    PointMass& body = *player.GetBodyMass();
    const PlayerState& state = player.GetState();
    if (!state.grounded && !player.IsInBehavior(PlayerBehaviorKind::Glide)) {
        return;
    }
    const Vec4 velocity = Horizontal(body.velocity);
    const float speed = Length(velocity);
    const float limit = player.GetTune().GetFloat(kTuneRedirectLimit);
    if (speed <= 1 || LengthSquared(state.moveAccumulator) <= 1) {
        return;
    }
    // This is the difference between the wanted and the present velocity. Moving at 100 along x
    // while steering along y gives (-100, 100), about 141 long; a limit of 50 shortens it to about
    // (-35, 35). A limit of 0 turns redirection off rather than leaving it unclamped.
    Vec4 turn = Normalize(Horizontal(state.moveAccumulator)) * speed - velocity;
    if (LengthSquared(turn) > 1 && limit != 0) {
        turn = ClampLength(turn, limit);
        body.acceleration += turn;
    }
}

void PlayerBehavior::SoftTerrainCheck()
{
    Player& player = GetPlayer();
    const SurfaceUnderCreature under = GetSurfaceUnderCreature(GetCreature(), kSoftGroundHeight);
    player.GetState().inSoftTerrain = under.distance > 0;
    // The sound type changes only when soft ground is found; otherwise the earlier one stays.
    if (under.distance > 0) {
        player.SetSurfaceSoundType(under.name);
    }
}

// Returns true only when it has bound landing blocks, which needs the run or duck behaviour, an
// animation requester and a landing animation still playing.
bool PlayerBehavior::SelectLandingMotion()
{
    Player& player = GetPlayer();
    const LandingTable* table = player.IsInBehavior(PlayerBehaviorKind::Run)    ? &kRunLanding
                                : player.IsInBehavior(PlayerBehaviorKind::Duck) ? &kDuckLanding
                                                                                : nullptr;
    const PlayerAnimRequester* animation = player.GetAnimRequester();
    if (!table || !animation || !IsLandingAnimation(animation->GetCurrentState())) {
        return false;
    }
    // A script without the member falls back to 0. Running with a rolling landing and set 1, for
    // example, binds 0x294 and 0x2bc.
    const int set = s_physicsToUse.Get(GetPlayerScript(), 0) == 1 ? 1 : 0;
    const LandingBlocks& blocks =
        animation->GetCurrentState() == HeroAnim::kLand ? table->land[set] : table->roll[set];
    BindBlocks(blocks.motion, blocks.anim);
    return true;
}

// Looks for a ledge in front of the hero with a chain of rays, each starting from the result of
// earlier ones, and gives up at the first that fails. A rising hero never passes; a vertical speed
// of exactly 0 does.
bool PlayerBehavior::EdgeTest(EdgeHit* hit, int mode)
{
    const Player& player = GetPlayer();
    const Creature& creature = *GetCreature();
    const PlayerTune& tune = player.GetTune();
    if (player.GetBodyMass()->velocity.z > 0) {
        return false;
    }
    const Vec4 heading = Heading(creature);
    const Vec4 clearance{0, 0, tune.GetFloat(kTuneEdgeClearance), 0};

    // A wall ahead that can be grabbed, facing the hero.
    const Vec4 start = creature.GetPosition() + Vec4(0, 0, tune.GetFloat(kTuneEdgeHeight), 0);
    // Ray moves `wall` to the point of contact, and the ledge position below is measured from
    // there.
    Vec4 wall = start + heading * tune.GetFloat(kTuneEdgeReach);
    CollisionHit wallHit;
    if (!Ray(creature, start, wall, &wallHit) || !IsTouchingEdgeGrabSurface(wallHit)) {
        return false;
    }
    const Vec4 wallNormal = AsDirection(wallHit.normal);
    // Heading straight at the wall gives -1. The tune angle goes to the cosine as radians: at 0.5
    // the value must be below about -0.88 to pass.
    const float facing = Dot(heading, wallNormal);
    if (facing >= -std::cos(tune.GetFloat(kTuneEdgeWallAngle))) {
        return false;
    }
    // No wall above the ledge.
    Vec4 above = start + clearance + heading * tune.GetFloat(kTuneEdgeReach);
    if (Ray(creature, start + clearance, above)) {
        return false;
    }
    // A ledge top that can be grabbed, level enough.
    const Vec4 ledge = wall + heading * tune.GetFloat(kTuneEdgeLedgeDepth);
    // The ray drops from the clearance height down to `ledge`, which lies a little past the wall's
    // face. As the heading is level, a top is found only between the edge height and the edge
    // height plus the clearance above the hero's position.
    Vec4 top = ledge;
    CollisionHit topHit;
    if (!Ray(creature, ledge + clearance, top, &topHit) || !IsTouchingEdgeGrabSurface(topHit) ||
        topHit.normal.z <= std::cos(tune.GetFloat(kTuneEdgeLedgeAngle))) {
        return false;
    }
    // Room to hang below the ledge.
    if (mode == 0) {
        // Only mode 0 makes this test, at the hero's own x and y but at the ledge's height;
        // RequestEdgeGrab passes 1 and skips it.
        const Vec4 hang = WithZ(creature.GetPosition(), ledge.z);
        Vec4 hangEnd = hang - Vec4(0, 0, tune.GetFloat(kTuneEdgeHangRoom), 0);
        if (Ray(creature, hang, hangEnd)) {
            return false;
        }
    }
    // Room above the ledge.
    Vec4 headroom = ledge + clearance;
    if (Ray(creature, ledge, headroom)) {
        return false;
    }
    // Written only after every test has passed, so a failed call leaves the caller's record
    // untouched. Null is allowed when only the answer matters.
    if (hit) {
        *hit = {wall, wallNormal, top, AsDirection(topHit.normal), facing};
    }
    return true;
}

void PlayerBehavior::RequestEdgeGrab()
{
    Player& player = GetPlayer();
    const int32_t current = GetCurrentAnim(player);
    const bool landing = current == HeroAnim::kLand || current == HeroAnim::kLandRolling ||
                         current == HeroAnim::kLandHard;
    // The cheap conditions come first so that the rays are cast only for a falling hero whose
    // regrab timer has run out. The request is only ever raised here, not lowered.
    if (player.GetState().edgeRegrabTimer == 0 && player.GetBodyMass()->velocity.z < 0 &&
        !landing && EdgeTest(nullptr, 1)) {
        player.GetRequests().edgeGrab = true;
    }
}

void PlayerBehavior::StartJumpAnim(int32_t state)
{
    ZeroTilt(*GetCreature());
    PlayAnim(GetPlayer(), state);
    BroadcastBehaviorCode(HeroBehaviorCode::kLeftGround);
}

// One step of steering in the air. Turning must come before AdvanceAnim, which takes `dt` by
// reference and may reduce it, to 0 when there is no requester. Gravity is chosen anew on each
// call, so releasing the jump button takes effect at the next step.
void PlayerBehavior::AirControl(float& dt, float gravity, float heldGravity)
{
    Player& player = GetPlayer();
    player.GetBodyMass()->acceleration += SteeringForce();
    TurnTowardsMove(dt);
    SoftTerrainCheck();
    player.SetGravity(IsPlayerActionHeld(PlayerInput::JumpButtonId) ? heldGravity : gravity);
    AdvanceAnim(player, dt);
    RequestEdgeGrab();
}

void ZeroTilt(Creature& creature)
{
    const Vec4 rotation = creature.GetRotation();
    creature.SetRotation({0, 0, rotation.z, rotation.w});
}

void TurnYawTowards(Creature& creature, float target, float maxStep)
{
    Vec4 rotation = creature.GetRotation();
    // Wrapping picks the short way round: from 3.0 to -3.0 the raw difference is -6, which becomes
    // about 0.28. With a step of 0.1 the yaw goes to 3.1, and with 0.3 it lands exactly on the
    // target.
    const float turn = GameMath::WrapAnglePi(target - rotation.z);
    rotation.z = std::fabs(turn) <= maxStep ? target : rotation.z + std::copysign(maxStep, turn);
    creature.SetRotation(rotation);
}

uint8_t PlayAnim(Player& player, int32_t state, bool once)
{
    PlayerAnimRequester* animation = player.GetAnimRequester();
    return animation ? animation->Play(state, false, once) : 0;
}

uint8_t AdvanceAnim(Player& player, float& time, bool rootMotion)
{
    PlayerAnimRequester* animation = player.GetAnimRequester();
    if (!animation) {
        time = 0;
        return 0;
    }
    return animation->Advance(time, rootMotion);
}

bool HasAnimEnded(uint8_t status)
{
    return PlayerAnimRequester::HasEnded(status);
}

int32_t GetCurrentAnim(const Player& player)
{
    const PlayerAnimRequester* animation = player.GetAnimRequester();
    // No state in HeroAnim is 0, so comparing the fallback with any of them fails.
    return animation ? animation->GetCurrentState() : 0;
}

void BroadcastBehaviorCode(int32_t code)
{
    // With no registry the code is simply dropped, and the check keeps Get from being called then.
    if (PlayerBehaviorEventRegistry::Exists()) {
        PlayerBehaviorEventRegistry::Get().Broadcast(code);
    }
}

}  // namespace game
