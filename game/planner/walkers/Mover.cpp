/*
 * Runs a creature's movements through one current walker and tells the creature's walker script
 * about them by delayed events. A move first calls `Prepare()`, which ends the movement before it
 * and stores the new report codes; it then makes a walker, adopts it, and either begins it toward
 * a goal or starts it without one. `MoverComponent` sits on the creature and passes contacts and
 * close neighbours to whichever walker the mover holds at that moment. The component keeps a plain
 * address of the mover, so it has to come off the creature before the mover dies. Surround
 * membership is kept apart from the walker and can outlast the movement that began it.
 */
#include "game/planner/walkers/Mover.h"

#include "core/math/Angle.h"
#include "core/tasks/TimeGroup.h"
#include "game/app/math/GameMath.h"
#include "game/planner/walkers/PolyWalkVariants.h"
#include "game/planner/walkers/SurroundManager.h"
#include "game/planner/walkers/WalkerScript.h"
#include "scene/Creature.h"
#include "scene/senses/ProximitySet.h"

#include <cmath>

namespace game {

// The 32 fields of four bytes each fill the 128 bytes exactly. The weak, counted and plain
// pointers must therefore take four bytes as well, and a field can be added only if another goes.
static_assert(sizeof(Mover) == 128 && alignof(Mover) == 4, "scripts fix its size");

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Below this remaining angle, a quarter turn, `UpdateTurnSpeed()` begins to lower its goal.
constexpr float kHalfPi = 1.5707964f;
// Report delays, in seconds of the game time group.
constexpr float kReportDelay = 0.05f;
constexpr float kFailureReportDelay = 0.1f;
/// The alternatives when the way straight away is barred, in radians.
constexpr float kAwayDeflection = 0.3490658f;
/// The motions of two neighbours are compared over this many seconds.
constexpr float kAvoidLookAhead = 1.0f;
// A turn mode that walkers can read through `GetTurnMode()`; the other moves here store 0.
constexpr int32_t kBackingAway = 2;

/// The walker script event of each report code; null for codes that send nothing.
const ScriptEvent<void(bool)>* ResultEventOf(MoveReport code)
{
    using Z = ZubCreatureScript;
    // Codes missing here are looked up in `NoticeEventOf()` next. `TrackToCreature`, `Surround`,
    // `Wander`, `Flee` and `None` are in neither table, so a report with one of them ends without
    // an event.
    switch (code) {
    case MoveReport::MoveToPosFinish:
        return &Z::Send_onmovetoposfinish;
    case MoveReport::MoveToPosStart:
        return &Z::Send_onmovetoposstart;
    case MoveReport::MoveTurnToPosFinish:
        return &Z::Send_onmoveturntoposfinish;
    case MoveReport::MoveTurnToPosStart:
        return &Z::Send_onmoveturntoposstart;
    case MoveReport::MoveToCreatureFinish:
        return &Z::Send_onmovetocreaturefinish;
    case MoveReport::MoveToCreatureStart:
        return &Z::Send_onmovetocreaturestart;
    case MoveReport::MoveAwayCreatureFinish:
        return &Z::Send_onmoveawaycreaturefinish;
    case MoveReport::MoveAwayCreatureStart:
        return &Z::Send_onmoveawaycreaturestart;
    case MoveReport::BackAwayCreatureFinish:
        return &Z::Send_onbackawaycreaturefinish;
    case MoveReport::BackAwayCreatureStart:
        return &Z::Send_onbackawaycreaturestart;
    case MoveReport::TurnToCreatureFinish:
        return &Z::Send_onturntocreaturefinish;
    case MoveReport::TurnToPosFinish:
        return &Z::Send_onturntoposfinish;
    case MoveReport::TurnToAngleFinish:
        return &Z::Send_onturntoanglefinish;
    case MoveReport::WanderStop:
        return &Z::Send_onwanderstop;
    case MoveReport::FleeCreatureCower:
        return &Z::Send_onfleecreaturecower;
    case MoveReport::SurroundCreatureFinish:
        return &Z::Send_onsurroundcreaturefinish;
    case MoveReport::SurroundHaveNewPath:
        return &Z::Send_onsurroundhavenewpath;
    default:
        return nullptr;
    }
}

// The events that carry no result. For these codes the `bool` given to `Report()` affects the
// delay but never reaches the script.
const ScriptEvent<void()>* NoticeEventOf(MoveReport code)
{
    using Z = ZubCreatureScript;
    switch (code) {
    case MoveReport::WanderStart:
        return &Z::Send_onwanderstart;
    case MoveReport::FleeCreatureFlee:
        return &Z::Send_onfleecreatureflee;
    case MoveReport::StartCombatMove:
        return &Z::Send_onstartcombatmove;
    case MoveReport::StartChaseMove:
        return &Z::Send_onstartchasemove;
    case MoveReport::CombatWalkForward:
        return &Z::Send_oncombatwalkforward;
    case MoveReport::CombatWalkRight:
        return &Z::Send_oncombatwalkright;
    case MoveReport::CombatWalkLeft:
        return &Z::Send_oncombatwalkleft;
    case MoveReport::CombatWalkBackwards:
        return &Z::Send_oncombatwalkbackwards;
    default:
        return nullptr;
    }
}

/// Delivers one move report to the walker script that was the creature's when the report was
/// made, once its delay has run out, if that script still lives.
class MoveDoneReportEvent final : public Thread {
public:
    MoveDoneReportEvent(WalkerScript& script, MoveReport code, bool result, float delay)
        : m_script(&script), m_code(code), m_result(result), m_delay(delay)
    {
    }

