#pragma once

#include "core/math/Vec4.h"
#include "core/object/GCPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "script/ScriptObject.h"
#include "script/ScriptTask.h"

// Motions that a script waits on. Each moves its creature by writing the position and the Euler
// angles directly, without the physics body or the mover. A task whose creature has died is over.

namespace game {

/// A ballistic fall that bounces off the world until the bounces die down.
class GravityTask final : public ScriptTask {
public:
    /// Starts at `speed` along the creature's facing (its y, then its z angle). `gravity` pulls
    /// down; `bounce` scales the velocity at each bounce.
    GravityTask(Creature& creature, float gravity, float speed, float bounce);

    bool IsRunning() const override { return m_running; }
    void Abort() override { m_running = false; }
    void Update(float dt) override;

    const Vec4& GetVelocity() const { return m_velocity; }

private:
    /// A bounce that leaves less upward speed than this ends the fall.
    static constexpr float kRestSpeed = 1.0f;

    void Bounce(Creature& creature, const Vec4& point, const Vec4& normal, float fraction,
                float dt);

    float m_gravity;
    float m_bounce;
    WeakPtr<Creature> m_creature;
    bool m_running = true;
    Vec4 m_velocity;
};

/// A straight flight along the creature's facing, until it runs into something.
class FlyTask final : public ScriptTask {
public:
    FlyTask(Creature& creature, float speed);

    bool IsRunning() const override { return m_running; }
    void Abort() override { m_running = false; }
    void Update(float dt) override;

private:
    float m_speed;
    WeakPtr<Creature> m_creature;
    bool m_running = true;
    Vec4 m_heading;
};

/// A straight move to a point, at a speed: it gets there and stops.
class FlyToPosTask final : public ScriptTask {
public:
    /// Over before it starts when the speed is not above 0.
    FlyToPosTask(Creature& creature, const Vec4& target, float speed);

    bool IsRunning() const override { return m_running; }
    void Abort() override { m_running = false; }
    void Update(float dt) override;

private:
    static constexpr float kEndlessSeconds = 1000000.0f;

    WeakPtr<Creature> m_creature;
    bool m_running = true;
    Vec4 m_start;
    Vec4 m_offset;
    float m_duration;
    float m_elapsed = 0;
};

/// A homing flight that turns toward a point above the target at a limited rate. Once the target
/// has died it flies on along its heading.
class FlyTowardsCreatureTask final : public ScriptTask {
public:
    /// `turnRate` in degrees per second. Without `keepPitch` the creature stays level.
    FlyTowardsCreatureTask(Creature& creature, Creature& target, bool keepPitch, float speed,
                           float turnRate);

    bool IsRunning() const override { return m_running; }
    void Abort() override { m_running = false; }
    void Update(float dt) override;

    const Vec4& GetHeading() const { return m_heading; }

private:
    /// How far above the target's origin it aims.
    static constexpr float kAimHeight = 15.0f;
    /// Closer than this to the aim point, it dives.
    static constexpr float kDiveDistance = 1.0f;

    void Steer(const Creature& creature, const Vec4& aim, float dt);
    void Orient(Creature& creature);

    float m_speed;
    float m_turnRate;
    WeakPtr<Creature> m_creature;
    WeakPtr<Creature> m_target;
    Vec4 m_heading;
    bool m_running = true;
    bool m_keepPitch;
};

/// An endless spin about one Euler axis of the script's creature, while the script waits.
class RotateTask final : public ScriptTask {
public:
    enum Axis : int32_t { kX = 0, kY = 1, kZ = 2 };

    /// Any other axis leaves the creature as it is.
    RotateTask(ScriptObject& owner, int32_t axis, float degreesPerSecond);

    bool IsRunning() const override { return true; }
    void Abort() override {}
    void Update(float dt) override;

private:
    /// Every this many updates of any rotate task, the angle just changed is wrapped.
    static constexpr int kWrapPeriod = 100;
    static inline int s_updates = 0;

    GCHandle<ScriptObject> m_owner;
    float m_rate;  ///< Radians per second.
    int32_t m_axis;
};

/// The creature's forward direction by its y and then its z angle.
Vec4 FacingOf(const Creature& creature);

}  // namespace game
