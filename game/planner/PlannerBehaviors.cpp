/*
 * Provides the creature behaviors that feed and exercise the path planner. The two helper
 * behaviors read a box with a spacing, or a line of points, from tuning data in Init, and later
 * hand them out by filling in the messages they receive. The test behaviors try the planner in
 * place: one draws a trial walk between two nodes, another moves its creature over polygons and
 * tilts it with each new face. RegisterPlannerBehaviors ties each class's name to its Create
 * function.
 */
#include "game/planner/PlannerBehaviors.h"

#include "core/log/DebugDraw.h"
#include "core/math/Angle.h"
#include "core/math/Mat44.h"
#include "core/math/Quat.h"
#include "core/tasks/TimeGroup.h"
#include "files/tuning/TuningData.h"
#include "game/planner/PlanPath.h"
#include "game/planner/PlannerMessages.h"
#include "game/planner/RegionPlanData.h"
#include "scene/Creature.h"
#include "scene/behavior/BehaviorManager.h"

#include <cmath>

namespace game {
namespace {

constexpr int kNearNodes = 10;
// These bits are all part of the walk mask in PlanPath.cpp, which has others besides, so a trial
// walk and a real one can differ in result.
constexpr uint32_t kTrialMask = 0x600;
constexpr uint32_t kWalkerObstacleMask = 3;
constexpr Vec4 kRed = {1, 0, 0, 1};
constexpr Vec4 kBlue = {0, 0, 1, 1};
constexpr float kNodeMarker = 1.5f;
constexpr float kPointMarker = 0.3f;

/// Four floats, as birth and class data hold them.
struct PlanVector {
    float x, y, z, w;
};

/// A count, then the address of the points.
struct PlanLineBirth {
    uint32_t count;
    Ptr32<const PlanVector> points;
};

const PlanVector* VectorOf(const TuningData* data)
{
    return data ? data->GetAs<PlanVector>() : nullptr;
}

// Zero or a negative size counts as not given: birth 6 gives 3, while birth 0 with fallback 4
// gives 2.
float HalfOr(float birth, float fallback)
{
    return (birth > 0 ? birth : fallback) / 2;
}

}  // namespace

Behavior* PlanHelperBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) PlanHelperBehavior;
}

// The answer travels back inside the message itself. Types not handled here go on to the base
// class.
bool PlanHelperBehavior::HandleMessage(CreatureMessage& message)
{
    if (auto* box = message.As<PlanPointValueMessage>()) {
        box->halfExtents = m_halfExtents;
        box->value = m_spacing;
        return true;
    }
    return CreatureBehavior::HandleMessage(message);
}

TimeGroup& PlanHelperBehavior::GetTimeGroup() const
{
    return TimeGroups::Get().GetEdit();
}

// Each component falls back by itself: birth {6, 0, 2, 0} with class data {4, 4, 4, 50} gives half
// extents 3, 2 and 1 and a spacing of 50. The spacing, held in w, is not halved.
void PlanHelperBehavior::Init(const TuningData* birthValue)
{
    // A creature without birth data takes its class data's box whole.
    static constexpr PlanVector kNone = {0, 0, 0, 0};
    const PlanVector* birth = VectorOf(birthValue);
    const PlanVector& given = birth ? *birth : kNone;
    const PlanVector* classData = VectorOf(GetCreature()->GetClassData());
    const PlanVector& fallback = classData ? *classData : kNone;
    m_halfExtents = {HalfOr(given.x, fallback.x), HalfOr(given.y, fallback.y),
                     HalfOr(given.z, fallback.z), 0};
    m_spacing = given.w > 0 ? given.w : fallback.w;
    GetCreature()->SetFlag(CreatureFlag::kEditModeSimulate, true);
    SetActive(false);
}

Behavior* PlanHelperLineBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) PlanHelperLineBehavior;
}

