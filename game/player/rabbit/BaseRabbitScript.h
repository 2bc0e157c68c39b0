#pragma once

#include "core/math/PointMass.h"
#include "core/memory/OwnedPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/planner/walkers/WalkerScript.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/rabbit/RabbitState.h"
#include "natives/values/VectorValues.h"
#include "script/binding/ScriptHandles.h"
#include "script/binding/ScriptRecord.h"

namespace game {

class MotionParams;
class TransformBlend;
class CountdownProbe;
class ConveyorAttachment;
class PlatformAttachment;
class WindAttachment;
class RabbitOrbitHelper;

/// Where the rabbit holds on to a creature, as "attach" gives it. The target is held weakly.
struct RabbitAttachRecord {
    WeakPtr<Creature> target;
    int32_t targetBone = 0;
    int32_t rabbitBone = 0;
    Vec4 offset;
    Vec4 rotation;  ///< Euler angles, radians.
    /// Units per second; 0 or below reaches the pose at once.
    float speed = 0;
};

/// The layouts of the rabbit's two parameter structs, which only the compiled class names.
struct RabbitJumpParams : ScriptRecord<RabbitJumpParams> {
    static inline ScriptField<float> upSpeed, forwardSpeed;
};
struct RabbitNitroParams : ScriptRecord<RabbitNitroParams> {
    static inline ScriptField<float> pushForce;
    static inline ScriptField<float> turnRate;  ///< Degrees per second.
    static inline ScriptField<float> damping;
    static inline ScriptField<float> stopAngle;  ///< Degrees.
};

/// The native side of the rabbit's script class, "baserabbitscript": the second hero at the far end
/// of the chain. It owns the rabbit's four-mass body and runs the rabbit's states, chosen every
/// frame from the hero's behaviour, the chain, the power-ups and the requests that others set on
/// it. While it lives it answers the chain for the rabbit. The collector owns it.
class BaseRabbitScript final : public WalkerScript, public ChainRabbitLink {
public:
    /// The body's masses.
    static constexpr int kMassCount = 4;
    static constexpr int kBodyMass = 0;
    static constexpr int kConveyorMass = 1;
    static constexpr int kPlatformMass = 2;
    static constexpr int kWindMass = 3;
    static constexpr float kMassStep = 0.01f;
    static constexpr float kGravity = 1000.0f;
    /// The collision part that is off except in the nitro lunge.
    static constexpr uint32_t kLungePart = 1;

    /// "followstate".
    enum FollowState : int32_t { kIdle = 0, kRunning = 1, kDragging = 2 };

    explicit BaseRabbitScript(ScriptClass* scriptClass);

    /// Null unless the creature's script is a rabbit script.
    static BaseRabbitScript* Of(const Creature* creature);
    static bool IsOne(const ScriptObject& object);
    /// The rabbit's script at the chain's end, or null.
    static BaseRabbitScript* Get();

    bool WantsTick() const override { return true; }
    /// Every frame: the rabbit's body steps with the chain's.
    float GetTickInterval() const override { return 0; }
    bool Tick(float dt) override;
    bool HandleMessage(CreatureMessage& message) override;
    bool QueryHook() override { return false; }

    // The chain's side.
    void SetupForChain() override;
    void ChainStep(float dt) override;
    bool IsOnGround() const override { return m_grounded; }
    Vec4 GetVelocity() const override;
    void SetVelocity(const Vec4& velocity) override;
    void SetChainAttackFlag() override { m_chainAttackStarted = true; }
    void SetGrappleFlag() override { m_grappleRequested = true; }
    void SetZiplineFlag() override { RequestZipline(); }
    void SetNitroFlag() override { m_nitroRequested = true; }
    void EnableGroundProbe(bool enabled) override;

    // Natives, in script order.