    // The wait still left, kept from going negative once the delay has run out.
    float GetInterval() const override { return std::max(m_delay, 0.0f); }
    TimeGroup& GetTimeGroup() const override { return TimeGroups::Get().GetGame(); }
    const char* GetName() const override { return "MoveDoneReportEvent"; }

protected:
    bool Update(float dt) override
    {
        // With a delay of 0.05 and steps of 0.02 the rest goes 0.03, 0.01, -0.01, so the third
        // update delivers.
        m_delay -= dt;
        if (m_delay > 0.0f) {
            return false;
        }
        // The script may stop or free what it likes; this event holds itself until it returns.
        const RefPtr<MoveDoneReportEvent> hold = this;
        // Stopped before the script runs, so that the report is already finished whatever the
        // handler does. The hold has to be taken first, since stopping may drop the last other
        // reference.
        Stop();
        if (WalkerScript* script = m_script.Get()) {
            if (const auto* event = ResultEventOf(m_code)) {
                (*event)(*script, m_result);
            } else if (const auto* notice = NoticeEventOf(m_code)) {
                (*notice)(*script);
            }
        }
        return false;
    }

private:
    GCHandle<WalkerScript> m_script;
    MoveReport m_code;
    bool m_result;
    float m_delay;
};

float WrappedDegrees(float degrees)
{
    return GameMath::WrapAnglePi(degrees * kDegreesToRadians);
}

// A positive angle turns x toward y, and z is kept. For example (1, 0) turned by 20 degrees gives
// about (0.940, 0.342). The result is a direction, hence w of 0.
Vec4 RotateAboutZ(const Vec4& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z, 0};
}

/// Whether two spheres moving for `seconds` come within `radius` of each other.
bool WillMeet(const Vec4& a, const Vec4& velocityA, const Vec4& b, const Vec4& velocityB,
              float radius, float seconds)
{
    // Looks at A as seen from B: `offset` is where it stands and `relative` how far it travels in
    // the whole time. `t` is the fraction of that time at which the two are closest. With A at x =
    // 0 moving at 200, B at rest at x = 100 and one second, the dot product is -20000 and the span
    // 40000, so t is 0.5 and the distance there is 0.
    const Vec4 offset = a - b;
    const Vec4 relative = (velocityA - velocityB) * seconds;
    const float span = LengthSquared(relative);
    // Equal velocities give a span of 0; the distance then stays constant and the present one is
    // tested.
    float t = span > 0.0f ? -Dot(offset, relative) / span : 0.0f;
    // Spheres that are already parting give a negative `t` and are judged where they are now; a
    // meeting after the time is judged at its end.
    t = std::clamp(t, 0.0f, 1.0f);
    return LengthSquared(offset + relative * t) < radius * radius;
}

}  // namespace

// `StopMoving()` takes the component off only when there is a walker, so `Uninstall()` is called
// again for a component left without one. Both steps need `m_creature`, as does leaving the
// surround.
Mover::~Mover()
{
    StopMoving(true);
    Uninstall();
    LeaveSurround();
}

