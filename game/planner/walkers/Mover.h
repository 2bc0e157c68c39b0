#pragma once

#include "core/math/Vec4.h"
#include "core/memory/Ptr32.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/planner/walkers/PolyWalkBase.h"
#include "scene/components/Holders.h"
#include "script/binding/Descriptor.h"

#include <vector>

namespace qelScene {
class Creature;
}

namespace game {

class SurroundManager;

/// The report codes of a creature's moves. Each names the walker script event that it sends;
/// those without one send nothing.
enum class MoveReport : int32_t {
    MoveToPosFinish = 2,
    MoveToPosStart = 3,
    MoveTurnToPosFinish = 4,
    MoveTurnToPosStart = 5,
    MoveToCreatureFinish = 6,
    MoveToCreatureStart = 7,
    MoveAwayCreatureFinish = 8,
    MoveAwayCreatureStart = 9,
    BackAwayCreatureFinish = 10,
    BackAwayCreatureStart = 11,
    TurnToCreatureFinish = 12,
    TurnToPosFinish = 13,
    TurnToAngleFinish = 14,
    TrackToCreature = 15,
    Surround = 16,
    Wander = 17,
    Flee = 18,
    WanderStart = 19,
    WanderStop = 20,
    FleeCreatureFlee = 21,
    FleeCreatureCower = 22,
    StartCombatMove = 23,
    StartChaseMove = 24,
    SurroundCreatureFinish = 25,
    CombatWalkForward = 26,
    CombatWalkRight = 27,
    CombatWalkLeft = 28,
    CombatWalkBackwards = 29,
    SurroundHaveNewPath = 30,
    None = 31,
};

/// Which of a `Mover`'s two report codes a report uses.
enum class ReportSlot : int32_t { Finish = 0, Start = 1 };

/// A creature script's handle on its creature's walking: it tunes speeds and distances and starts
/// each movement as a walker, which it owns while it runs. It lies in script data, as a value of
/// exactly 32 words, so the creature reaches it through a `MoverComponent` that holds its address.
/// Speeds are units per second, turn speeds radians per second, distances units.
class Mover : Unassignable {
public:
    /// Converts as the scripts expect; applied to linear speeds too.
    static constexpr float kRadiansToDegrees = 57.29578f;

    Mover() = default;
    /// Stops a running walker with a report, and releases it.
    ~Mover();

    Creature* GetCreature() const { return m_creature.Get(); }
    /// Takes its component off the creature that it drove before.
    void SetCreature(Creature* creature);
    PolyWalkBase* GetWalker() const { return m_walker.Get(); }
    bool IsRunning() const;

    // The moves. Each stops the movement that runs first, with a report; without a live creature,
    // or a live target where one is named, each does nothing.

    void MoveToPos(const Vec4& goal);
    void MoveToPosWithoutPathing(const Vec4& goal);
    void MoveTurnToPos(const Vec4& goal);
    void MoveTurnToPosWithoutPathing(const Vec4& goal);
    void MoveFlyToPos(const Vec4& goal);
    /// As `MoveFlyToPos`, keeping the speeds that the last movement had reached.
    void MoveContinueFlyingToPos(const Vec4& goal);
    void MoveTurnToCreature(Creature* target, bool lookAtTarget);
    /// With `backAway` the creature faces the other while it walks away.
    void MoveAwayFromCreature(Creature* other, float distance, bool lookAtTarget, bool backAway);
    void TurnToCreature(Creature* target);
    void TurnToPos(const Vec4& position, bool pitch);
    /// Euler angle changes in radians.
    void TurnByAngle(const Vec4& angles);
    void TrackToCreature(Creature* target, bool pitch);
    void SurroundCreature(Creature* target);
    void StopSurrounding(Creature* target);
    void FleeCreature(Creature* threat);
    void Wander();
    /// With `report` the walker reports and is released, and the creature loses its mover.
    void StopMoving(bool report);

    // What the walkers use.

