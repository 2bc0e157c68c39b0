#pragma once

#include "collision/PolyWalker.h"
#include "core/object/WeakPtr.h"
#include "core/tasks/Thread.h"
#include "game/planner/PlanPath.h"

#include <memory>

namespace game {

class Mover;

/// What `GetMoveKind` answers, as scripts know it.
enum class MoveKind : int32_t {
    None = 0,
    PathWalk = 1,
    TurningWalk = 2,
    Flee = 3,
    Wander = 4,
    Surround = 5,
    TurnInPlace = 6,
};

/// Walks one creature along a planned path toward a goal, for the creature's `Mover`, at the
/// speed of the mover's integrator; it never turns the creature. The variants turn, follow, track,
/// wander, flee and surround. The mover owns it while it runs, and may detach itself first.
class PolyWalkBase : public Thread {
public:
    /// How near two points are that count as the same, and the least distance left worth walking.
    static constexpr float kSameSpotSquared = 1e-6f;
    static constexpr float kRemainingStepRatio = 0.5f;

    PolyWalkBase(Creature* creature, Mover* mover);
    ~PolyWalkBase() override;

    /// The creature's update interval; 0.01 s without one.
    float GetInterval() const override;
    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return "PolyWalkBase"; }

    /// Whether a creature at `point` has arrived.
    virtual bool IsNearGoal(const Vec4& point) const;
    virtual void OnCreatureContact(Creature* other);
    virtual void OnWorldContact();
    virtual void OnCreatureTouch([[maybe_unused]] Creature* other) {}
    virtual float GetGoalSpeed() const;
    virtual float GetAcceleration() const;
    virtual float GetDeceleration() const;
    /// Steers around a creature that will be in the way: inserts a detour point of `distance`
    /// sideways. Returns whether it did.
    virtual bool Avoid(float distance, const Vec4& otherPosition, const Vec4& otherVelocity);
    /// Plans from `from` to `goal`, at once or over frames. False when that cannot start.
    virtual bool Begin(const Vec4& from, const Vec4& goal);
    virtual void Stop(bool report);
    virtual void DebugDraw() const;
    /// With `inRangeOnly` only while in combat range.
    virtual bool IsSurrounding([[maybe_unused]] const Creature* target,
                               [[maybe_unused]] bool inRangeOnly) const
    {
        return false;
    }
    /// It forgets its mover, which is about to go.
    virtual void DetachMover() { m_mover = nullptr; }
    virtual MoveKind GetMoveKind() const { return MoveKind::PathWalk; }
    /// Takes over a found path, which it then owns. With `discard` it only tells whether the path
    /// was a full one. False for no path, or one that leads nowhere.
    virtual bool AdoptPath(PlanPath* path, const Vec4& goal, bool discard, bool reportStart);
    /// A new request toward `goal`; null when the goal has no ground or there is no way.
    virtual PlanPath* RequestPath(const Vec4& from, const Vec4& goal);
    /// Moves the creature for `dt` seconds along the path. -1 says that the path has run out.
    virtual void Step(float dt);

    Creature* GetCreature() const { return m_creature.Get(); }
    Mover* GetMover() const { return m_mover; }
    PlanPath* GetPath() const { return m_path.get(); }
    PlanPath* GetPendingPath() const { return m_pending.get(); }
    bool IsFinished() const { return m_finished; }
    bool GetResult() const { return m_result; }
    bool IsDirect() const { return m_direct; }

protected:
    static constexpr float kStepFromPathEnd = -1.0f;

    bool Update(float dt) override;
    /// Moves the creature `distance` along the path.
    void Walk(float distance);
    /// The next step reports the result and ends the movement.
    void Finish(bool result);
    /// For a walker that keeps its mover, once what it walked for has gone: it walks out the path
    /// that it has, without turning, and then ends the movement.
    void WalkOut(float dt);
    /// 1 for a full path, 0 for a partial one.
    bool IsFullPath() const;
    void DeletePath() { m_path.reset(); }
    void DeletePending() { m_pending.reset(); }
    /// Stops the thread only.
    void StopThread() { Thread::Stop(); }

    bool m_finished = false;
    bool m_result = false;
    WeakPtr<Creature> m_creature;
    std::unique_ptr<PlanPath> m_path;
    std::unique_ptr<PlanPath> m_pending;
    std::unique_ptr<PolyWalker> m_goalPlacer;
    Mover* m_mover;
    bool m_keepMover = false;
    bool m_direct = false;
    bool m_snapGoal = true;
    bool m_newPath = false;
    bool m_searchFailed = false;
    bool m_requestMade = false;

private:
    void WalkToward(float distance);
    void FinishOnArrival(const Vec4& point);
};

}  // namespace game
