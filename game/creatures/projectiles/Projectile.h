#pragma once

#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/projectiles/FlightPaths.h"

namespace game {

/// The script of a thrown or fired creature: a small body of its own that a flight path steers, a
/// straight flight, a lob or a boomerang. Each launch replaces the flight path; the body lives
/// from the start of the script. Angles in degrees are the scripts'; pitches are radians.
class Projectile : public ZubCreatureScript {
public:
    explicit Projectile(ScriptClass* scriptClass);

    bool WantsTick() const override { return true; }
    /// Flies, then steps the state's body.
    bool Tick(float dt) override;
    void PrepareStart(int value) override;
    /// A collision ends the step where it was resolved, blends the velocity to match and tells
    /// what was hit; then the base class has the message too.
    bool HandleMessage(CreatureMessage& message) override;
    bool QueryHook() override { return false; }

    // The natives, in script order.

    /// Nothing without a thrower or a target.
    void LaunchBoomerang(Creature* thrower, const Vec4& returnOffset, Creature* target,
                         const Vec4& outgoingOffset, float yawDegrees, float launchSpeed,
                         float outgoingSpeed, float turnDegrees, float acceleration, bool flat,
                         float catchTime);
    void LaunchFlat(const Vec4& target, float speed, float deflectDegrees);
    void LaunchForwardFlat(float speed, float deflectDegrees);
    void LaunchLobAtWorldPosGivenMaxDist(const Vec4& target, float maxDistance, float gravity,
                                         bool flat, float deflectDegrees);
    void LaunchLobAtForwardDistGivenMaxDist(float distance, float maxDistance, float gravity,
                                            bool flat, float deflectDegrees);
    void LaunchLobAtWorldPosGivenPitch(const Vec4& target, float pitch, float fallbackDistance,
                                       float gravity, float deflectDegrees);
    void LaunchLobAtForwardDistGivenPitch(float distance, float pitch, float fallbackDistance,
                                          float gravity, float deflectDegrees);
    void LaunchLobForward(float distance, float gravity, float deflectDegrees);
    /// Scales the velocity's part along the normal by `restitution` and the rest by `friction`,
    /// dropping either when it is slower than 0.1.
    void Bounce(const Vec4& normal, float restitution, float friction);
    void Die();
    /// Whether a flat, open square of goo fits on the surface under the projectile.
    bool CanCreateGunk(const Vec4& normal, float halfSize, float maxSlopeDegrees) const;
    static NTRotation ComputeGunkSpawnEuler(const Vec4& normal);

    PointMassSystem* GetBody() const { return m_body.get(); }
    FlightPath* GetFlightPath() const { return m_path.get(); }
    const Vec4& GetRestPoint() const { return m_restPoint; }

    static inline ScriptEvent<void()> Send_onstop;

protected:
    ~Projectile() override = default;

private:
    /// Below this speed, while slowing, it has stopped.
    static constexpr float kStopSpeed = 5.0f;
    /// A bounce's parts slower than this are dropped.
    static constexpr float kBounceCutoff = 0.1f;
    static constexpr float kBodyStep = 0.01f;

    /// A new path for the body, unless there is none. A path that is being updated is kept until
    /// its update returns.
    template <class Path, class... Arguments>
    Path* ReplacePath(Arguments&&... arguments);
    Vec4 GetForward() const;
    void CheckStop();
    void BlendVelocityAtContact();

    bool m_stopped = false;
    Vec4 m_restPoint{1000000.0f, 1000000.0f, 1000000.0f, 1};
    Vec4 m_anchor;
    std::unique_ptr<PointMassSystem> m_body;
    std::unique_ptr<FlightPath> m_path;
    std::unique_ptr<FlightPath> m_retiredPath;
    bool m_updatingPath = false;
};

/// A creature script whose flights are tasks that its script waits on.
class ProjectileScript : public ZubCreatureScript {
public:
    using ZubCreatureScript::ZubCreatureScript;

    /// Homing, or straight along its facing without a target. Turn rate in degrees per second.
    ScriptTask* FlyTowardsCreature(Creature* target, float speed, float turnRate, bool keepPitch);
    ScriptTask* Fly(float speed);
    ScriptTask* FlyToPos(const Vec4& target, float speed);
    /// The nearest awake creature other than its own; the argument is not used.
    Creature* GetClosestPlayerOtherThen(Creature* ignored) const;

protected:
    ~ProjectileScript() override = default;
};

/// The awake creature nearest to the position that is not in the list; the first of equals.
Creature* FindClosestCreatureExcept(const Vec4& position, std::span<const Creature* const> except);

}  // namespace game
