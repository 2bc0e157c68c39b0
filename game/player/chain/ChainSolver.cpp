/*
 * Moves the chain's links one step at a time and keeps them at their set distances. Integrate
 * turns each link's last displacement into a new one under gravity and damping; the walks then go
 * link by link from one end, measuring each link against the neighbour just settled, so the end
 * where a walk starts has the firmer hold. Colliding walks also probe some of the links against
 * the world, and the pull methods bring the hero at the far end after the chain. Everything works
 * on the shared ChainData, whose list starts with the link next to the player and ends with the
 * one next to the rabbit.
 */
#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "game/app/math/GameMath.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainData.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"

namespace game {
namespace {

using K = ChainConstants;

const CollisionOwner* OwnerOf(const Creature* creature)
{
    return creature ? creature->GetCollisionOwner() : nullptr;
}

/// How far a link may be from its anchor.
struct LinkRange {
    float low;
    float high;
};

/// The displacement from the anchor that the distance rule allows, in `d`, and its length in `L`.
/// False when the link already lies within the range.
bool MustMove(const Vec4& position, const Vec4& anchor, LinkRange range, Vec4& d, float& length)
{
    d = AsDirection(position - anchor);
    const float distance = Length(d);
    // On a false return `length` is not written and `d` holds the unscaled displacement.
    if (distance >= range.low && distance <= range.high) {
        return false;
    }
    // Goes to the nearer bound: with a range of 5 to 6, a link 9 away is drawn in to 6 and one 3
    // away is pushed out to 5.
    length = distance > range.high ? range.high : range.low;
    d = d * SafeDivide(length, distance);
    return true;
}

/// Which links of a colliding walk are probed: the first, and those that the phase comes round
/// to. The phase moves on with each link that had to move.
class ProbeSchedule {
public:
    // The phase is a copy, so advancing it during a walk leaves the chain's own phase alone. The
    // floor of 1 keeps the modulo in Advance valid.
    explicit ProbeSchedule(const ChainData& chain)
        : m_phase(chain.collisionPhase), m_ticks(std::max(chain.collisionTicks, 1))
    {
    }