// The points are lent, not copied: the address leads into m_points and holds until Init rebuilds
// the list or the behavior goes.
bool PlanHelperLineBehavior::HandleMessage(CreatureMessage& message)
{
    if (message.As<PlanHelperQueryMessage>()) {
        return OnPlanQuery(message);
    }
    // Claims the message without filling anything in, so the base class does not see it.
    if (message.As<PlanPointListMessage>()) {
        return true;
    }
    if (auto* line = message.As<PlanLinkMessage>()) {
        line->count = static_cast<uint32_t>(m_points.size());
        line->points = m_points.empty() ? nullptr : m_points.data();
        return true;
    }
    return CreatureBehavior::HandleMessage(message);
}

// Checks the type again because it takes any creature message; a different one gives false.
bool PlanHelperLineBehavior::OnPlanQuery(CreatureMessage& message)
{
    auto* query = message.As<PlanHelperQueryMessage>();
    if (!query) {
        return false;
    }
    query->count = static_cast<uint32_t>(m_points.size());
    query->points = m_points.empty() ? nullptr : m_points.data();
    return true;
}

TimeGroup& PlanHelperLineBehavior::GetTimeGroup() const
{
    return TimeGroups::Get().GetEdit();
}

// The creature's own position is the first point, so three points in the data make a line of four,
// and missing data still leaves one. Clearing first lets Init run again without doubling them.
void PlanHelperLineBehavior::Init(const TuningData* birthValue)
{
    GetCreature()->SetFlag(CreatureFlag::kEditModeSimulate, true);
    m_points.clear();
    m_points.push_back(GetCreature()->GetPosition());
    const PlanLineBirth* birth = birthValue ? birthValue->GetAs<PlanLineBirth>() : nullptr;
    if (!birth) {
        return;
    }
    // The data's own check: a count or an address outside the block gives no points.
    for (const PlanVector& point : birthValue->GetArray(birth->points, birth->count)) {
        // The data's w is ignored and set to 1, as these are positions.
        m_points.push_back({point.x, point.y, point.z, 1});
    }
}

Behavior* TestPlannerBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) TestPlannerBehavior;
}

// Tries a straight walk from the node nearest the creature to the neighbouring node that lies most
// nearly ahead of it, and shows the outcome in blue for success or red for failure.
bool TestPlannerBehavior::Draw(int32_t)
{
    Creature& creature = *GetCreature();
    PlanNodeDBase* database = GetCreaturePlanDBase(&creature);
    const int nearest = database ? database->FindNearestNode(creature.GetPosition()) : kNoIndex;
    if (nearest == kNoIndex) {
        return false;
    }
    std::vector<int> near;
    database->FindKNearestNodes(database->GetNodePosition(nearest), kNearNodes, nearest, near);
    if (near.empty()) {
        return false;
    }
    const Vec4 position = creature.GetPosition();
    int ahead = kNoIndex;
    float smallest = 0;
    for (const int node : near) {
        const Vec4 to = database->GetNodePosition(node) - position;
        float difference = creature.GetRotation().z - std::atan2(to.y, to.x);
        // Without the wrap, a heading of 3.0 and a node at -3.0 would differ by 6.0, though they
        // are only about 0.28 apart across the half turn.
        WrapAnglePi(difference);
        // The first node is taken unconditionally, as smallest has no meaning until then. The list
        // is not empty, so ahead is a real node after the loop.
        if (ahead == kNoIndex || std::fabs(difference) < smallest) {
            ahead = node;
            smallest = std::fabs(difference);
        }
    }
    const Vec4 from = database->GetNodePosition(nearest);
    const Vec4 to = database->GetNodePosition(ahead);
    WaypointList walk;
    const bool walked =
        WalkStraight(from, to, walk, false, creature.GetCollisionOwner(), kTrialMask, false, false);
    const Vec4& colour = walked ? kBlue : kRed;
    DebugDrawMarker(from, colour, kNodeMarker);
    DebugDrawMarker(to, colour, kNodeMarker);
    for (const PlanWaypoint& point : walk) {
        DebugDrawMarker(point.position + Vec4{0, 0, 1, 0}, colour, kPointMarker);
    }
    return false;
}