    /// False while the hero is dying.
    static bool CanGoIntoAttach();
    void Attach(Creature* target, int32_t targetBone, int32_t rabbitBone, float speed,
                const Vec4& offset, const NTRotation& rotation);
    void Release(const Vec4& velocity);
    void ComputeDestRandomly();
    void ComputeDestFromTarget(Creature* target, int32_t subMode);
    static bool AttemptToInitiateNitroLunge();
    void Unalign();
    void OnCinematicLink() { m_cinematicLinked = true; }
    void OnCinematicUnlink() { m_cinematicLinked = false; }

    // For the hero's script and behaviours.

    /// 0 slow, 1 normal, 2 fast; brings the rabbit into its helium state first.
    int32_t GetHeliumMode();
    bool IsInState(RabbitStateFactory factory) const;
    /// Null before the first tick after the set-up.
    const RabbitState* GetCurrentState() const { return m_state.Get(); }
    /// Runs a choice of state now unless the rabbit is in one of that kind; it does not force it.
    void EnsureState(RabbitStateFactory factory);
    /// The hero's own align move has ended: the rabbit takes its place for the set piece.
    void EndAlignMove();
    void RequestTugOfWar(int32_t bone, const Vec4& offset);
    void RequestTurret(int32_t bone);
    void RequestZipline() { m_ziplineRequested = true; }
    MotionParams* GetAlignBlock() const { return m_alignBlock.Get(); }
    /// Replaces, and destroys, the hop blend.
    void SetHopBlend(TransformBlend* blend);

    // For the states.

    PointMass* GetMass(int index) const { return m_masses[index]; }
    PointMass* GetBodyMass() const { return m_masses[kBodyMass]; }
    Vec4& GetAnchor() { return m_anchor; }
    TransformBlend* GetHopBlend() const { return m_hopBlend.Get(); }
    float GetHopTimeLeft() const;
    CountdownProbe* GetGroundProbe() const { return m_groundProbe.Get(); }
    RabbitOrbitHelper* GetOrbit() const { return m_orbit.Get(); }
    RabbitAttachRecord& GetAttachRecord() { return m_attach; }
    bool IsGrounded() const { return m_grounded; }
    /// Until the ground probe finds ground again.
    void LeaveGround() { m_grounded = false; }
    bool IsCinematicLinked() const { return m_cinematicLinked; }
    int32_t GetTugBone() const { return m_tugBone; }
    const Vec4& GetTugOffset() const { return m_tugOffset; }
    int32_t GetTurretBone() const { return m_turretBone; }
    /// The requests that a state's entry consumes.
    void ClearAttachRequest() { m_attachRequested = false; }
    void ClearChainAttackStarted() { m_chainAttackStarted = false; }
    void ClearGrappleRequest() { m_grappleRequested = false; }
    void ClearNitroRequest() { m_nitroRequested = false; }
    void ClearTugOfWarRequest() { m_tugOfWarRequested = false; }
    void ClearTurretRequest() { m_turretRequested = false; }
    void ClearZiplineRequest() { m_ziplineRequested = false; }
    /// Mass 0 falls.
    void ApplyGravity();
    /// Places the creature at the anchor and refreshes its world matrix.
    void PlaceAtAnchor();
    /// The hero's stick in the world, and how far it is pushed (0 to 1).
    Vec4 GetStickPush(float accel) const;

    // Script members that native code reads and writes.

    static inline ScriptMember<int32_t> s_followState;
    static inline ScriptMember<float> s_runSpeed, s_runHysteresisUp, s_runHysteresisDown;
    static inline ScriptMember<float> s_dragSpeed, s_dragHysteresisUp, s_dragHysteresisDown;
    static inline ScriptMember<float> s_bumpStopOp;
    static inline ScriptMember<float> s_minBounceVel, s_maxBounceVel;
    static inline ScriptMember<float> s_slowAccel, s_slowResist, s_slowBurstTime, s_slowAccelMult;
    static inline ScriptMember<float> s_normAccel, s_normResist, s_normBurstTime, s_normAccelMult;
    static inline ScriptMember<float> s_fastAccel, s_fastResist, s_fastBurstTime, s_fastAccelMult;
    static inline ScriptMember<float> s_accel, s_resist;
    static inline ScriptMember<float> s_noReburstTime;
    static inline ScriptMember<float> s_minSpeed, s_maxSpeed, s_minTurnRate, s_maxTurnRate;
    static inline ScriptMember<float> s_standFromDorskDist, s_standFromDorskAngle;
    static inline ScriptMember<Symbol> s_alignSetupAnim;
    static inline ScriptMember<float> s_randomDestTime, s_randomDestDist;
    static inline ScriptMember<float> s_randomAccelMult, s_targetAccelMult;
    static inline ScriptMember<RabbitJumpParams> s_jumpParams;
    static inline ScriptMember<RabbitNitroParams> s_nitroParams;

