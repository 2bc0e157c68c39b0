#pragma once

#include "core/math/Vec4.h"
#include "core/object/GCPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "script/ScriptTask.h"
#include "script/binding/ScriptHandles.h"

namespace qelScene {
class Creature;
}

namespace game {

class WalkerScript;

/// A walker script's request to turn or move its creature directly, without planning, driven by
/// the script's own speed members. The script that it belongs to is the creature's at its making,
/// and it keeps that one alive. Its end fires its finish event on that script with whether it got
/// there; an end before that, or the loss of either creature, fires it with false.
class WalkerMoveTask : public ScriptTask {
public:
    using FinishEvent = ScriptEvent<void(bool result)>;
    /// Closer than this is there.
    static constexpr float kArrivalDistance = 1.0f;
    static constexpr float kTolerance = 0.02f;

    WalkerMoveTask(Creature& creature, const FinishEvent& finish, bool moves);

    void MarkReferences() override;
    bool IsRunning() const override { return m_active; }
    /// Fires the finish event once; a moving request first lets gravity act again.
    void Abort() override;
    void Update(float dt) override;

    bool GetResult() const { return m_result; }

protected:
    /// One step of dt > 0 on a live creature and script.
    virtual void Step(WalkerScript& script, Creature& creature, float dt) = 0;
    void End(bool result);
    /// Ends with success within the arrival distance; returns whether it ended.
    bool EndOnArrival(float remaining);
    /// Ends with failure once the creature has touched steep ground or a wall in this tick, or its
    /// speed has fallen to 0; returns whether it ended.
    bool EndWhenStuck(const WalkerScript& script);
    /// Walks on at the script's speed, `remaining` at the most.
    static void WalkOn(WalkerScript& script, float dt, float remaining);
    /// Turns and walks toward `direction` until `remaining` is below the arrival distance.
    void MoveToward(WalkerScript& script, Creature& creature, const Vec4& direction, float dt,
                    float remaining);
    /// Turns by the script's turn rule. Returns false when the turn is over (or never happens).
    bool TurnByRule(WalkerScript& script, Creature& creature, const Vec4& target, float dt);

    WeakPtr<Creature> m_creature;

private:
    ScriptRef<WalkerScript> m_owner;
    const FinishEvent& m_finish;
    bool m_moves;
    bool m_active = true;
    bool m_result = false;
};

/// A request toward a point that stays where it is.
class WalkerPointTask : public WalkerMoveTask {
protected:
    WalkerPointTask(Creature& creature, const FinishEvent& finish, bool moves, const Vec4& target)
        : WalkerMoveTask(creature, finish, moves), m_target(target)
    {
    }

    Vec4 m_target;
};

class TurnToPosTask final : public WalkerPointTask {
public:
    TurnToPosTask(Creature& creature, const Vec4& target);

private:
    void Step(WalkerScript& script, Creature& creature, float dt) override;
};

/// Along the present facing: it does not turn.
class MoveToPosTask final : public WalkerPointTask {
public:
    MoveToPosTask(Creature& creature, const Vec4& target);

private:
    void Step(WalkerScript& script, Creature& creature, float dt) override;
};

class MoveTurnToPosTask final : public WalkerPointTask {
public:
    /// Finished at once, with success, within 1 of the target horizontally.
    MoveTurnToPosTask(Creature& creature, const Vec4& target);

private:
    void Step(WalkerScript& script, Creature& creature, float dt) override;
    Vec4 m_planeNormal = {0, 0, 0, 0};
    float m_planeOffset = 0.0f;
};

/// A request that goes by another creature; it ends with failure once that one has gone.
class WalkerCreatureTask : public WalkerMoveTask {
protected:
    WalkerCreatureTask(Creature& creature, Creature& other, const FinishEvent& finish, bool moves)
        : WalkerMoveTask(creature, finish, moves), m_other(&other)
    {
    }

    /// One step while the other lives.
    virtual void StepBy(WalkerScript& script, Creature& creature, Creature& other, float dt) = 0;
    /// Null once it has gone.
    Creature* GetOther() const { return m_other.Get(); }

private:
    void Step(WalkerScript& script, Creature& creature, float dt) final;

    WeakPtr<Creature> m_other;
};

class MoveToCreatureTask final : public WalkerCreatureTask {
public:
    MoveToCreatureTask(Creature& creature, Creature& target);

private:
    void StepBy(WalkerScript& script, Creature& creature, Creature& target, float dt) override;
};

class MoveAwayCreatureTask final : public WalkerCreatureTask {
public:
    MoveAwayCreatureTask(Creature& creature, Creature& other, float distance);

private:
    void StepBy(WalkerScript& script, Creature& creature, Creature& other, float dt) override;
    float m_distance;
};

class MoveToPredictPlayerPosTask final : public WalkerCreatureTask {
public:
    MoveToPredictPlayerPosTask(Creature& creature, Creature& target, int32_t speedMode);

private:
    void StepBy(WalkerScript& script, Creature& creature, Creature& target, float dt) override;
    int32_t m_speedMode;
};

/// Turns to meet the hero where it will be; it never ends by itself.
class TurnToPredictPlayerPosTask final : public WalkerCreatureTask {
public:
    TurnToPredictPlayerPosTask(Creature& creature, Creature& target, int32_t speedMode,
                               float speed);

private:
    void StepBy(WalkerScript& script, Creature& creature, Creature& target, float dt) override;
    Vec4 m_aim;
    int32_t m_speedMode;
    float m_baseSpeed;
};

/// What the predictions expect of the hero, whatever they chase; zero without a hero.
Vec4 HeroVelocity();
/// The chase speed of a prediction mode, drawn anew on each call. `turning` for the turn.
float ChaseSpeed(int32_t mode, float base, bool turning);
/// The velocity of `speed` from `from` that meets a target moving at `targetVelocity` along
/// `direction`; false when there is none.
bool InterceptVelocity(const Vec4& from, const Vec4& direction, const Vec4& targetVelocity,
                       float speed, Vec4& velocity);

}  // namespace game
