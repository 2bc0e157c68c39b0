#pragma once

#include "game/planner/walkers/PolyWalkBase.h"

namespace game {

/// Walks a direct two-point path, searching nothing.
class PolyWalkWithoutPathing : public PolyWalkBase {
public:
    PolyWalkWithoutPathing(Creature* creature, Mover* mover);
    const char* GetName() const override { return "PolyWalkWithoutPathing"; }
};

/// Turns on the spot toward a creature, and finishes once it faces it.
class PolyWalkTurnOnly : public PolyWalkBase {
public:
    /// Headings this close count as the same, in radians.
    static constexpr float kFacingTolerance = 0.02f;

    PolyWalkTurnOnly(Creature* creature, Mover* mover, Creature* target);
    const char* GetName() const override { return "PolyWalkTurnOnly"; }

    /// Near the goal, and facing its look point.
    bool IsNearGoal(const Vec4& point) const override;
    void OnCreatureContact(Creature* other) override;
    void Step(float dt) override;
    MoveKind GetMoveKind() const override { return MoveKind::TurnInPlace; }
    /// Where it turns to face.
    virtual Vec4 GetLookPoint();
    virtual bool FinishWhenFacing() const { return true; }

    bool IsFacing() const { return m_facing; }

protected:
    /// Turns the yaw toward the look point and aligns to the ground; then walks with the base.
    void TurnStep(float dt);
    /// Turns toward `desired` by the mover's turn speed. Returns the difference that was left.
    float TurnToward(Creature& creature, float desired, float dt);
    /// Steers the creature's angles toward the ground's normal under it.
    void AlignToGround(Creature& creature, float dt) const;

    WeakPtr<Creature> m_target;
    /// Made with a target; once that has gone the turn fails.
    bool m_hasTarget;
    bool m_facing = false;
};

/// Walks a planned path and turns to face along it, or toward its target.
class PolyWalkTurn : public PolyWalkTurnOnly {
public:
    PolyWalkTurn(Creature* creature, Mover* mover, bool lookAtTarget);
    const char* GetName() const override { return "PolyWalkTurn"; }
    MoveKind GetMoveKind() const override { return MoveKind::TurningWalk; }
    Vec4 GetLookPoint() override;
    bool FinishWhenFacing() const override { return false; }

protected:
    Vec4 m_lookPoint = kOrigin;
    bool m_lookAtTarget;
};

/// `PolyWalkTurn` on a direct path; with `snap` the goal is first set on the ground.
class PolyWalkTurnWithoutPathing : public PolyWalkTurn {
public:
    PolyWalkTurnWithoutPathing(Creature* creature, Mover* mover, bool lookAtTarget, bool snap);
    const char* GetName() const override { return "PolyWalkTurnWithoutPathing"; }
};

/// Walks after a creature, planning again when it has moved far from the path's end.
class PolyWalkFollow : public PolyWalkTurn {
public:
    /// The followed creature may move this far (squared) from the path's end before a re-plan.
    static constexpr float kReplanDistanceSquared = 230400.0f;
    static constexpr float kReplanDelay = 1.0f;

    PolyWalkFollow(Creature* creature, Mover* mover, Creature* followed, bool lookAtTarget);
    const char* GetName() const override { return "PolyWalkFollow"; }

