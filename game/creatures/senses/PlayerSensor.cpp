/*
 * Runs a repeating task that compares the hero with the creature whose script owns the sensor, and
 * sends that script an event when the hero enters or leaves a range, or comes into or out of
 * sight. Scripts turn on the range, view and cone tests through the bound natives, which also
 * start the task. An update runs the tests that are on, and these choose the wait before the next
 * one. Two flags remember the last answers, so that only changes are sent.
 */
#include "game/creatures/senses/PlayerSensor.h"

#include "collision/CollisionQueries.h"
#include "core/tasks/TimeGroup.h"
#include "game/creatures/OwnerScripts.h"
#include "scene/CreatureManager.h"
#include "scene/script/CreatureScript.h"

namespace game {
namespace {

/// Within this of the cone's origin the hero counts as inside, whatever the direction.
constexpr float kConeNearDistance = 1.0f;

Creature* GetHero()
{
    const std::span<Creature* const> players = CreatureManager::Get().GetPlayers();
    return players.empty() ? nullptr : players.front();
}

void Native_setconeloscallback(PlayerSensor& sensor, const Vec4& origin, const Vec4& target,
                               float range, float halfAngleDegrees, bool rayTest)
{
    // SetCone takes radians, unlike SetView, which converts degrees itself. The angle is already a
    // half angle, so it is not halved here.
    sensor.SetCone(origin, target, range, DegreesToRadians(halfAngleDegrees), rayTest);
}

}  // namespace

PlayerSensor::PlayerSensor() : m_owner(GetConstructingCreatureScript()) {}

void PlayerSensor::SetRange(float range)
{
    m_range = range;
    m_rangeTest = true;
    Start();
}

void PlayerSensor::SetView(float range, float horizontalDegrees, float verticalDegrees)
{
    // The limits are measured to each side of the view direction, so a full field of 90 degrees
    // becomes 45 degrees, about 0.785 radians, each way.
    const float yaw = DegreesToRadians(horizontalDegrees) / 2;
    const float pitch = DegreesToRadians(verticalDegrees) / 2;
    m_view = {0, range, yaw, yaw, pitch, pitch};
    m_viewTest = true;
    Start();
}

void PlayerSensor::SetCone(const Vec4& origin, const Vec4& target, float range, float halfAngle,
                           bool rayTest)
{
    m_coneOrigin = AsPoint(origin);
    m_coneAxis = Normalize(target - origin);
    m_coneRange = range;
    m_coneHalfAngle = halfAngle;
    m_interval = kMinInterval;
    m_coneTest = true;
    m_coneRayTest = rayTest;
    Start();
}

void PlayerSensor::Enable()
{
    // A sensor that is already running keeps its flags, so enabling it twice does not repeat an
    // event.
    if (!IsRunning()) {
        m_inRange = false;
        m_inSight = false;
        Start();
    }
}

int32_t PlayerSensor::GetId() const
{
    return static_cast<int32_t>(AddressToWord(this));
}

TimeGroup& PlayerSensor::GetTimeGroup() const
{
    return TimeGroups::Get().GetGame();
}

// The range is checked before the near distance, so a range below 1 still holds. The near check
// also avoids normalizing a zero vector when the point is at the origin.
bool PlayerSensor::InCone(const Vec4& origin, const Vec4& axis, const Vec4& point, float halfAngle,
                          float range)
{
    const float distance = Distance(point, origin);
    if (distance > range) {
        return false;
    }
    if (distance < kConeNearDistance) {
        return true;
    }
    const float cosine = Dot(axis, Normalize(point - origin));
    // The sign check limits the cone to the half space in front. With a half angle of 120 degrees
    // the cosine limit is -0.5, and a point 100 degrees off the axis, at about -0.17, would pass
    // without it.
    return cosine >= 0 && cosine > std::cos(halfAngle);
}

RunPhase PlayerSensor::OnStart(StartMode)
{
    return m_viewTest || m_rangeTest || m_coneTest ? RunPhase::Update : RunPhase::Finished;
}

bool PlayerSensor::Update(float)
{
    // The tests send events to script, so the sensor, its owner and both creatures are held until
    // the update returns.
    const RefPtr<PlayerSensor> keep(this);
    ScriptObject* owner = m_owner.Get();
    const GCPin pin(owner);
    const RefPtr<Creature> self = owner ? GetCreatureOf(*owner) : nullptr;
    // Stops for good once the creature is gone or has a different script object, since the events
    // would no longer concern it.
    if (!self || self->GetScriptObject() != owner) {
        Stop();
        return false;
    }
    const RefPtr<Creature> hero = GetHero();
    if (!hero) {
        // Without a hero the task goes on with its last interval, and the flags keep their values.
        return false;
    }
    const float distance = Distance(hero->GetPosition(), self->GetPosition());
    // Starts from the longest wait, which the tests then shorten. Their order matters: the range
    // test overwrites the interval, the cone test sets the shortest, and the view test only lowers
    // what it finds.
    m_interval = kMaxInterval;
    if (m_rangeTest) {
        TestRange(*owner, distance);
    }
    if (m_coneTest) {
        TestCone(*owner, *hero, distance);
    }
    if (m_viewTest) {
        TestView(*owner, *self, *hero, distance);
    }
    return false;
}

float PlayerSensor::IntervalFor(float distance, float range)
{
    // With a range of 500, a hero at 850 gives a wait of 1 second. Inside the range the quotient
    // is zero or negative and the wait is 0.1; from 1200 outwards it is 2.
    return std::clamp((distance - range) / kDistancePerSecond, kMinInterval, kMaxInterval);
}

void PlayerSensor::TestRange(ScriptObject& owner, float distance)
{
    m_interval = IntervalFor(distance, m_range);
    // A hero exactly at the range counts as inside, so the two conditions can't both hold for one
    // distance.
    if (m_inRange && m_range < distance) {
        CreatureScript::Send_onplayeroutofrange(owner, GetId(), distance);
        m_inRange = false;
    } else if (!m_inRange && distance <= m_range) {
        m_inRange = true;
        CreatureScript::Send_onplayerinrange(owner, GetId(), distance);
    }
}

void PlayerSensor::TestCone(ScriptObject& owner, const Creature& hero, float distance)
{
    bool visible =
        InCone(m_coneOrigin, m_coneAxis, hero.GetPosition(), m_coneHalfAngle, m_coneRange);
    // The ray is cast only when the cone test has passed, which spares the query for a hero
    // outside it.
    if (visible && m_coneRayTest) {
        Vec4 end = hero.GetPosition();
        visible = !CollisionRayCast(m_coneOrigin, end, hero.GetCollisionOwner(), nullptr,
                                    CollisionFlag::kBlocksSight, ProbeMode::kSolid);
    }
    Report(owner, visible, distance);
    // The distance is measured from the creature, not from the cone's origin, so it can't tell how
    // soon the hero might enter the cone. The shortest wait is used instead.
    m_interval = kMinInterval;
}

void PlayerSensor::TestView(ScriptObject& owner, const Creature& self, const Creature& hero,
                            float distance)
{
    m_interval = std::min(m_interval, IntervalFor(distance, m_view.maxDistance));
    bool seen = false;
    // Beyond the view distance the hero is unseen without a sight query.
    if (distance <= m_view.maxDistance) {
        seen = m_attachBone == 0 ? CanSeeCreature(&self, &hero, m_view)
                                 : CanSeeCreatureFromMatrix(&self, &hero, m_view,
                                                            self.GetBoneMatrix(m_attachBone));
    }
    Report(owner, seen, distance);
}

// Compares with the last answer: a hero seen in ten updates running causes one event, at the
// first.
void PlayerSensor::Report(ScriptObject& owner, bool inSight, float distance)
{
    if (!inSight && m_inSight) {
        CreatureScript::Send_onplayeroutoflos(owner, GetId(), distance);
        m_inSight = false;
    } else if (inSight && !m_inSight) {
        CreatureScript::Send_onplayerinlos(owner, GetId(), distance);
        m_inSight = true;
    }
}

PlayerSensorValue::PlayerSensorValue() : m_sensor(new (AllocKind::GameSensor) PlayerSensor) {}

PlayerSensorValue::~PlayerSensorValue()
{
    m_sensor->Stop();
}

void PlayerSensorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&PlayerSensor::SetRange>("setrangecallback");
    bind.Native<&PlayerSensor::SetView>("setloscallback");
    bind.Native<&Native_setconeloscallback>("setconeloscallback");
    bind.Native<&PlayerSensor::SetAttachBone>("setattachbone");
    bind.Native<&PlayerSensor::Enable>("enable");
    bind.Native<&PlayerSensor::Disable>("disable");
    bind.Native<&PlayerSensor::IsInRange>("isinrange");
    bind.Native<&PlayerSensor::IsInSight>("isinlos");
    bind.Native<&PlayerSensor::GetId>("getid");
}

}  // namespace game
