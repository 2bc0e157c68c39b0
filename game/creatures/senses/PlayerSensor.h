#pragma once

#include "core/object/GCPtr.h"
#include "core/tasks/Thread.h"
#include "game/Namespace.h"
#include "scene/senses/LineOfSight.h"
#include "script/binding/Descriptor.h"

namespace qelScene {
class Creature;
}

namespace game {

/// Watches how far the hero is from a creature, whether it is inside a fixed cone and whether the
/// creature can see it, and tells the creature's script when either changes. A scheduled task that
/// runs while one of its tests is on, less often the farther the hero is. Its script value owns it.
///
/// The hero is the first of the creature manager's players. Angles are radians.
class PlayerSensor final : public Thread {
public:
    /// The owner is the creature script whose data is being constructed, if any; a sensor without
    /// one stops at its first update.
    PlayerSensor();

    // Each of these turns its test on and starts the sensor.
    void SetRange(float range);
    /// Full fields of view, in degrees.
    void SetView(float range, float horizontalDegrees, float verticalDegrees);
    void SetCone(const Vec4& origin, const Vec4& target, float range, float halfAngle,
                 bool rayTest);
    /// 0 looks from the creature itself.
    void SetAttachBone(int32_t bone) { m_attachBone = bone; }

    /// Forgets what it knew of the hero, so that the next update tells it again.
    void Enable();
    void Disable() { Stop(); }

    bool IsInRange() const { return m_inRange; }
    bool IsInSight() const { return m_inSight; }
    /// Whether its cone test also needs a clear line.
    bool HasConeRayTest() const { return m_coneRayTest; }
    /// What its events name it by.
    int32_t GetId() const;

    float GetInterval() const override { return m_interval; }
    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return "PlayerSensor"; }

    /// Whether `point` lies within `range` of `origin` and inside the cone about the unit `axis`.
    static bool InCone(const Vec4& origin, const Vec4& axis, const Vec4& point, float halfAngle,
                       float range);

private:
    static constexpr float kMinInterval = 0.1f;
    static constexpr float kMaxInterval = 2.0f;
    /// Distance beyond the range that adds a second to the interval.
    static constexpr float kDistancePerSecond = 350.0f;

    RunPhase OnStart(StartMode) override;
    bool Update(float dt) override;

    static float IntervalFor(float distance, float range);
    void TestRange(ScriptObject& owner, float distance);
    void TestCone(ScriptObject& owner, const Creature& hero, float distance);
    void TestView(ScriptObject& owner, const Creature& self, const Creature& hero, float distance);
    void Report(ScriptObject& owner, bool inSight, float distance);

    GCHandle<ScriptObject> m_owner;
    ViewLimits m_view;
    Vec4 m_coneOrigin;
    Vec4 m_coneAxis;
    float m_coneHalfAngle = 0;
    float m_coneRange = 0;
    float m_range = 0;
    float m_interval = kMinInterval;
    int32_t m_attachBone = 0;
    bool m_viewTest = false;
    bool m_rangeTest = false;
    bool m_inRange = false;
    bool m_inSight = false;
    bool m_coneTest = false;
    bool m_coneRayTest = false;
};

/// A script's player sensor: it owns the task, and stops it when it dies.
class PlayerSensorValue : public Unassignable {
public:
    PlayerSensorValue();
    ~PlayerSensorValue();

    PlayerSensor* GetNativeTarget() const { return m_sensor.Get(); }

private:
    RefPtr<PlayerSensor> m_sensor;
};

class PlayerSensorDescriptor final : public ValueDescriptor<PlayerSensorValue, 4, 4> {
public:
    PlayerSensorDescriptor() : ValueDescriptor("PlayerSensor") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