void Mover::SetCreature(Creature* creature)
{
    // Left there, the component would point the old creature's updates at this mover after it
    // has gone.
    if (creature != GetCreature()) {
        // Has to come before `m_creature` changes, because `Uninstall()` looks for the component
        // on the stored creature.
        Uninstall();
    }
    m_creature = creature;
}

bool Mover::IsRunning() const
{
    return m_walker && m_walker->IsRunning();
}

void Mover::SetTurnGoalSpeed(float degrees)
{
    m_turnGoalSpeed = degrees * kDegreesToRadians;
}

void Mover::SetTurnAccel(float degrees)
{
    m_turnAccel = degrees * kDegreesToRadians;
}

void Mover::SetTurnDecel(float degrees)
{
    m_turnDecel = degrees * kDegreesToRadians;
}

// The limits are set in any case, but the centre is the creature's heading at the time of this
// call. Without a live creature the former centre stays.
void Mover::SetYawRange(float lowDegrees, float highDegrees)
{
    m_yawLow = WrappedDegrees(lowDegrees);
    m_yawHigh = WrappedDegrees(highDegrees);
    if (const Creature* creature = GetCreature()) {
        m_yawCentre = GameMath::WrapAnglePi(creature->GetRotation().z);
    }
}

// Halved because the angle spans both sides of a heading. 120 degrees gives cos 60 = 0.5, the
// default; a wider angle, up to 360 degrees, gives a smaller cosine.
void Mover::SetDesiredWanderAngle(float degrees)
{
    m_desiredWanderCosine = std::cos(degrees * 0.5f * kDegreesToRadians);
}

// Same form as the desired angle: 240 degrees gives cos 120 = -0.5, the default.
void Mover::SetMaxWanderAngle(float degrees)
{
    m_maxWanderCosine = std::cos(degrees * 0.5f * kDegreesToRadians);
}

void Mover::UpdateTurnSpeed(float dt, float remaining)
{
    // Eases out of the turn. With a goal speed of 2 and 1 radian left, the goal becomes 2 *
    // sin(0.5), about 0.96, and it reaches 0 with the angle. The sign of `remaining` plays no
    // part.
    float goal = m_turnGoalSpeed;
    if (std::fabs(remaining) < kHalfPi) {
        goal *= std::sin(std::fabs(remaining) * 0.5f);
    }
    // The limits by `goal` keep a long step from overshooting it in either direction.
    if (m_turnSpeed < goal) {
        m_turnSpeed = std::min(m_turnSpeed + m_turnAccel * dt, goal);
    } else {
        m_turnSpeed = std::max(m_turnSpeed - m_turnDecel * dt, goal);
    }
}

void Mover::UpdateMoveSpeed(float dt)
{
    // Turning at the full turn goal speed brings the move goal to 0; a turn speed of 0.5 against a
    // goal of 2 leaves 75 percent, so 400 becomes 300. The lower limit matters when the turn goal
    // was reduced below the current turn speed, and a turn goal of 0 must not be divided by.
    const float factor =
        m_turnGoalSpeed > 0.0f ? std::max(0.0f, 1.0f - m_turnSpeed / m_turnGoalSpeed) : 1.0f;
    // A current walker supplies its own speed, acceleration and deceleration; the stored settings
    // count only without one.
    const PolyWalkBase* walker = m_walker.Get();
    const float goal = factor * (walker ? walker->GetGoalSpeed() : m_moveGoalSpeed);
    if (m_moveSpeed < goal) {
        const float accel = walker ? walker->GetAcceleration() : m_moveAccel;
        m_moveSpeed = std::min(m_moveSpeed + accel * dt, goal);
    } else {
        const float decel = walker ? walker->GetDeceleration() : m_moveDecel;
        m_moveSpeed = std::max(m_moveSpeed - decel * dt, goal);
    }
}

// The stored code is read now and copied into the event, so a later `Prepare()` does not change a
// report that is already waiting.
void Mover::Report(bool result, ReportSlot slot)
{
    const bool start = slot == ReportSlot::Start;
    SendReport(result, start ? m_startReport : m_finishReport, start);
}

void Mover::Report(bool result, MoveReport code)
{
    SendReport(result, code, false);
}