    bool IsNearGoal(const Vec4& point) const override;
    void OnCreatureContact(Creature* other) override;
    void Stop(bool report) override;
    void Step(float dt) override;

private:
    WeakPtr<Creature> m_followed;
    bool m_stopped = false;
    float m_replanTimer = 0.0f;
};

/// Turns on the spot toward a creature, for as long as it runs, or toward a position until it
/// faces it. With `pitch` it also tilts toward what it looks at.
class PolyWalkTrackOnly : public PolyWalkBase {
public:
    PolyWalkTrackOnly(Creature* creature, Mover* mover, Creature* target, bool pitch);
    PolyWalkTrackOnly(Creature* creature, Mover* mover, const Vec4& position, bool pitch);
    const char* GetName() const override { return "PolyWalkTrackOnly"; }
    MoveKind GetMoveKind() const override { return MoveKind::TurnInPlace; }

protected:
    bool Update(float dt) override;

private:
    bool m_hasTarget;
    WeakPtr<Creature> m_target;
    Vec4 m_lookPosition = kOrigin;
    bool m_pitch;
};

/// Turns the creature's angles by fixed amounts, in radians.
class PolyWalkEulerTurn : public PolyWalkBase {
public:
    PolyWalkEulerTurn(Creature* creature, Mover* mover, const Vec4& angles);
    const char* GetName() const override { return "PolyWalkEulerTurn"; }
    MoveKind GetMoveKind() const override { return MoveKind::TurnInPlace; }

protected:
    bool Update(float dt) override;

private:
    Vec4 m_remaining;
};

/// Roams from plan node to plan node of the creature's region, preferring to keep its heading.
/// Wandering and fleeing share it; they differ in how they rank the next node.
class PolyWalkRoam : public PolyWalkTurn {
public:
    /// Seconds before a failed choice is tried again.
    static constexpr float kRetryDelay = 0.2f;
    static constexpr int kMaxCandidates = 10;
    static constexpr float kStartNodeRange = 500.0f;

    PolyWalkRoam(Creature* creature, Mover* mover);

    void OnCreatureContact(Creature* other) override;
    void OnWorldContact() override;
    bool Begin(const Vec4& from, const Vec4& goal) override;
    void Stop(bool report) override;
    PlanPath* RequestPath(const Vec4& from, const Vec4& goal) override;
    void Step(float dt) override;

    /// Moves toward a neighbour of the current node; with `pathFind` by a planned walk.
    virtual bool PickNextNode(bool pathFind);
    virtual bool FindStartNode();
    /// 1 for a preferred position, 2 for an acceptable one, 0 for the rest.
    virtual int ClassifyCandidate(const Vec4& position) const = 0;
    /// The classes that `PickNextNode` tries, best first.
    virtual int GetCandidateClassCount() const { return 3; }

    int GetCurrentNode() const { return m_currentNode; }

protected:
    virtual void OnRoamStart() = 0;
    virtual void OnRoamStop(bool result) = 0;
    PlanNodeDBase* GetDatabase() const;
    /// Heading classification against the mover's wander cosines.
    int ClassifyHeading(const Vec4& heading, const Vec4& position) const;
    bool TryNode(int node, bool pathFind);
    void StartLeg(int node);
    void ContactRetry();

    int m_currentNode = kNoIndex;
    Vec4 m_fromPosition = kOrigin;
    float m_timer = 0.0f;
    bool m_roaming = false;
};

class PolyWalkWander : public PolyWalkRoam {
public:
    using PolyWalkRoam::PolyWalkRoam;
    const char* GetName() const override { return "PolyWalkWander"; }
    MoveKind GetMoveKind() const override { return MoveKind::Wander; }
    int ClassifyCandidate(const Vec4& position) const override;

protected:
    void OnRoamStart() override;
    void OnRoamStop(bool result) override;
};

/// Roams away from a threat; once the threat is gone it walks out its path and ends.
class PolyWalkFlee : public PolyWalkRoam {
public:
    static constexpr float kFarSquared = 1000000.0f;
    static constexpr float kCloseSquared = 10000.0f;

    PolyWalkFlee(Creature* creature, Mover* mover, Creature* threat);
    const char* GetName() const override { return "PolyWalkFlee"; }
    MoveKind GetMoveKind() const override { return MoveKind::Flee; }
    int ClassifyCandidate(const Vec4& position) const override;
    int GetCandidateClassCount() const override { return 2; }
    void Step(float dt) override;
    /// Looks for its first node; false when there is none, and the movement has been ended.
    bool StartFleeing();

protected:
    void OnRoamStart() override;
    void OnRoamStop(bool result) override;

private:
    WeakPtr<Creature> m_threat;
};

}  // namespace game