    // Events that the rabbit's own code sends.

    static inline ScriptEvent<void()> Send_onalignmove;
    static inline ScriptEvent<void()> Send_onalignplayanim;
    /// Sent by the hero's align as it ends.
    static inline ScriptEvent<void()> Send_onalignend;
    static inline ScriptEvent<void()> Send_ondeathstart;
    static inline ScriptEvent<void()> Send_ondeathend;
    static inline ScriptEvent<void()> Send_onjumpstart;
    static inline ScriptEvent<void()> Send_onjumpend;
    static inline ScriptEvent<void()> Send_onstartswing;
    static inline ScriptEvent<void()> Send_onendswing;
    static inline ScriptEvent<void()> Send_onziplinestart;
    static inline ScriptEvent<void()> Send_onziplineend;
    static inline ScriptEvent<void()> Send_onheliumslow;
    static inline ScriptEvent<void()> Send_onheliumnorm;
    static inline ScriptEvent<void()> Send_onheliumfast;
    static inline ScriptEvent<void()> Send_onstartidling;
    static inline ScriptEvent<void()> Send_onstartrunning;
    static inline ScriptEvent<void()> Send_onstartdragging;
    static inline ScriptEvent<void()> Send_ongetup;
    /// Sent by the `Player` as the hyper power-up starts and ends, after the hero's own.
    static inline ScriptEvent<void()> Send_onhyperstart;
    static inline ScriptEvent<void()> Send_onhyperend;
    static inline ScriptEvent<bool()> Call_isfullychargedsmash;

    /// Sends the event when the script object still has its data.
    void Send(const ScriptEvent<void()>& event);

protected:
    ~BaseRabbitScript() override;

private:
    void UpdateState(float dt);
    /// Runs the current state's exit, installs the next one and then destroys the old one.
    void SwapState(RabbitStateFactory next);
    void UpdateFollowState();
    void StepBody(float dt);
    void HeliumBounce();
    /// The states' transitions, with the values from the script.
    RabbitTransition MakeTransition(RabbitStateFactory next) const;
    /// Null when the current state goes on.
    RabbitStateFactory ChooseNextState() const;

    OwnedPtr<MotionParams> m_alignBlock;
    OwnedPtr<RabbitOrbitHelper> m_orbit;
    OwnedPtr<TransformBlend> m_hopBlend;
    OwnedPtr<CountdownProbe> m_groundProbe;
    Vec4 m_anchor;
    OwnedPtr<PointMassSystem> m_body;
    OwnedPtr<ConveyorAttachment> m_conveyor;
    OwnedPtr<PlatformAttachment> m_platform;
    OwnedPtr<WindAttachment> m_wind;
    PointMass* m_masses[kMassCount] = {};
    RabbitAttachRecord m_attach;
    bool m_attachRequested = false;
    bool m_chainAttackStarted = false;
    bool m_grappleRequested = false;
    bool m_nitroRequested = false;
    bool m_tugOfWarRequested = false;
    bool m_turretRequested = false;
    bool m_ziplineRequested = false;
    int32_t m_tugBone = 0;
    Vec4 m_tugOffset;
    int32_t m_turretBone = 0;
    bool m_cinematicLinked = false;
    bool m_grounded = false;
    OwnedPtr<RabbitState> m_state;
    bool m_swapping = false;
};

}  // namespace game