Behavior* TestLosBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) TestLosBehavior;
}

Behavior* TestSeekerBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) TestSeekerBehavior;
}

Behavior* TestPolyWalkerBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) TestPolyWalkerBehavior;
}

// Finds the polygon under the creature and tilts its upright axis onto the face. If none is found,
// Update leaves the creature alone.
void TestPolyWalkerBehavior::Init(const TuningData*)
{
    Creature& creature = *GetCreature();
    if (m_walker.Walk(creature.GetCollisionOwner(), creature.GetPosition(), kWalkerObstacleMask)) {
        creature.SetRotation(
            RotateEulerBetween(creature.GetRotation(), kAxisZ, m_walker.GetFaceNormal()));
    }
}

void TestPolyWalkerBehavior::Update(float dt)
{
    if (!m_walker.IsFound()) {
        return;
    }
    Creature& creature = *GetCreature();
    const Vec4 forward = MatrixTransformDirection(EulerToMatrix(creature.GetRotation()), kAxisX);
    const Vec4 target = creature.GetPosition() + forward * (kSpeed * dt);
    // Measured from the walker's position, not the creature's, so any gap between the two is made
    // up in this step.
    const Vec4 step = AsDirection(target - m_walker.GetPosition());
    // A copy, taken before MoveAlong, because the move can carry the walker onto another face.
    const Vec4 normal = m_walker.GetFaceNormal();
    Corridor corridor;
    creature.SetPosition(
        m_walker.MoveAlong(Normalize(step), corridor, nullptr, false, Length(step)));
    const Vec4& turned = m_walker.GetFaceNormal();
    // On an unchanged face there is nothing to turn, and two equal normals have a zero cross
    // product, which gives no axis.
    if (turned.x != normal.x || turned.y != normal.y || turned.z != normal.z) {
        creature.SetRotation(RotateEulerBetween(creature.GetRotation(), normal, turned));
    }
}

bool TestPolyWalkerBehavior::Draw(int32_t)
{
    m_walker.DebugDraw();
    return false;
}

// Uses the creature's home region, whereas FindPath takes the region from its caller. Null comes
// back for no creature, no region or no planning data.
PlanNodeDBase* GetCreaturePlanDBase(const Creature* creature)
{
    RegionPlanData* data = creature ? GetRegionPlanData(creature->GetHomeRegion()) : nullptr;
    return data ? data->GetDatabase() : nullptr;
}

// Turns the angles by the rotation that carries a onto b. Both must have unit length, since the
// length of their cross product is read as the sine of the angle between them.
Vec4 RotateEulerBetween(const Vec4& angles, const Vec4& a, const Vec4& b)
{
    const Vec4 axis = Cross(a, b);
    // Rounding can push the length slightly above 1, where asin has no result.
    float angle = std::asin(std::clamp(Length(axis), -1.0f, 1.0f));
    // asin alone stops at 90 degrees. For vectors 120 degrees apart the length is 0.866, which
    // gives 60; the negative dot product shows the wide angle, and 180 - 60 restores 120.
    if (Dot(a, b) < 0) {
        angle = std::copysign(kPi - std::fabs(angle), angle);
    }
    const Mat44 turn = AxisAngleToMatrix(Normalize(axis), angle);
    return MatrixToEuler(EulerToMatrix(angles) * turn);
}

// A new behavior class needs its own line here before it can be found by name.
void RegisterPlannerBehaviors()
{
    RegisterBehavior(PlanHelperBehavior::kName, PlanHelperBehavior::Create);
    RegisterBehavior(PlanHelperLineBehavior::kName, PlanHelperLineBehavior::Create);
    RegisterBehavior(TestPlannerBehavior::kName, TestPlannerBehavior::Create);
    RegisterBehavior(TestLosBehavior::kName, TestLosBehavior::Create);
    RegisterBehavior(TestSeekerBehavior::kName, TestSeekerBehavior::Create);
    RegisterBehavior(TestPolyWalkerBehavior::kName, TestPolyWalkerBehavior::Create);
}

}  // namespace game