    /// Runs the turn speed toward its goal, given the angle left to turn in radians.
    void UpdateTurnSpeed(float dt, float remaining);
    /// Runs the move speed toward its goal, slowed while the creature turns fast.
    void UpdateMoveSpeed(float dt);
    /// Sends the report of this code, or of one of the two stored codes, after a short delay.
    void Report(bool result, MoveReport code);
    void Report(bool result, ReportSlot slot);
    /// Makes it the creature's mover component, so that its updates and contacts reach the walker.
    void Install();

    // Settings, as the scripts set them. Angles come in degrees.

    void SetReachedGoalDistance(float distance) { m_reachDistanceSquared = distance * distance; }
    void SetTurnGoalSpeed(float degrees);
    void SetTurnAccel(float degrees);
    void SetTurnDecel(float degrees);
    void SetYawRange(float lowDegrees, float highDegrees);
    void SetMoveGoalSpeed(float speed) { m_moveGoalSpeed = speed; }
    void SetMoveAccel(float accel) { m_moveAccel = accel; }
    void SetMoveDecel(float decel) { m_moveDecel = decel; }
    float GetMoveSpeedScaled() const { return m_moveSpeed * kRadiansToDegrees; }
    float GetTurnSpeedDegrees() const { return m_turnSpeed * kRadiansToDegrees; }
    void SetTerrainAlignSpeed(float speed) { m_terrainAlignSpeed = speed; }
    float GetTerrainAlignSpeed() const { return m_terrainAlignSpeed; }
    void SetDesiredCombatDistance(float distance) { m_desiredCombatDistance = distance; }
    void SetMaxCombatDistance(float distance) { m_maxCombatDistance = distance; }
    void SetCombatSidestepGoalSpeed(float speed) { m_sidestepGoalSpeed = speed; }
    void SetCombatSidestepAccel(float accel) { m_sidestepAccel = accel; }
    void SetCombatSidestepDecel(float decel) { m_sidestepDecel = decel; }
    void SetCombatForwardsGoalSpeed(float speed) { m_forwardsGoalSpeed = speed; }
    void SetCombatBackwardsGoalSpeed(float speed) { m_backwardsGoalSpeed = speed; }
    void SetCombatForwardsAccel(float accel) { m_forwardsAccel = accel; }
    void SetCombatForwardsDecel(float decel) { m_forwardsDecel = decel; }
    void SetCollideRepathDelay(float seconds) { m_collideRepathDelay = seconds; }
    /// Stores the cosine of half the angle.
    void SetDesiredWanderAngle(float degrees);
    void SetMaxWanderAngle(float degrees);