// Without a walker script on the creature the report is dropped.
void Mover::SendReport(bool result, MoveReport code, bool start)
{
    WalkerScript* script = WalkerScript::Of(GetCreature());
    if (!script) {
        return;
    }
    // Start reports take the short delay even with a false result; only a failed report that is
    // not a start waits longer.
    const float delay = start || result ? kReportDelay : kFailureReportDelay;
    const RefPtr event =
        new (AllocKind::QelThread) MoveDoneReportEvent(*script, code, result, delay);
    // Begins on the next frame, so the script's handler does not run inside the call that reports.
    event->Start(StartMode::NextFrame);
}

void Mover::Install()
{
    Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const auto* installed = creature->GetComponent<MoverHolder>();
    const auto* ours = dynamic_cast<const MoverComponent*>(installed);
    // A component that already points at this mover is kept, with its neighbour list. None at all,
    // one of another class or one of another mover is replaced.
    if (!ours || &ours->GetMover() != this) {
        creature->SetComponent<MoverHolder>(MakeComponent<MoverComponent>(*this));
    }
}

// Removes the component only if it points at this mover, so a mover that has since taken over the
// creature keeps its own.
void Mover::Uninstall()
{
    Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const auto* ours = dynamic_cast<const MoverComponent*>(creature->GetComponent<MoverHolder>());
    if (ours && &ours->GetMover() == this) {
        creature->SetComponent<MoverHolder>(nullptr);
    }
}

// Without `report` the walker stops but stays current, and the component stays on the creature.
// The speeds drop to 0 either way, even when nothing runs.
void Mover::StopMoving(bool report)
{
    // The local reference keeps the walker alive after `ReleaseCurrent()` drops the mover's own.
    if (const RefPtr<PolyWalkBase> walker = m_walker) {
        walker->Stop(report);
        if (report) {
            walker->DetachMover();
            ReleaseCurrent();
            Uninstall();
        }
    }
    m_moveSpeed = 0.0f;
    m_turnSpeed = 0.0f;
}

// Only drops the reference. Callers stop and detach the walker first.
void Mover::ReleaseCurrent()
{
    m_walker = nullptr;
}

void Mover::Prepare(MoveReport finish, MoveReport start, int32_t turnMode)
{
    // Comes before the codes are replaced, so that the report of the movement being ended still
    // uses its own codes.
    StopMoving(true);
    m_turnMode = turnMode;
    m_finishReport = finish;
    m_startReport = start;
}

// Does not stop a walker it replaces; `Prepare()` must have run before.
void Mover::Adopt(PolyWalkBase* walker)
{
    m_walker = walker;
}

// The component goes on only once the walker has begun. On failure the walker is stopped without a
// report, so that the one sent here, with the finish code and a false result, is the only one from
// this path.
bool Mover::BeginCurrent(const Vec4& goal)
{
    const RefPtr<PolyWalkBase> walker = m_walker;
    Creature* creature = GetCreature();
    if (walker && creature && walker->Begin(creature->GetPosition(), goal)) {
        Install();
        return true;
    }
    if (walker) {
        walker->Stop(false);
        walker->DetachMover();
    }
    ReleaseCurrent();
    Report(false, ReportSlot::Finish);
    return false;
}

// For walkers that need no goal from here.
void Mover::StartCurrent(bool install)
{
    if (const RefPtr<PolyWalkBase> walker = m_walker) {
        walker->Start();
        // `Start()` may already have ended or replaced this movement; the component is then not
        // installed on its behalf.
        if (install && m_walker == walker) {
            Install();
        }
    }
}

// The options follow the creature and the mover in the walker's constructor. Without a live
// creature nothing is stopped and nothing is reported.
template <class Walker, class... Options>
void Mover::MoveToward(const Vec4& goal, MoveReport finish, MoveReport start, Options... options)
{
    if (Creature* creature = GetCreature()) {
        Prepare(finish, start, 0);
        Adopt(new (AllocKind::QelThread) Walker(creature, this, options...));
        BeginCurrent(goal);
    }
}

void Mover::MoveToPos(const Vec4& goal)
{
    MoveToward<PolyWalkBase>(goal, MoveReport::MoveToPosFinish, MoveReport::MoveToPosStart);
}

// Sends the same codes as `MoveToPos()`, so the script's events do not show which of the two was
// used.
void Mover::MoveToPosWithoutPathing(const Vec4& goal)
{
    MoveToward<PolyWalkWithoutPathing>(goal, MoveReport::MoveToPosFinish,
                                       MoveReport::MoveToPosStart);
}

void Mover::MoveTurnToPos(const Vec4& goal)
{
    MoveToward<PolyWalkTurn>(goal, MoveReport::MoveTurnToPosFinish, MoveReport::MoveTurnToPosStart,
                             false);
}

