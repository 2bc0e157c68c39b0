/*
 * Chooses a horizontal destination for the rabbit and pushes its body mass toward it. `Update`
 * stores the destination and `Steer` reads it, so `Update` has to run first in a tick. While
 * wandering, the goal circles the hero; otherwise the sub-mode derives it from the target, the
 * hero or the rabbit's own anchor. Without a partner, the hero counts as standing at the origin
 * with yaw 0.
 */
#include "game/player/rabbit/RabbitOrbitHelper.h"

#include "core/math/Angle.h"
#include "core/math/Random.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {
namespace {

/// Into (-pi, pi].
float WrapAngle(float angle)
{
    while (angle > kPi) {
        angle -= kTwoPi;
    }
    while (angle <= -kPi) {
        angle += kTwoPi;
    }
    return angle;
}

Vec4 Turned(float distance, float yaw)
{
    Vec4 offset{distance, 0, 0, 0};
    VectorRotateZ(offset, yaw);
    return offset;
}

}  // namespace

RabbitOrbitHelper::RabbitOrbitHelper(Creature& rabbit, Creature& partner, const Tuning& tuning)
    : m_rabbit(&rabbit),
      m_partner(&partner),
      m_target(&partner),
      m_randomDestTime(tuning.randomDestTime),
      m_randomDestDist(tuning.randomDestDist),
      m_randomAccelMult(tuning.randomAccelMult),
      m_targetAccelMult(tuning.targetAccelMult)
{
}

void RabbitOrbitHelper::SetTarget(Creature* target, int32_t subMode)
{
    m_target = WeakPtr<Creature>(target);
    m_subMode = subMode;
    m_mode = Mode::Target;
}

Creature* RabbitOrbitHelper::GetTarget() const
{
    Creature* target = m_target.Get();
    return target ? target : m_partner.Get();
}

Vec4 RabbitOrbitHelper::GetHeroPosition() const
{
    const Creature* partner = m_partner.Get();
    return partner ? partner->GetPosition() : kOrigin;
}

float RabbitOrbitHelper::GetHeroYaw() const
{
    const Creature* partner = m_partner.Get();
    return partner ? partner->GetRotation().z : 0;
}

float RabbitOrbitHelper::GetHeroSpeed() const
{
    const Player* player = GetPlayer();
    const PointMass* body = player ? player->GetBodyMass() : nullptr;
    return body ? Length(Horizontal(body->velocity)) : 0;
}

bool RabbitOrbitHelper::HasArrived(const Vec4& anchor) const
{
    return LengthSquared(Horizontal(m_destination - anchor)) < Square(kArrivedDistance);
}

void RabbitOrbitHelper::Update(float dt, const Vec4& anchor, float standDistance, float standAngle)
{
    const Vec4 hero = GetHeroPosition();
    if (m_mode == Mode::Wander) {
        m_wanderTimer += dt;
        if (m_wanderTimer > m_randomDestTime || HasArrived(anchor)) {
            m_wanderTimer = 0;
            // Adds at least a quarter turn when the random unit is not negative, so the new place
            // is well away from the last one. From angle 0 and a unit of 0.5, the step is pi/2 +
            // pi/2 = pi, the hero's opposite side.
            m_wanderAngle = WrapAngle(m_wanderAngle + kHalfPi + g_random.NextUnit() * kPi);
        }
        m_destination = AsPoint(hero + Turned(m_randomDestDist, m_wanderAngle + GetHeroYaw()));
        return;
    }
    const Creature* target = GetTarget();
    switch (static_cast<SubMode>(m_subMode)) {
    case SubMode::StandBeside:
        // A target that has gone resolves to the partner, so this case then falls back to the
        // place beside the hero.
        if (target && !TargetIsPartner()) {
            m_destination = target->GetPosition();
        } else {
            m_destination = AsPoint(hero + Turned(static_cast<float>(m_side) * standDistance,
                                                  GetHeroYaw() + standAngle));
        }
        break;
    case SubMode::AwayFromHero: {
        const Vec4 toward = TargetIsPartner() || !target ? anchor : target->GetPosition();
        m_destination = AsPoint(hero + Normalize(Horizontal(toward - hero)) * kAwayDistance);
        break;
    }
    case SubMode::Stay:
    default:
        m_destination = AsPoint(anchor);
        break;
    }
}

void RabbitOrbitHelper::Steer(PointMass& body, const Vec4& anchor, float heroAccel)
{
    Creature* rabbit = m_rabbit.Get();
    const Vec4 d = Horizontal(m_destination - anchor);
    const bool arrived = HasArrived(anchor);
    float angle = 0;
    if (!VectorIsNearZero(body.velocity) && !arrived) {
        angle = AngleBetweenVectors(d, body.velocity);
    }
    // Horizontal speed that points away from the destination is shed: at a right angle half of it
    // stays, in the opposite direction none. The vertical part is kept, so steering does not
    // disturb a fall.
    const float keep = 1 - angle / kPi;
    body.velocity = {body.velocity.x * keep, body.velocity.y * keep, body.velocity.z, 0};

    const float base = heroAccel * (GetHeroSpeed() / kHeroReferenceSpeed);
    const float factor = m_mode == Mode::Target ? m_targetAccelMult : m_randomAccelMult;
    const float full = base + heroAccel * factor;
    const float distance = Length(d);
    float accel = full;
    if (arrived) {
        accel = 0;
    } else if (distance < kEaseDistance) {
        // With `heroAccel` 1000, hero speed 150 and factor 0.5, base is 500 and full is 1000. At
        // distance 25 the push is 500 + 0.5 * 500 = 750.
        accel = base + (distance / kEaseDistance) * (full - base);
    }
    body.acceleration += Normalize(d) * accel;

    if (!rabbit) {
        return;
    }
    Vec4 rotation = rabbit->GetRotation();
    if (m_mode == Mode::Target && static_cast<SubMode>(m_subMode) == SubMode::StandBeside &&
        TargetIsPartner()) {
        rotation.z = GetHeroYaw();
    } else if (!arrived) {
        // Once arrived, the old yaw stays, because the short remaining vector would make the
        // rabbit spin.
        rotation.z = std::atan2(d.y, d.x);
    }
    rabbit->SetRotation(rotation);
}

}  // namespace game
