#pragma once

#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/behavior/CreatureBehavior.h"
#include "script/binding/ScriptHandles.h"

// The behaviours of platforms: creatures that riders stand on, and that remember where they were in
// the frame before, so that a rider can be carried by their last movement.

namespace qelSound {
class SoundDef;
class SoundInst;
}  // namespace qelSound

namespace game {

/// The events that a platform's script hears; `BasePlatformScript`'s type binds them.
struct PlatformScriptEvents {
    static inline ScriptEvent<void()> Send_onshaking;
    static inline ScriptEvent<void()> Send_oncrumbling;
    static inline ScriptEvent<void()> Send_onregenerating;
};

/// A platform that moves as its script or its animation moves it.
class PlatformBehavior : public CreatureBehavior {
public:
    static constexpr const char* kBehaviorName = "platform";
    /// The bodies' categories: dynamic and solid.
    static constexpr uint32_t kCollisionFlags = 0x22;

    static Behavior* Create(Creature& creature);

    void Init(const TuningData* birthValue) override;
    void PostUpdate(float dt) override;
    bool OnCollisionReport(CollisionReportMessage&) override { return false; }

    /// Where a rider at this place ends up once the platform's last movement has carried it.
    virtual void CarryRider(const Vec4& position, const Vec4& rotation, Vec4& carriedPosition,
                            Vec4& carriedRotation);
    virtual bool IsPlatform() const { return true; }

    /// The velocities of the last movement; zero for a step of no time.
    void ComputeVelocities(float dt);
    const Vec4& GetLinearVelocity() const { return m_linearVelocity; }
    /// The rotation axis times radians per second.
    const Vec4& GetAngularVelocity() const { return m_angularVelocity; }
    const Vec4& GetLastPosition() const { return m_lastPosition; }
    const Vec4& GetLastRotation() const { return m_lastRotation; }

    /// The platform behaviour of a creature, or null.
    static PlatformBehavior* Of(const Creature* creature);

protected:
    void RememberTransform();
    void RemakeCollideables();

private:
    Vec4 m_lastPosition;
    Vec4 m_lastRotation;
    Vec4 m_linearVelocity;
    Vec4 m_angularVelocity;
};

/// A platform that a carrier creature holds at one of its bones. The carrier is held weakly: when
/// it is gone the platform lets go and stays where it is.
class AttachablePlatformBehavior final : public PlatformBehavior {
public:
    static constexpr const char* kBehaviorName = "attachable_plat";

    static Behavior* Create(Creature& creature);

    void Init(const TuningData* birthValue) override;
    void Update(float dt) override;

    /// Sets the bodies' categories by `detached`, lets go of the carrier before, and follows the
    /// new one, if any, running after it. The bone is an index; a missing one follows the carrier.
    void Attach(Creature* carrier, const Vec4& offset, const Vec4& rotation, int32_t bone,
                bool detached);
    void Release();
    Creature* GetCarrier() const { return m_attachedTo.Get(); }

    static AttachablePlatformBehavior* Of(const Creature* creature);

private:
    void SetCollisionState(bool detached);
    void Unlink();

    WeakPtr<Creature> m_attachedTo;
    /// The carrier's thread, linked to the platform's; it may outlive the creature.
    WeakPtr<Creature> m_linked;
    Vec4 m_attachOffset;
    Vec4 m_attachRotation;
    int32_t m_attachBone = -1;
};

/// A platform that shakes when stood on, falls apart, and comes back after a while.
class CrumblePlatformBehavior final : public PlatformBehavior {
public:
    static constexpr const char* kBehaviorName = "crumble_plat";

    enum class State : int32_t { Resting, Shaking, Fallen, Regenerating };

    /// The class data.
    struct Tuning {
        float shakeTime;
        float unused;
        float shakeAmplitude;
        /// Zero or less: the platform stays gone.
        float regenerationDelay;
    };

    static Behavior* Create(Creature& creature);

    void InitFromClass(const TuningData* birthValue, const TuningData* classData) override;
    void Update(float dt) override;
    void CarryRider(const Vec4& position, const Vec4& rotation, Vec4& carriedPosition,
                    Vec4& carriedRotation) override;

    /// Starts to shake for that long, only while resting.
    void StartCrumbling(float seconds);

    State GetState() const { return m_state; }
    float GetTimer() const { return m_timer; }

    static CrumblePlatformBehavior* Of(const Creature* creature);

private:
    void Shake(float dt);
    void Fall();
    void Regenerate();
    void SendToScript(const ScriptEvent<void()>& event) const;

    float m_timer = 0;
    State m_state = State::Resting;
    Tuning m_tuning{};
    Vec4 m_homePosition;
};

/// A platform that tips about a pivot under the weight of its riders and rocks back to level.
class TeeterPlatformBehavior final : public PlatformBehavior {
public:
    static constexpr const char* kBehaviorName = "teeter_plat";

    /// The class data; `Correct` makes the first four sound.
    struct Tuning {
        float maxTiltDegrees;
        float maxTiltSpeedDegrees;
        float inertia;
        /// 0 to 1.
        float damping;
        /// Also how strongly it rights itself.
        float riderWeight;
        /// Nonzero: it tips only about its y axis.
        int32_t yAxisOnly;
        /// Of the pivot above the creature's origin, along its z axis.
        float pivotHeight;

        void Correct();
    };
    /// The class data may go on with the name of the creak sound.
    struct TuningWithSound {
        Tuning tuning;
        Ptr32<const char> creakSound;
    };

    static Behavior* Create(Creature& creature);
    ~TeeterPlatformBehavior() override;

    void InitFromClass(const TuningData* birthValue, const TuningData* classData) override;
    void Update(float dt) override;
    void CarryRider(const Vec4& position, const Vec4& rotation, Vec4& carriedPosition,
                    Vec4& carriedRotation) override;

    /// One step of its swing, without settling or sound.
    void Step(float dt);

    const Tuning& GetTuning() const { return m_tuning; }
    const Vec4& GetPivot() const { return m_pivot; }
    const Vec4& GetTorque() const { return m_torque; }
    /// Radians per second, about the axis.
    const Vec4& GetSpin() const { return m_spin; }
    /// The axis times radians.
    const Vec4& GetTilt() const { return m_tilt; }
    bool HasCreak() const { return m_sound != nullptr; }

    static TeeterPlatformBehavior* Of(const Creature* creature);

private:
    void ResetPivot();
    void KeepRocking();
    void Creak();

    bool m_tuned = false;
    Tuning m_tuning{};
    float m_baseYaw = 0;
    Vec4 m_pivot;
    Vec4 m_torque;
    RefPtr<qelSound::SoundDef> m_soundDef;
    qelSound::SoundInst* m_sound = nullptr;
    Vec4 m_spin;
    Vec4 m_tilt;
};

}  // namespace game