void Mover::MoveTurnToPosWithoutPathing(const Vec4& goal)
{
    MoveToward<PolyWalkTurnWithoutPathing>(goal, MoveReport::MoveTurnToPosFinish,
                                           MoveReport::MoveTurnToPosStart, false, true);
}

// Differs from `MoveTurnToPosWithoutPathing()` only in the walker's last option, and shares its
// events.
void Mover::MoveFlyToPos(const Vec4& goal)
{
    MoveToward<PolyWalkTurnWithoutPathing>(goal, MoveReport::MoveTurnToPosFinish,
                                           MoveReport::MoveTurnToPosStart, false, false);
}

/// The speeds that the last movement had reached survive its stop.
void Mover::MoveContinueFlyingToPos(const Vec4& goal)
{
    // Read before `Prepare()`, whose stop sets both to 0, and put back before the walker begins.
    // That step between is why this does not go through `MoveToward()`.
    const float moveSpeed = m_moveSpeed;
    const float turnSpeed = m_turnSpeed;
    if (Creature* creature = GetCreature()) {
        Prepare(MoveReport::MoveTurnToPosFinish, MoveReport::MoveTurnToPosStart, 0);
        m_moveSpeed = moveSpeed;
        m_turnSpeed = turnSpeed;
        Adopt(new (AllocKind::QelThread) PolyWalkTurnWithoutPathing(creature, this, false, false));
        BeginCurrent(goal);
    }
}

void Mover::MoveTurnToCreature(Creature* target, bool lookAtTarget)
{
    Creature* creature = GetCreature();
    if (!creature || !target) {
        return;
    }
    Prepare(MoveReport::MoveToCreatureFinish, MoveReport::MoveToCreatureStart, 0);
    Adopt(new (AllocKind::QelThread) PolyWalkFollow(creature, this, target, lookAtTarget));
    // The goal is where the target stands now; the walker was also given the target itself.
    BeginCurrent(target->GetPosition());
}

/// Straight away from the other, else 20 degrees to either side.
void Mover::MoveAwayFromCreature(Creature* other, float distance, bool lookAtTarget, bool backAway)
{
    Creature* creature = GetCreature();
    if (!creature || !other) {
        return;
    }
    if (backAway) {
        Prepare(MoveReport::BackAwayCreatureFinish, MoveReport::BackAwayCreatureStart,
                kBackingAway);
    } else {
        Prepare(MoveReport::MoveAwayCreatureFinish, MoveReport::MoveAwayCreatureStart, 0);
    }
    const RefPtr<PolyWalkBase> walker =
        new (AllocKind::QelThread) PolyWalkTurnWithoutPathing(creature, this, lookAtTarget, true);
    Adopt(walker.Get());
    const Vec4 own = creature->GetPosition();
    // Points from the other to this creature, so adding it to the own position leads away.
    Vec4 away = Normalize(own - other->GetPosition());
    away.w = 0;
    // Tried in this order, and the first that the walker accepts wins. With the other at x = -100,
    // this creature at the origin and a distance of 200, the goals are (200, 0), then about (188,
    // 68), then about (188, -68).
    const Vec4 directions[] = {away, RotateAboutZ(away, kAwayDeflection),
                               RotateAboutZ(away, -kAwayDeflection)};
    for (const Vec4& direction : directions) {
        if (walker->Begin(own, own + direction * distance)) {
            // Installed only if the walker is still the current one after `Begin()`.
            if (m_walker == walker) {
                Install();
            }
            return;
        }
    }
    // All three directions failed: the walker goes without a report of its own, and one failure is
    // sent.
    walker->Stop(false);
    walker->DetachMover();
    ReleaseCurrent();
    Report(false, ReportSlot::Finish);
}

void Mover::TurnToCreature(Creature* target)
{
    Creature* creature = GetCreature();
    if (!creature || !target) {
        return;
    }
    // `None` as the start code means that a start report sends no event; only the finish is heard.
    Prepare(MoveReport::TurnToCreatureFinish, MoveReport::None, 0);
    Adopt(new (AllocKind::QelThread) PolyWalkTurnOnly(creature, this, target));
    StartCurrent(true);
}