    float GetReachDistanceSquared() const { return m_reachDistanceSquared; }
    int32_t GetTurnMode() const { return m_turnMode; }
    float GetTurnSpeed() const { return m_turnSpeed; }
    float GetTurnGoalSpeed() const { return m_turnGoalSpeed; }
    float GetTurnDecel() const { return m_turnDecel; }
    float GetTurnAccel() const { return m_turnAccel; }
    float GetYawCentre() const { return m_yawCentre; }
    float GetYawLow() const { return m_yawLow; }
    float GetYawHigh() const { return m_yawHigh; }
    float GetMoveSpeed() const { return m_moveSpeed; }
    float GetMoveGoalSpeed() const { return m_moveGoalSpeed; }
    float GetMoveDecel() const { return m_moveDecel; }
    float GetMoveAccel() const { return m_moveAccel; }
    float GetDesiredCombatDistance() const { return m_desiredCombatDistance; }
    float GetMaxCombatDistance() const { return m_maxCombatDistance; }
    float GetSidestepGoalSpeed() const { return m_sidestepGoalSpeed; }
    float GetSidestepAccel() const { return m_sidestepAccel; }
    float GetSidestepDecel() const { return m_sidestepDecel; }
    float GetForwardsGoalSpeed() const { return m_forwardsGoalSpeed; }
    float GetBackwardsGoalSpeed() const { return m_backwardsGoalSpeed; }
    float GetForwardsAccel() const { return m_forwardsAccel; }
    float GetForwardsDecel() const { return m_forwardsDecel; }
    float GetCollideRepathDelay() const { return m_collideRepathDelay; }
    float GetDesiredWanderCosine() const { return m_desiredWanderCosine; }
    float GetMaxWanderCosine() const { return m_maxWanderCosine; }
    MoveReport GetFinishReport() const { return m_finishReport; }
    MoveReport GetStartReport() const { return m_startReport; }

private:
    /// Stops what runs, takes the codes, and makes the walker the current one.
    void Prepare(MoveReport finish, MoveReport start, int32_t turnMode);
    void Adopt(PolyWalkBase* walker);
    /// A walker of that class, made with the options, walks to the goal by its path.
    template <class Walker, class... Options>
    void MoveToward(const Vec4& goal, MoveReport finish, MoveReport start, Options... options);
    /// Asks the new walker to begin toward `goal`: installed on success, reported on failure.
    bool BeginCurrent(const Vec4& goal);
    /// Starts the current walker's thread without a path, installed or not.
    void StartCurrent(bool install);
    void ReleaseCurrent();
    void Uninstall();
    void LeaveSurround();
    void SendReport(bool result, MoveReport code, bool start);

    float m_reachDistanceSquared = 576.0f;
    int32_t m_turnMode = 0;
    float m_turnSpeed = 0.0f;
    // As stored: radians per second, although the setters take degrees.
    float m_turnGoalSpeed = 120.0f;
    float m_turnDecel = 90.0f;
    float m_turnAccel = 90.0f;
    float m_yawCentre = 0.0f;
    float m_yawLow = 0.0f;
    float m_yawHigh = 0.0f;
    float m_moveSpeed = 0.0f;
    float m_moveGoalSpeed = 400.0f;
    float m_moveDecel = 100.0f;
    float m_moveAccel = 100.0f;
    float m_terrainAlignSpeed = 0.0f;
    float m_desiredCombatDistance = 100.0f;
    float m_maxCombatDistance = 300.0f;
    float m_sidestepGoalSpeed = 100.0f;
    float m_sidestepAccel = 100.0f;
    float m_sidestepDecel = 100.0f;
    float m_forwardsGoalSpeed = 200.0f;
    float m_backwardsGoalSpeed = 200.0f;
    float m_forwardsAccel = 100.0f;
    float m_forwardsDecel = 100.0f;
    float m_collideRepathDelay = 2.0f;
    float m_desiredWanderCosine = 0.5f;
    float m_maxWanderCosine = -0.5f;
    WeakPtr<Creature> m_creature;
    WeakPtr<Creature> m_surroundTarget;
    /// The surround target's; touched only while that target lives.
    Ptr32<SurroundManager> m_surroundManager;
    MoveReport m_finishReport = MoveReport::MoveToPosFinish;
    MoveReport m_startReport = MoveReport::None;
    RefPtr<PolyWalkBase> m_walker;
};

/// The creature's mover component: hands its updates, contacts and neighbours to the walker of
/// the `Mover` that installed it. The `Mover` removes it before it dies.
class MoverComponent final : public MoverHolder {
public:
    explicit MoverComponent(Mover& mover) : m_mover(&mover) {}

    Mover& GetMover() const { return *m_mover; }
    Thread* GetWalkerThread() const override;
    void OnSolidContact(const CollisionContact& contact) override;
    void OnDetectorContact(const CollisionContact& contact) override;
    bool OnProximity(ProximityEntry& entry) override;

private:
    Ptr32<Mover> m_mover;
    /// Kept from one offer to the next, so that each does not allocate anew.
    std::vector<WeakPtr<Creature>> m_neighbours;
};

/// The mover of the creature's component, or null.
Mover* MoverOf(const Creature* creature);

}  // namespace game