    bool IsDue(bool first) const { return first || m_phase == 0; }
    // With 6 ticks and a starting phase of 4, the third link that moves is probed, then the ninth.
    void Advance() { m_phase = (m_phase + 1) % m_ticks; }

private:
    int32_t m_phase;
    int32_t m_ticks;
};

/// Places a link that must move in a colliding walk. `floor` is the lowest height that a grounded
/// link may take without a probe.
void PlaceColliding(ChainLink& link, const Vec4& anchor, Vec4 d, float length, bool probeDue,
                    float floor)
{
    ChainHit hit;
    if (probeDue) {
        if (Chain::ProbeSegment(anchor, d, hit)) {
            d = Chain::SlideAlongSurface(hit.point, hit.normal, anchor, length);
            // The link counts as having stood here already, so Integrate finds no speed left from
            // before the hit.
            link.m_previousPosition = anchor + d;
            // Walls and steep slopes deflect the link but leave no contact point; only floors can
            // ground it later in UpdateLinks.
            if (hit.normal.z > K::kFloorNormalZ) {
                link.m_contactPoint = hit.point + AsDirection(hit.normal) * K::kSurfaceOffset;
            }
        }
    } else {
        Vec4 candidate = anchor + d;
        // Without a probe, a grounded link relies on the last floor it met. Taking the contact's
        // height changes its distance from the anchor, and the contact point travels along with
        // the link.
        if (link.m_grounded && candidate.z < floor) {
            candidate.z = link.m_contactPoint.z;
            d = candidate - anchor;
            link.m_contactPoint = candidate;
        }
    }
    link.SetPosition(anchor + d);
}

}  // namespace

// Returns the displacement from the anchor to a point that lies kSurfaceOffset above the surface
// and `length` away from the anchor. With the anchor 5 above a floor and a length of 6, the lifted
// plane is 2 below the anchor, so the link goes 2 down and sqrt(36 - 4), about 5.66, along the
// floor.
Vec4 Chain::SlideAlongSurface(const Vec4& hitPoint, const Vec4& normal, const Vec4& anchor,
                              float length)
{
    const Vec4 n = AsDirection(normal);
    const Vec4 v = AsDirection(hitPoint + n * K::kSurfaceOffset - anchor);
    const Vec4 vn = n * Dot(v, n);
    const Vec4 along = v - vn;
    // When the anchor is straight above or below the target there is no sideways part to follow,
    // so a direction in the surface is built from the normal: (0, 0, 1) gives (1, 0, 0).
    const Vec4 t =
        VectorIsNearZero(along) ? Normalize(Cross(Vec4{n.y, n.z, n.x, 0}, n)) : Normalize(along);
    // The rabbit's link distance of 1 is shorter than the surface offset of 3, so the reach is
    // raised to 3. The result may then be longer than `length`.
    const float reach = std::max(length, K::kSurfaceOffset);
    // If the lifted plane is farther away than the reach, the root is held at 0 and the link takes
    // the shortest way to the plane.
    const float s = SafeSqrt(std::max(reach * reach - LengthSquared(vn), 0.0f));
    return vn + t * s;
}

// On true, `hit` holds the contact point and normal. On false it must not be read, since a failed
// second cast leaves the first cast's values in it.
bool Chain::ProbeSegment(const Vec4& anchor, const Vec4& displacement, ChainHit& hit)
{
    const ChainData& chain = GetChainData();
    const CollisionOwner* rabbit = OwnerOf(chain.RabbitEnd());
    const CollisionOwner* player = OwnerOf(chain.PlayerEnd());
    const auto cast = [&](const Vec4& from, const Vec4& along) {
        Vec4 stop = from + along;
        CollisionHit found;
        // A first hit on the player counts as no hit at all, even if something solid lies behind.
        if (!CollisionRayCast(from, stop, rabbit, &found, CollisionFlag::kAll, ProbeMode::kSolid) ||
            (player && found.owner == player)) {
            return false;
        }
        hit = {AsPoint(stop), found.normal};
        return true;
    };
    if (!cast(anchor, displacement)) {
        return false;
    }
    if (hit.point.x != anchor.x || hit.point.y != anchor.y || hit.point.z != anchor.z) {
        return true;
    }
    // The anchor lies in the geometry: try again from just off the surface.
    const Vec4 lift = AsDirection(hit.normal) * K::kSurfaceOffset;
    // Taking the lift off the displacement keeps the segment's far end where it was. There is no
    // third try.
    return cast(anchor + lift, displacement - lift);
}

void Chain::SolveFromPlayer(bool pullRabbit, bool collide)
{
    ChainData& chain = GetChainData();
    Creature* player = chain.PlayerEnd();
    if (!player) {
        return;
    }
    const LinkRange range{chain.params.minLinkLength, chain.params.maxLinkLength};
    ProbeSchedule schedule(chain);
    float floorLift = -kFloatMax;
    // The grounded test belongs to the hero, so his height counts only while he himself holds the
    // player's end. Otherwise the lowest float leaves the link's own contact height to decide.
    if (player == chain.playerCreature.Get() && GetChainPlayerLink().IsGrounded()) {
        floorLift = player->GetPosition().z;
    }
    Vec4 anchor = GetChainAttachPosition(*player);
    bool first = true;
    for (ChainLink* link : chain.links) {
        Vec4 d;
        float length = 0;
        if (MustMove(link->GetPosition(), anchor, range, d, length)) {
            if (!collide) {
                link->SetPosition(anchor + d);
            } else {
                const float floor = std::max(link->m_contactPoint.z, floorLift);
                PlaceColliding(*link, anchor, d, length, schedule.IsDue(first), floor);
                // Links already in range don't use up a tick, so the probes are spread over moving
                // links only.
                schedule.Advance();
            }
        }
        first = false;
        anchor = link->GetPosition();
    }
    // A rabbit that stands on the ground within reach of a slack chain is left where it is; in any
    // other case it is pulled to the last link.
    if (pullRabbit && chain.RabbitEnd() &&
        !(IsSlack() && !IsRabbitOutOfReach() && GetChainRabbitLink().IsOnGround())) {
        PullRabbit();
    }
}

namespace {

/// The walk from the rabbit's end toward the player's, colliding or not.
void WalkFromRabbit(ChainData& chain, bool collide)
{
    Creature* rabbit = chain.RabbitEnd();
    if (!rabbit || chain.links.IsEmpty()) {
        return;
    }
    const LinkRange linkRange{chain.params.minLinkLength, chain.params.maxLinkLength};
    // Low and high are equal, so the link next to the rabbit is set at exactly 1 unit from its
    // attach point. The other links may float between the minimum and maximum.
    const LinkRange lastRange{K::kRabbitLinkDistance, K::kRabbitLinkDistance};
    ProbeSchedule schedule(chain);
    Vec4 anchor = GetChainAttachPosition(*rabbit);
    bool first = true;
    // Counts down without letting the unsigned index pass zero: 14 links are visited as 13 to 0,
    // and each settled link anchors the one nearer the player.
    for (uint32_t i = chain.links.GetCount(); i-- > 0;) {
        ChainLink& link = *chain.links[i];
        Vec4 d;
        float length = 0;
        if (MustMove(link.GetPosition(), anchor, first ? lastRange : linkRange, d, length)) {
            if (!collide) {
                link.SetPosition(anchor + d);
            } else {
                PlaceColliding(link, anchor, d, length, schedule.IsDue(first),
                               link.m_contactPoint.z);
                schedule.Advance();
            }
        }
        first = false;
        anchor = link.GetPosition();
    }
}

}  // namespace

// The player is pulled only after the walk, because PullPlayer measures from where the walk has
// put the first link.
void Chain::SolveFromRabbit(bool pullPlayer)
{
    ChainData& chain = GetChainData();
    WalkFromRabbit(chain, true);
    if (pullPlayer) {
        PullPlayer();
    }
}

void Chain::RelaxFromRabbit()
{
    WalkFromRabbit(GetChainData(), false);
}

// Moves the rabbit so that its attach point, not its origin, lies 1 unit from the last link, along
// the line they already form. Within one percent of that distance nothing changes, which avoids
// endless tiny corrections.
void Chain::PullRabbit()
{
    ChainData& chain = GetChainData();
    Creature* rabbit = chain.RabbitEnd();
    if (!rabbit || chain.links.IsEmpty()) {
        return;
    }
    const Vec4 last = chain.links.Back()->GetPosition();
    const Vec4 bone = GetChainAttachPosition(*rabbit);
    const Vec4 d = AsDirection(bone - last);
    const float distance = Length(d);
    if (std::fabs(distance - K::kRabbitLinkDistance) <= 0.01f * K::kRabbitLinkDistance) {
        return;
    }
    const Vec4 direction = d * SafeDivide(K::kRabbitLinkDistance, distance);
    const Vec4 offset = AsDirection(bone - rabbit->GetPosition());
    Vec4 position = last + direction - offset;

    ChainData::Motion& motion = chain.motion;
    // The chain may not drag a standing rabbit down. The height it was held at is remembered, and
    // the first pull in the air goes only halfway: held at 100 with a target of 60, it goes to 80.
    if (GetChainRabbitLink().IsOnGround()) {
        if (position.z < rabbit->GetPosition().z) {
            position.z = rabbit->GetPosition().z;
            motion.rabbitHeldZ = position.z;
            motion.hasRabbitHeldZ = true;
        }
    } else if (motion.hasRabbitHeldZ) {
        position.z = (position.z + motion.rabbitHeldZ) / 2;
        motion.hasRabbitHeldZ = false;
    }
    rabbit->SetPosition(position);
    rabbit->UpdateWorldMatrix();

    const Vec4 v = last - (position + offset);
    const float levelSquared = v.x * v.x + v.y * v.y;
    // The joint is 1 unit long, so a level part near 1 means that it is almost horizontal. On a
    // steeper joint the rabbit keeps its rotation.
    if (levelSquared > 0.99f && levelSquared < 1.01f) {
        // In a glide the rabbit faces the link; otherwise it is turned a quarter from it, so (1,
        // 0) gives (0, -1).
        const Vec4 facing =
            chain.state == ChainState::Glide ? Vec4{v.x, v.y, 0, 0} : Vec4{v.y, -v.x, 0, 0};
        rabbit->SetRotation(EulerFromDirection(facing, kAxisZ));
    }
}

// Counterpart of PullRabbit for the player's end: his attach point goes to the maximum link length
// from the first link, sliding along whatever the probe meets, and he is then lowered by one more
// link length.
void Chain::PullPlayer()
{
    ChainData& chain = GetChainData();
    Creature* player = chain.PlayerEnd();
    if (!player || chain.links.IsEmpty()) {
        return;
    }
    const float maxLength = chain.params.maxLinkLength;
    const Vec4 first = chain.links.Front()->GetPosition();
    const Vec4 bone = GetChainAttachPosition(*player);
    Vec4 d = AsDirection(bone - first);
    const float distance = Length(d);
    if (std::fabs(distance - maxLength) <= 0.01f * maxLength) {
        return;
    }
    d = d * SafeDivide(maxLength, distance);
    ChainHit hit;
    if (ProbeSegment(first, d, hit)) {
        d = SlideAlongSurface(hit.point, hit.normal, first, maxLength);
    }
    const Vec4 offset = AsDirection(bone - player->GetPosition());
    Vec4 position = first + d - offset + Vec4{0, 0, -maxLength, 0};

    const Vec4 old = player->GetPosition();
    switch (chain.state) {
    case ChainState::HeliumBunny:
    case ChainState::AttachedBunnyStationary:
    case ChainState::AttachedBunnyDorsk:
        // In these states the chain may lift the player or carry him sideways, but never lower
        // him.
        position.z = std::max(position.z, old.z);
        break;
    case ChainState::NitroDrag: {
        constexpr float kLookAbove = 40.0f;
        constexpr float kLookBelow = 41.0f;
        constexpr float kStandHeight = 1.0f;
        // The ray runs from 40 above the new position to 1 below it. For a position at height 100
        // it covers 140 down to 99, and ground found at 110 puts the player at 111. A hit on the
        // rabbit is no ground.
        Vec4 stop = position + Vec4{0, 0, kLookAbove - kLookBelow, 0};
        CollisionHit found;
        const Vec4 from = position + Vec4{0, 0, kLookAbove, 0};
        if (CollisionRayCast(from, stop, OwnerOf(player), &found, CollisionFlag::kAll,
                             ProbeMode::kSolid) &&
            found.owner != OwnerOf(chain.RabbitEnd())) {
            position.z = stop.z + kStandHeight;
        }
        break;
    }
    default:
        break;
    }
    player->SetPosition(position);
    player->UpdateWorldMatrix();
}

// Speed is not stored but follows from the current and previous positions, so what a walk moved
// since the last step carries over as motion. All amounts are per step, which is why the limits
// are multiplied by dt and gravity by its square.
void Chain::Integrate(float dt)
{
    ChainData& chain = GetChainData();
    int32_t grounded = -1;
    for (const ChainLink* link : chain.links) {
        if (link->m_grounded) {
            grounded = std::max(grounded, link->GetIndex());
        }
    }
    const float k = K::kGravity * dt * dt;
    // At 60 steps a second about 0.917 of the motion is kept. Steps of 0.2 seconds or more keep
    // none, rather than turning it round.
    const float keep = 1 - std::min(K::kDamping * dt, 1.0f);
    const bool rabbitAirborne = !GetChainRabbitLink().IsOnGround();
    const ChainLink* groundedLink = nullptr;
    for (const ChainLink* link : chain.links) {
        if (link->GetIndex() == grounded) {
            groundedLink = link;
        }
    }
    for (ChainLink* link : chain.links) {
        const Vec4 position = link->GetPosition();
        Vec4 v = AsDirection(position - link->m_previousPosition) * keep;
        if (link->m_grounded) {
            v.x = v.y = 0;
        }
        Vec4 direction = -kAxisZ;
        // While the rabbit is in the air, links on the player's side of the last grounded link are
        // drawn toward that link instead of straight down.
        if (rabbitAirborne && groundedLink && grounded > link->GetIndex()) {
            direction = Normalize(groundedLink->GetPosition() - position);
        }
        v += direction * k;
        if (link->m_grounded) {
            v.z = std::max(v.z, 0.0f);
        }
        v.z = ClampFloat(v.z, -K::kMaxFallSpeed * dt, K::kMaxRiseSpeed * dt);
        const float limit = K::kMaxHorizontalSpeed * dt;
        const float horizontalSquared = v.x * v.x + v.y * v.y;
        if (horizontalSquared > limit * limit) {
            // Both parts shrink by the same factor, so the limit slows the link without changing
            // its heading.
            const float scale = limit / std::sqrt(horizontalSquared);
            v.x *= scale;
            v.y *= scale;
        }
        link->m_previousPosition = position;
        link->SetPosition(position + v);
    }
}

// Turns each link toward its neighbour on the player's side. It needs the final positions, so it
// has to follow all passes that move links.
void Chain::OrientLinks()
{
    ChainData& chain = GetChainData();
    const Creature* player = chain.PlayerEnd();
    if (!player) {
        return;
    }
    Vec4 anchor = GetChainAttachPosition(*player);
    for (ChainLink* link : chain.links) {
        Creature& creature = *link->GetCreature();
        const Vec4 position = creature.GetPosition();
        creature.SetRotation(EulerFromDirection(Normalize(anchor - position), kAxisZ));
        anchor = position;
    }
}

void Chain::UpdateLinks(ChainLink& link)
{
    const ChainData& chain = GetChainData();
    Creature& creature = *link.GetCreature();
    const Vec4 position = creature.GetPosition();
    const float reach = chain.params.maxLinkLength;
    // A recorded contact keeps the link grounded only while the link stays within one maximum link
    // length of it, 6 units by default.
    link.m_grounded = DistanceSquared(link.m_contactPoint, position) <= reach * reach;
    link.m_positionHistory.Advance(chain.lastDt, position);
    // The history has just taken in the solved position, so a slow hero's free chain shows the
    // average of recent positions and stops trembling.
    if (chain.state == ChainState::Free && GetHeroSpeed() < K::kIdleSpeed) {
        creature.SetPosition(link.m_positionHistory.GetAverage());
    }
    creature.UpdateWorldMatrix();
    constexpr float kTeleportSquared = K::kTeleportDistance * K::kTeleportDistance;
    if (DistanceSquared(creature.GetPreviousPosition(), creature.GetPosition()) >
        kTeleportSquared) {
        // After a jump of more than 72 units the previous position is brought up to the new one,
        // so the jump isn't taken for movement.
        creature.StorePreviousPosition();
    }
}

}  // namespace game