void Mover::TurnToPos(const Vec4& position, bool pitch)
{
    if (Creature* creature = GetCreature()) {
        Prepare(MoveReport::TurnToPosFinish, MoveReport::None, 0);
        Adopt(new (AllocKind::QelThread) PolyWalkTrackOnly(creature, this, position, pitch));
        // Started without installing the component, unlike `TurnToCreature()`.
        StartCurrent(false);
    }
}

void Mover::TurnByAngle(const Vec4& angles)
{
    if (Creature* creature = GetCreature()) {
        Prepare(MoveReport::TurnToAngleFinish, MoveReport::None, 0);
        Adopt(new (AllocKind::QelThread) PolyWalkEulerTurn(creature, this, angles));
        StartCurrent(false);
    }
}

// Neither stored code has an event, so a report through either slot stays silent.
void Mover::TrackToCreature(Creature* target, bool pitch)
{
    Creature* creature = GetCreature();
    if (!creature || !target) {
        return;
    }
    Prepare(MoveReport::TrackToCreature, MoveReport::None, 0);
    Adopt(new (AllocKind::QelThread) PolyWalkTrackOnly(creature, this, target, pitch));
    StartCurrent(false);
}

void Mover::SurroundCreature(Creature* target)
{
    Creature* creature = GetCreature();
    if (!creature || !target) {
        return;
    }
    Prepare(MoveReport::Surround, MoveReport::None, 0);
    SurroundManager* manager = SurroundManager::Get(*target, true);
    // Runs before the members are overwritten, since `LeaveSurround()` works on the old target.
    // Asked again for the same target, the creature joins with the present distances without
    // leaving first. Other moves do not end the membership: it lasts until another target is
    // surrounded, `StopSurrounding()` names this one, or the mover is destroyed.
    if (m_surroundTarget.Get() != target) {
        LeaveSurround();
    }
    manager->Join(*creature, m_desiredCombatDistance, m_maxCombatDistance);
    m_surroundTarget = target;
    m_surroundManager = manager;
    Adopt(new (AllocKind::QelThread) PolyWalkSurround(creature, this, target));
    StartCurrent(true);
}

/// The manager lives with its target: only a live target's is touched.
void Mover::LeaveSurround()
{
    Creature* target = m_surroundTarget.Get();
    Creature* creature = GetCreature();
    // The stored manager is a plain pointer, so it is used only if the live target still reports
    // the same one. The members are cleared in any case, which makes a second call harmless.
    if (target && creature && m_surroundManager &&
        SurroundManager::Get(*target, false) == m_surroundManager.Get()) {
        m_surroundManager->Leave(*creature);
    }
    m_surroundTarget = nullptr;
    m_surroundManager = nullptr;
}

void Mover::StopSurrounding(Creature* target)
{
    if (!target) {
        return;
    }
    // The walker and the membership are checked separately, because the creature may have gone on
    // to another movement while still a member. A target that matches neither changes nothing.
    if (m_walker && m_walker->IsSurrounding(target, false)) {
        StopMoving(true);
    }
    if (m_surroundTarget.Get() == target) {
        LeaveSurround();
    }
}

void Mover::FleeCreature(Creature* threat)
{
    Creature* creature = GetCreature();
    if (!creature || !threat) {
        return;
    }
    Prepare(MoveReport::Flee, MoveReport::None, 0);
    const RefPtr walker = new (AllocKind::QelThread) PolyWalkFlee(creature, this, threat);
    Adopt(walker.Get());
    // Started only if the walker agrees to flee and is still current after that call. This method
    // sends no report when it is not.
    if (walker->StartFleeing() && m_walker == walker) {
        StartCurrent(true);
    }
}

void Mover::Wander()
{
    if (Creature* creature = GetCreature()) {
        Prepare(MoveReport::Wander, MoveReport::None, 0);
        Adopt(new (AllocKind::QelThread) PolyWalkWander(creature, this));
        StartCurrent(true);
    }
}

Thread* MoverComponent::GetWalkerThread() const
{
    return m_mover->GetWalker();
}

void MoverComponent::OnSolidContact(const CollisionContact& contact)
{
    // Held by a reference, because handling the contact may make the mover release its walker.
    const RefPtr<PolyWalkBase> walker = m_mover->GetWalker();
    Creature* creature = m_mover->GetCreature();
    if (!walker || !creature) {
        return;
    }
    // Contacts whose own side belongs to another creature are ignored.
    if (CollideableToCreature(contact.self.owner) != creature) {
        return;
    }
    if (Creature* other = CollideableToCreature(contact.other.owner)) {
        walker->OnCreatureTouch(other);
    }
}

