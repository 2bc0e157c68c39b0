/*
 * Runs one particle emitter from reset to stop. Reset loads the modules' values into the emitter's
 * state, Start places it and schedules the first events, and each update refreshes tracking and
 * forces before it handles, in queue order, the events due within the step. Repeating events
 * schedule their own successor, and bursts go through Emit, which spawns particles until a limit
 * refuses. PostUpdate then grows the bounds, lays a pending beam and clears the triggers. Changes
 * of render cells are queued as operations, except for the direct placement at the start.
 */
#include "game/effects/GameEffectEmitter.h"

#include "effects/EffectManager.h"
#include "game/effects/EffectModules.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectInst.h"
#include "game/effects/ResourceLists.h"
#include "game/effects/TrackMatrix.h"
#include "render/view/RenderWorld.h"
#include "world/cells/CellManager.h"

#include <algorithm>
#include <bit>

namespace game {

using namespace effectlevel;

namespace {

/// Where the nodes lie behind an emitter.
constexpr size_t kNodesOffset = (sizeof(GameEffectEmitter) + alignof(EventQueue::Node) - 1) /
                                alignof(EventQueue::Node) * alignof(EventQueue::Node);

/// Events of one step beyond this can only come of time that no longer advances in a float.
constexpr int kMostEventsPerStep = 100000;

std::span<Cell* const> FindCells(const Vec4& centre, RenderWorld* world, float radius)
{
    if (!world || !CellManager::Exists()) {
        return {};
    }
    return CellManager::Get().FindCellsNear(centre, world, radius);
}

}  // namespace

void EffectDrawable::Draw(int32_t frame)
{
    // The frame is noted only when the owner drew. The emitter's destructor clears the owner,
    // after which this does nothing.
    if (m_owner && m_owner->Draw()) {
        SetLastFrame(frame);
    }
}

EffectCellUpdateOp::EffectCellUpdateOp(EffectInst& instance, EffectDrawable& drawable,
                                       const Vec4& centre, float radius, RenderWorld* world)
    : m_instance(&instance),
      m_drawable(drawable),
      m_centre(centre),
      m_radius(radius),
      m_world(world)
{
}

EffectCellUpdateOp::~EffectCellUpdateOp()
{
    // The work happens on destruction, so the instance is asked at that moment: one that has
    // stopped since the operation was queued is taken out of the cells instead of placed.
    if (!m_instance->IsRunning()) {
        UpdateDrawableCells(m_drawable, nullptr, {});
        return;
    }
    UpdateDrawableCells(m_drawable, m_world, FindCells(m_centre, m_world, m_radius));
}

size_t GameEffectEmitter::GetAllocationSize(const EffectType& type)
{
    // One block must hold the emitter and its event nodes, which the constructor looks for at this
    // offset. A size of 1000 with a node alignment of 16 would put them at 1008.
    return kNodesOffset + type.GetEffectLevel().eventCount * sizeof(EventQueue::Node);
}

GameEffectEmitter::GameEffectEmitter(GameEffectInst& owner, EffectType& type)
    : ParticleEmitter(owner, type)
{
    owner.m_state = &m_state;
    auto* const nodes =
        reinterpret_cast<EventQueue::Node*>(reinterpret_cast<std::byte*>(this) + kNodesOffset);
    GetEvents().Init({nodes, static_cast<size_t>(type.GetEffectLevel().eventCount)});
    m_drawable.SetTransform(&GetTransform());
}

GameEffectEmitter::~GameEffectEmitter()
{
    // The cells must not draw an instance that is going.
    m_drawable.SetOwner(nullptr);
}

void GameEffectEmitter::Schedule(EffectModuleId id, float time)
{
    GetEvents().Schedule(static_cast<int32_t>(id), time);
}

void GameEffectEmitter::Reset()
{
    if (Has<AttractorTrackCreature>()) {
        m_state.m_attractorBone = Get<AttractorTrackCreature>().bone;
    }
    if (Has<TrackCreature>()) {
        ResetTracking();
    }
    m_drawable.SetOwner(&GetOwner());

    // Read without a check, unlike the optional modules around it, so an effect type that uses
    // this emitter must have it.
    const BoundingVolume& bounds = Get<BoundingVolume>();
    m_state.m_boundRadius = bounds.radius;
    m_boundRadiusSq = bounds.radius * bounds.radius;
    m_state.m_boundExtentSq = m_boundRadiusSq;
    m_drawable.SetBounds(bounds.offset, bounds.radius);
    m_state.m_boundCentre = bounds.offset;

    m_state.m_triggered = false;
    if (Has<BeamDraw>()) {
        ResetBeamLook();
    }
    if (Has<BeamEmitter>()) {
        m_state.m_beamEnd = Get<BeamEmitter>().endPoint;
        m_beamEmitPending = false;
    }
    m_state.m_renderWorld = GetMainRenderWorld();
    if (Has<ZCollide>()) {
        ResetFloor();
    }
    if (Has<ExternalLighting>()) {
        m_state.m_lightColour = Get<ExternalLighting>().selfLighting;
    }
    ResetAttractors();
    if (Has<EmitInterval>()) {
        const EmitInterval& interval = Get<EmitInterval>();
        // FireInterval and ScheduleInterval use these values of the instance and do not go back to
        // the module.
        m_state.m_intervalCount = interval.count;
        m_state.m_intervalMin = interval.interval[0];
        m_state.m_intervalMax = interval.interval[1];
    }
    m_state.m_triggered2 = false;
}

bool GameEffectEmitter::Start()
{
    ParticleEmitter::Start();
    const float age = GetAge();
    // Comes before the cells, the beam, the floor probe and the first burst, as they all work from
    // the transform.
    if (Has<TrackCreature>()) {
        if (Creature* creature = GetTrackedCreature()) {
            AttachToCreature(true);
            SetTransform(ComputeTrackMatrix(*creature, m_state.m_trackBone, m_state.m_trackLocal,
                                            m_state.m_trackOffset,
                                            Get<TrackCreature>().rotationRelative));
        }
    }
    PlaceInCellsNow();
    if (Has<EmitSchedule>()) {
        // Set before the call, since ScheduleSwitch picks the phase by it; the effect begins
        // switched on.
        m_scheduleOn = true;
        ScheduleSwitch(age);
    }
    StartBeam(age);
    if (Has<AutoZFloor>()) {
        ProbeFloor();
    }
    if (Has<EmitStart>()) {
        Burst(Get<EmitStart>().count, age);
    }
    if (Has<EmitInterval>()) {
        ScheduleInterval(age);
    }
    if (Has<StopWhenEmpty>()) {
        m_hadParticles = false;
    }
    if (Has<StopAtTime>()) {
        Schedule(EffectModuleId::StopAtTime, Get<StopAtTime>().stopTime);
    }
    return true;
}

void GameEffectEmitter::Stop()
{
    ParticleEmitter::Stop();
    if (Has<TrackCreature>() && GetTrackedCreature()) {
        AttachToCreature(false);
    }
    // If the instance is no longer running when the operation is carried out, this takes the
    // drawable out of its cells.
    QueueCellUpdate();
}

bool GameEffectEmitter::PrepareDraw()
{
    DrawBeam();
    return ParticleEmitter::PrepareDraw();
}

void GameEffectEmitter::UpdateEffect(float age, float step)
{
    if (Has<AttractorTrackCreature>()) {
        FollowAttractorCreature();
    }
    if (Has<TrackCreature>()) {
        FollowTrackedCreature(step);
    }
    if (Has<ZCollide>()) {
        UpdateRelativeFloor();
    }
    // Runs after FollowAttractorCreature, so where PlaceAttractor writes a position, it replaces
    // the one taken from the creature.
    PlaceRelativeAttractors();
    PrepareForces(step);
    if (Has<EmitTrigger>() && m_state.m_triggered) {
        Burst(Get<EmitTrigger>().count, age);
    }
    // Checked after the trigger's burst, so one trigger can both emit and stop. Either stop skips
    // this step's events.
    if (StopOnTriggerActs() || StopWhenEmptyActs()) {
        return;
    }
    m_state.m_stepTime = step;
    RunEvents(age, step);
}

void GameEffectEmitter::RunEvents(float age, float step)
{
    const float end = age + step;
    for (int handled = 0; handled < kMostEventsPerStep; ++handled) {
        const EventQueue::Node* front = GetEvents().GetFront();
        // An event at exactly the step's end waits for the next step.
        if (!front || front->time >= end) {
            break;
        }
        // Read before the pop, because the node may be used again when the handler schedules its
        // successor.
        const int32_t id = front->id;
        const float time = front->time;
        GetEvents().PopFront();
        // Brings the emitter to where it is at the event's time. From age 1.0 with a step of 0.1,
        // events at 1.03 and 1.08 advance it by 0.03 and 0.05, and the 0.02 left follows the loop.
        AdvanceTracking(time - age);
        if (!IsRunning()) {
            return;
        }
        age = time;
        step = end - age;
        if (!HandleEvent(id, time)) {
            return;
        }
    }
    if (step > 0) {
        AdvanceTracking(step);
    }
}

bool GameEffectEmitter::HandleEvent(int32_t id, float time)
{
    switch (static_cast<EffectModuleId>(id)) {
    case EffectModuleId::StopAtTime:
        StopEffect(Get<StopAtTime>().stopEmitOnly);
        // Ends the step's events even when only the emission was stopped.
        return false;
    case EffectModuleId::EmitSchedule:
        m_scheduleOn = !m_scheduleOn;
        // The next switch counts from the event's own time rather than the step's end, so the
        // rhythm does not depend on the step length.
        ScheduleSwitch(time);
        break;
    case EffectModuleId::EmitInterval:
        FireInterval(time);
        break;
    case EffectModuleId::BeamEmitter:
        m_beamEmitPending = true;
        if (Get<BeamEmitter>().interval[1] > 0) {
            ScheduleBeamEmission(time);
        }
        break;
    case EffectModuleId::BeamDraw:
        StepBeamFrame(time);
        break;
    default:
        break;
    }
    return true;
}

void GameEffectEmitter::PostUpdate(float age, [[maybe_unused]] float step)
{
    // Grows first, so that a cell update queued below carries the new radius.
    GrowBounds();
    const Vec4& position = GetTransform().GetTranslation();
    if (position.x != m_lastCellPos.x || position.y != m_lastCellPos.y ||
        position.z != m_lastCellPos.z) {
        m_state.m_boundCentre = GetBoundCentre();
        QueueCellUpdate();
        m_lastCellPos = position;
    }
    // Cleared only after UpdateEffect has read it, so a trigger counts for one update.
    m_state.m_triggered = false;
    if (Has<BeamEmitter>() && m_beamEmitPending) {
        LayBeam(age);
    }
    m_state.m_triggered2 = false;
}

void GameEffectEmitter::AdvanceTracking(float step)
{
    if (Has<TrackCreature>()) {
        Mat44 transform = GetTransform();
        transform.SetTranslation(transform.GetTranslation() + m_state.m_trackVelocity * step);
        SetTransform(transform);
    }
}

Vec4 GameEffectEmitter::GetBoundCentre() const
{
    return MatrixTransformPoint(GetTransform(), m_drawable.GetCentre());
}

void GameEffectEmitter::PlaceInCellsNow()
{
    m_state.m_boundCentre = GetBoundCentre();
    // Placed directly rather than queued; keeping the position afterwards lets PostUpdate queue an
    // update only after a move.
    UpdateDrawableCells(
        m_drawable, m_state.m_renderWorld,
        FindCells(m_state.m_boundCentre, m_state.m_renderWorld, m_state.m_boundRadius));
    m_lastCellPos = GetTransform().GetTranslation();
}

void GameEffectEmitter::QueueCellUpdate()
{
    EffectManager::Get().QueueOp<EffectCellUpdateOp>(GetOwner(), m_drawable, m_state.m_boundCentre,
                                                     m_state.m_boundRadius, m_state.m_renderWorld);
}

// Emission

bool GameEffectEmitter::Emit(float age, float preSimTime)
{
    const EffectType& type = GetType();
    const bool isOverEmissions =
        type.GetMaxEmissions() != 0 && GetEmissionCount() >= type.GetMaxEmissions();
    if (!IsEmitting() || GetParticleCount() >= type.GetMaxParticles() || isOverEmissions) {
        return false;
    }
    Vec4 offset{0, 0, 0, 1};
    Vec4 direction{0, 0, 1, 0};
    SampleShape(offset, direction);
    // Shapes are sampled in the emitter's own frame, which rotation-relative particles keep. The
    // others get world values, and relative ones then give up the translation, which leaves a
    // rotated offset from the emitter.
    if (!IsRotRelative()) {
        direction = MatrixTransformDirection(GetTransform(), direction);
        offset = MatrixTransformPoint(GetTransform(), offset);
        if (IsRelative()) {
            offset = AsPoint(offset - GetTransform().GetTranslation());
        }
    }
    CountEmission();
    // Converts the effect's age to the particles' clock: with an age of 5, a clock of 3 and an
    // event at 5.02, the particle is born at 3.02.
    SpawnParticle(type, offset, direction, age - (GetAge() - GetParticleClock()), preSimTime);
    return true;
}

void GameEffectEmitter::Burst(int32_t count, float age)
{
    // Once one emission is refused, so are the rest.
    for (int32_t emitted = 0; emitted < count && Emit(age); ++emitted) {
    }
}

namespace {

/// Each of x, y and z from -1 to 1 within the unit ball (or, for two, the unit disc).
template <int kAxes>
Vec4 SampleBall(float radius)
{
    Vec4 point;
    // Points outside are drawn again rather than pulled in, which keeps the spread even: (0.9,
    // 0.9, 0.9) has a squared length of 2.43 and is refused. The draws cover only positive values,
    // so signs are chosen afterwards.
    do {
        for (int axis = 0; axis < kAxes; ++axis) {
            point[axis] = RandomUnit();
        }
    } while (LengthSquared(point) > 1);
    for (int axis = 0; axis < kAxes; ++axis) {
        point[axis] *= radius;
        if (RandomUnit() < 0.5f) {
            point[axis] = -point[axis];
        }
    }
    return AsPoint(point);
}

float SampleSpan(float half)
{
    return -half + 2 * half * RandomUnit();
}

}  // namespace

void GameEffectEmitter::SampleShape(Vec4& offset, Vec4& direction) const
{
    const Vec4 up{0, 0, 1, 0};
    // The first shape found wins. With none, the caller's values stay: the emitter's origin,
    // heading along Z.
    if (Has<SphereEmitter>()) {
        offset = SampleBall<3>(Get<SphereEmitter>().radius);
        direction = Normalize(AsDirection(offset));
    } else if (Has<CircleEmitter>()) {
        offset = SampleBall<2>(Get<CircleEmitter>().radius);
        direction = up;
    } else if (Has<BoxEmitter>()) {
        const BoxEmitter& box = Get<BoxEmitter>();
        const float x = SampleSpan(box.halfX);
        const float y = SampleSpan(box.halfY);
        offset = {x, y, SampleSpan(box.halfZ), 1};
        direction = up;
    } else if (Has<RectEmitter>()) {
        const RectEmitter& rect = Get<RectEmitter>();
        const float x = SampleSpan(rect.halfX);
        offset = {x, SampleSpan(rect.halfY), 0, 1};
        direction = up;
    } else if (Has<LineEmitter>()) {
        const LineEmitter& line = Get<LineEmitter>();
        offset = {SampleSpan(line.halfLength), 0, 0, 1};
        direction = up;
        if (line.spread != 0) {
            // The line lies along X, and the direction tilts from Z towards Y by at most the
            // spread, in radians, either way.
            const float angle = SampleSpan(line.spread);
            direction = {0, std::sin(angle), std::cos(angle), 0};
        }
    }
}

// Time, trigger and stop

void GameEffectEmitter::StopEffect(bool emittingOnly)
{
    if (emittingOnly) {
        SetEmitting(false);
    } else {
        GetOwner().Stop();
    }
}

bool GameEffectEmitter::StopOnTriggerActs()
{
    if (!Has<StopOnTrigger>() || !m_state.m_triggered) {
        return false;
    }
    StopEffect(Get<StopOnTrigger>().stopEmitOnly);
    return true;
}

bool GameEffectEmitter::StopWhenEmptyActs()
{
    if (!Has<StopWhenEmpty>()) {
        return false;
    }
    if (GetParticleCount() > 0) {
        m_hadParticles = true;
        return false;
    }
    // An effect that has not been seen with particles is still waiting for its first ones; without
    // this a delayed emission would never come.
    if (!m_hadParticles) {
        return false;
    }
    StopEffect(false);
    return true;
}

// Schedules

void GameEffectEmitter::ScheduleInterval(float age)
{
    // The lower limit makes time advance, so one step cannot fire the interval again and again at
    // the same moment.
    const float delay =
        std::max(RandomInRange(m_state.m_intervalMin, m_state.m_intervalMax), kShortestDelay);
    Schedule(EffectModuleId::EmitInterval, age + delay);
}

void GameEffectEmitter::FireInterval(float time)
{
    // While the schedule is off, the burst is 0 but the interval runs on, so its rhythm is kept
    // for the next phase.
    const bool isGated = Has<EmitSchedule>() && !m_scheduleOn;
    Burst(isGated ? 0 : m_state.m_intervalCount, time);
    ScheduleInterval(time);
}

void GameEffectEmitter::ScheduleSwitch(float time)
{
    const EmitSchedule& schedule = Get<EmitSchedule>();
    const Range& phase = m_scheduleOn ? schedule.onTime : schedule.offTime;
    const float drawn = RandomInRange(phase[0], phase[1]);
    // A phase of no length may pass at once if the other can last: with on 0 and off 2, the effect
    // switches off at the same moment and waits 2. If neither can last, the shortest delay is
    // needed, or the switch would flip endlessly without time advancing.
    const bool canMoveOn = schedule.onTime[1] > 0 || schedule.offTime[1] > 0;
    Schedule(EffectModuleId::EmitSchedule,
             time + (canMoveOn ? drawn : std::max(drawn, kShortestDelay)));
}

}  // namespace game
