#pragma once

#include "core/math/PointMass.h"
#include "core/memory/OwnedPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "script/BaseScript.h"
#include "script/BaseScriptRecords.h"

namespace qelScene {
class CreatureMessage;
struct SolidContactReport;
}  // namespace qelScene

namespace game {

class ConveyorAttachment;
class PlatformAttachment;

/// A creature's simple physical body, for things that tumble, bounce, roll and slide. A script
/// makes one, gives it a creature and kicks it with "applyvel"; the body then integrates gravity
/// and resistance in fixed steps, follows the ground, bounces off walls and creatures, hurts what
/// it hits fast enough, spins and wiggles after impacts and stops itself once it is at rest,
/// telling the creature's script "onstoppedmoving". Its tuning is the script class's members.
///
/// The body exists only while it moves. It moves an anchor of its own, which it takes from the
/// creature's position and gives back to it at each tick. Events go to the creature's script and
/// may end this object, its creature or the body: the object pins itself and checks again.
class CreaturePhysicsScript : public BaseScript {
public:
    enum Flag : uint32_t {
        kGrounded = 0x1,
        kPrintAppliedVelocity = 0x10000000,
        kPrintCreatureVelocity = 0x20000000,
        kPrintAirGroundInfo = 0x40000000,
    };

    /// The step of a body whose "simtickseconds" is not above 0.
    static constexpr float kFallbackStep = 0.01f;

    explicit CreaturePhysicsScript(ScriptClass* scriptClass);

    bool WantsTick() const override;
    float GetTickInterval() const override { return kDefaultTickInterval; }
    bool Tick(float dt) override;
    /// Takes the collision reports that the creature's script passes on; any other message is
    /// left alone. Returns whether the body handled it.
    virtual bool HandleMessage(CreatureMessage& message);
    bool HandleCollisionReport(const SolidContactReport& report);

    // The natives, in script order.

    void SetCreature(Creature* creature) { m_creature = creature; }
    Creature* GetCreature() const { return m_creature.Get(); }
    /// Nothing without a carrier or without a creature of its own.
    void AttachToConveyor(Creature* conveyor);
    void AttachToPlatform(Creature* platform);
    void Detach();
    /// Replaces the body's velocity, and adds an impact's spin and wiggle.
    void ApplyVel(const Vec4& velocity);
    /// Zero without a body or a creature.
    Vec4 GetVel() const;
    /// Nothing while a carrier holds it.
    void StopPhysics();
    bool StoppedMoving() const;
    static Vec4 GetPlayerPosition();
    void SetFlag(Flag flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }

    /// Bounces the body off what a probe hit, as the walker's gravity probe asks.
    void BounceOffSurface(const ContactSide& hit);

    bool HasBody() const { return m_body != nullptr; }
    bool IsGrounded() const { return m_flags & kGrounded; }
    uint32_t GetFlags() const { return m_flags; }
    const Vec4& GetGroundNormal() const { return m_groundNormal; }
    float GetSpinRate() const { return m_spin.rate; }
    /// Null without a body.
    ConveyorAttachment* GetConveyorAttachment() const { return m_conveyorAttachment.Get(); }
    PlatformAttachment* GetPlatformAttachment() const { return m_platformAttachment.Get(); }

    // Calls into the script class.

    static inline ScriptEvent<HitRecord()> Call_gethitdata;

    // Its tuning.

    static inline ScriptMember<bool> s_rotateToTerrain;
    static inline ScriptMember<float> s_rotateToTerrainFactor;
    static inline ScriptMember<float> s_simTickSeconds;
    static inline ScriptMember<Vec4> s_gravityAccel;
    static inline ScriptMember<float> s_maxSpeed;
    static inline ScriptMember<float> s_inertiaFactor;
    static inline ScriptMember<float> s_groundResistance;
    static inline ScriptMember<float> s_airResistance;
    static inline ScriptMember<float> s_grabGroundDistance;
    static inline ScriptMember<float> s_bounceReduction;
    static inline ScriptMember<float> s_minDamageSpeed;
    static inline ScriptMember<float> s_stopSpeed;
    static inline ScriptMember<bool> s_disableCreatureCollide;
    static inline ScriptMember<bool> s_uprightAtEnd;
    static inline ScriptMember<bool> s_restrictXY;
    static inline ScriptMember<float> s_wiggleXHitRate;
    static inline ScriptMember<float> s_wiggleXDecayRate;
    static inline ScriptMember<float> s_maxXWiggleRate;
    static inline ScriptMember<float> s_wiggleXFrequency;
    static inline ScriptMember<float> s_wiggleYHitRate;
    static inline ScriptMember<float> s_wiggleYDecayRate;
    static inline ScriptMember<float> s_maxYWiggleRate;
    static inline ScriptMember<float> s_wiggleYFrequency;
    static inline ScriptMember<float> s_spinHitRate;
    static inline ScriptMember<float> s_spinDecayRate;
    static inline ScriptMember<float> s_maxSpinRate;
    static inline ScriptMember<bool> s_rolls;
    static inline ScriptMember<bool> s_rollAroundCenter;
    static inline ScriptMember<int32_t> s_rollAroundSphereId;
    static inline ScriptMember<float> s_rollRadius;
    static inline ScriptMember<float> s_minRollSpeed;

protected:
    ~CreaturePhysicsScript() override;

private:
    /// How the body answers a contact.
    enum class Response { None, Bounced, Landed };

    /// One wiggle or spin: a rate that an impact raises and that decays back to 0.
    struct Turning {
        float rate = 0;   ///< Radians per second.
        float timer = 0;  ///< Until the next reversal, for a wiggle.
    };

    Creature* GetLiveCreature() const;
    /// The creature's script, or null.
    ScriptObject* GetCreatureScript() const;
    float GetStep() const;
    PointMass& GetMainMass() const { return m_body->GetMass(0); }

    void Start();
    /// Drops the carriers' attachments, and then the body that they drive.
    void DestroyBody();
    void Land(const Vec4& normal);
    void LeaveGround();
    void AlignToTerrain(const Vec4& normal);
    void CancelGravityAlong(const Vec4& normal, const Vec4& gravity);
    void FollowGround(Creature& creature, const Vec4& gravity, float dt);
    void UpdateTurning(Creature& creature, float dt);
    /// A live conveyor or platform keeps the body running.
    bool IsHeldByCarrier() const { return m_conveyor || m_platform; }
    /// Returns false when the roll has stopped the body.
    bool Roll(Creature& creature);
    void Upright(Creature& creature);
    void Recentre(Creature& creature, float newOffset);
    void AddImpactTurning();

    Response RespondToCollision(Creature& creature, const SolidContactReport& report);
    void DealImpactDamage(Creature& other);

    std::unique_ptr<PointMassSystem> m_body;
    Vec4 m_anchor;  ///< The position that the body moves.
    WeakPtr<Creature> m_creature;
    Turning m_spin;
    Turning m_wiggleX;
    Turning m_wiggleY;
    Vec4 m_groundNormal = kAxisZ;
    uint32_t m_flags = kGrounded;
    float m_elapsed = 0;
    float m_hitTimer = kHitTime;
    float m_bottomOffset = 0;
    WeakPtr<Creature> m_conveyor;
    WeakPtr<Creature> m_platform;
    // They drive masses of the body, which must outlive them.
    OwnedPtr<ConveyorAttachment> m_conveyorAttachment;
    OwnedPtr<PlatformAttachment> m_platformAttachment;

    /// A fresh body refuses to stop for this long.
    static constexpr float kHitTime = 1.0f;
};

}  // namespace game