// Unlike solid contacts, these also tell the walker about things that are not creatures; a contact
// without an owner on the other side is passed over.
void MoverComponent::OnDetectorContact(const CollisionContact& contact)
{
    const RefPtr<PolyWalkBase> walker = m_mover->GetWalker();
    Creature* creature = m_mover->GetCreature();
    if (!walker || !creature || CollideableToCreature(contact.self.owner) != creature) {
        return;
    }
    if (Creature* other = CollideableToCreature(contact.other.owner)) {
        walker->OnCreatureContact(other);
    } else if (contact.other.owner) {
        walker->OnWorldContact();
    }
}

/// Offers the walker each neighbour that will be in its way within a second. True when it stepped
/// aside for any.
bool MoverComponent::OnProximity(ProximityEntry& entry)
{
    Creature& creature = entry.GetCreature();
    // Taken from the component while the scripts run, so that a call that comes back here for
    // the same creature fills a list of its own.
    std::vector<WeakPtr<Creature>> neighbours = std::move(m_neighbours);
    neighbours.clear();
    for (const ProximityLink& link : entry.GetOverlaps()) {
        // A neighbour with a countdown still running has just stepped aside and is left out. The
        // list holds weak pointers because the scripts called below may remove creatures.
        if (link.other->GetCountdown() == 0) {
            neighbours.emplace_back(&link.other->GetCreature());
        }
    }
    const WeakPtr<Creature> self = &creature;
    bool avoided = false;
    for (const WeakPtr<Creature>& neighbour : neighbours) {
        Creature* other = neighbour.Get();
        // Looked up anew for each neighbour, since the script call for the one before may have
        // removed an entry.
        ProximityEntry* mine = self.Get() ? GetProximityEntry(*self.Get()) : nullptr;
        ProximityEntry* theirs = other ? GetProximityEntry(*other) : nullptr;
        if (!mine || !theirs) {
            continue;
        }
        const float radius = mine->GetAvoidanceRadius() + theirs->GetAvoidanceRadius();
        // Positions and velocities are copied before the script runs, so both walkers are later
        // given the same moment.
        const Vec4 position = self.Get()->GetPosition();
        const Vec4 otherPosition = other->GetPosition();
        const Vec4 velocity = mine->GetVelocity();
        const Vec4 otherVelocity = theirs->GetVelocity();
        if (!WillMeet(position, velocity, otherPosition, otherVelocity, radius, kAvoidLookAhead)) {
            continue;
        }
        // The script can refuse to avoid this neighbour.
        ZubCreatureScript* script = ZubCreatureScript::Of(self.Get());
        if (!script || !ZubCreatureScript::Call_handleshouldavoid(*script, other)) {
            continue;
        }
        // The script may have ended the movement, and with it this component, or either creature.
        if (!self.Get() || self.Get()->GetComponent<MoverHolder>() != this) {
            // Leaves without touching a member, as this component may be gone; the local list is
            // simply dropped.
            return avoided;
        }
        const RefPtr<PolyWalkBase> walker = m_mover->GetWalker();
        if (!walker || !neighbour.Get() || !self.Get() ||
            !walker->Avoid(radius, otherPosition, otherVelocity)) {
            continue;
        }
        // The other side is asked too, with this creature as the obstacle. Only if it steps aside
        // does its countdown start. Its refusal does not undo this creature's own step.
        const Mover* otherMover = MoverOf(other);
        const RefPtr<PolyWalkBase> otherWalker = otherMover ? otherMover->GetWalker() : nullptr;
        if (otherWalker && otherWalker->Avoid(radius, position, velocity)) {
            if (ProximityEntry* still = GetProximityEntry(*other)) {
                still->SetCountdown(ProximityEntry::kMovesAfterAvoiding);
            }
        }
        avoided = true;
    }
    // Gives the storage back for the next offer.
    m_neighbours = std::move(neighbours);
    return avoided;
}

// Null for a null creature, for one without the component, and for one whose mover component is of
// another class.
Mover* MoverOf(const Creature* creature)
{
    const auto* holder = creature ? creature->GetComponent<MoverHolder>() : nullptr;
    const auto* component = dynamic_cast<const MoverComponent*>(holder);
    return component ? &component->GetMover() : nullptr;
}

}  // namespace game
