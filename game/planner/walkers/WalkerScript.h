#pragma once

#include "core/math/PointMass.h"
#include "core/math/RampedFloat.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/level/SignalVolumes.h"
#include "game/creatures/projectiles/FlightPaths.h"
#include "game/planner/walkers/SoftSurfaceMonitor.h"

#include <memory>

namespace game {

/// The script class of creatures that walk on the ground. It keeps them on the ground, tells the
/// script when they start and stop moving and what they stand on, scales their walkers by its
/// simulation speed, and moves them directly on request, without planning.
class WalkerScript : public ZubCreatureScript {
public:
    /// Bits of the first subclass byte.
    static constexpr uint8_t kGravityOffBit = 1;  ///< Set by the hero's own controller.
    static constexpr uint8_t kWalkerBit = 2;
    /// A creature that moves less than this between two ticks stands still.
    static constexpr float kMovingThreshold = 0.01f;
    /// The ground probe runs from this far above the creature.
    static constexpr float kProbeRaise = 36.0f;
    static constexpr float kProbeDrop = 24.0f;
    static constexpr float kStandHeight = 0.1f;
    static constexpr uint32_t kGroundMask = 0x80060;
    /// What `SteerAnglesTowards` is given as its blend.
    static constexpr float kAlignBlend = 100.0f;
    /// A jump comes to rest at its rest point, which is never reached.
    static constexpr float kFarAway = 1000000.0f;
    /// Seconds of one step of the jump body.
    static constexpr float kJumpStep = 0.01f;

    explicit WalkerScript(ScriptClass* scriptClass);

    /// Null unless the creature's script is a walker script.
    static WalkerScript* Of(const Creature* creature);
    static bool IsOne(const ScriptObject& object);

    /// Also while its signal volumes are tested, while it jumps and while the camera carries it.
    bool WantsTick() const override;
    bool Tick(float dt) override;
    /// The gravity probe.
    void PostTick() override;
    /// Tells the script what a jump runs into, then leaves the message to the base.
    bool HandleMessage(CreatureMessage& message) override;
    /// Instead of the base preparation.
    void PrepareStart(int value) override;
    float GetAnimationSpeed() override { return CallSimSpeed(); }
    /// What scales its walkers and its animation: the answer of its "getsimspeed", which a
    /// script class may override. 0 when the script cannot answer.
    float CallSimSpeed() { return Call_getsimspeed.InDefaultState(*this); }

    // Natives, in script order.

    /// The speed and its target become the value, whatever it is.
    void SetSimSpeed(float value) { m_simSpeed.Reset(value); }
    /// Stores the target and the rate; the speed itself does not change.
    void RampSimSpeed(float target, float rate) { m_simSpeed.SetTarget(target, rate); }
    float GetSimSpeed() const { return m_simSpeed.GetValue(); }
    float GetDestSimSpeed() const { return m_simSpeed.GetTarget(); }
    static Vec4 GetFirstNavNode(const Vec4& position) { return position; }
    /// The move kind of the walker that a mover runs on the creature; 0 without.
    int32_t GetCurMoveType() const;
    /// (distance, 0, 0) when the creature no longer exists.
    static Vec4 ProjectAlongXAxis(Creature* creature, float distance);

    // Jumps and flights, which last until the script stops them. The deflections are radians.

    /// A lob toward the target, at the solver's speed for `maxDistance`.
    void JumpTo(const Vec4& target, float maxDistance, float gravity, bool flat, float deflection);
    /// Straight toward the target, without gravity.
    void FlyTo(const Vec4& target, float speed, float deflection);
    void StopJumping();
    bool IsJumping() const { return m_jumpFlight != nullptr; }

    /// From now on each tick places the creature at the offset from the camera, turned by the
    /// angles (radians), in the camera's frame. Nothing without a creature.
    void TrackCamera(const Vec4& offset, const Vec4& angles);
    void StopCameraTrack();

    // The ground and the speeds, on the script's own members.

    void UpdateFallSpeed(float dt);
    void AlignToTerrain(const Vec4& normal, float dt);
    void StopFalling();
    void StopTurning();
    /// Runs the turn speed (degrees per second) toward its goal for `remaining` radians.
    void UpdateTurnSpeed(float dt, float remaining);
    void UpdateMoveSpeed(float dt);
    /// Moves the creature `step` along its facing, on the ground.
    void MoveStep(float dt, float step);
    bool IsMoving() const { return m_moving; }
    bool HasSubclassWord() const { return m_subclassWord != 0; }

    // The move requests, which move the creature without planning. Each is null, so that the
    // script does not wait, without a live creature or target.

    ScriptTask* TurnToPos(const Vec4& target);
    /// Along the present facing; it does not turn.
    ScriptTask* MoveToPos(const Vec4& target);
    ScriptTask* MoveTurnToPos(const Vec4& target);
    ScriptTask* MoveToCreature(Creature* target);
    ScriptTask* MoveAwayCreature(Creature* other, float distance);
    ScriptTask* MoveToPredictPlayerPos(Creature* target, int32_t speedMode);
    ScriptTask* TurnToPredictPlayerPos(Creature* target, int32_t speedMode, float speed);
    /// Radians; 0 without an intercept.
    float GetHeadingToPredictPlayerPos(Creature* target, int32_t speedMode, float speed) const;
    bool IsGrounded() const { return m_grounded; }

    /// Makes the state of its signal volumes on first use, and starts the script's thread so that
    /// the creature is tested at every tick.
    void EnableSignalVolumeCollision();
    void DisableSignalVolumeCollision();
    /// Null until the volumes are first tested.
    const WalkerSignalVolumeState* GetSignalVolumeState() const { return m_signalVolumes.get(); }
    /// Called once the script has heard of a volume group; nothing here.
    virtual void OnSignalVolumeEnter([[maybe_unused]] const Symbol& group) {}
    virtual void OnSignalVolumeExit([[maybe_unused]] const Symbol& group) {}

    static inline ScriptEvent<float()> Call_getsimspeed;
    static inline ScriptEvent<void()> Send_onmovestart;
    static inline ScriptEvent<void()> Send_onmoveend;
    static inline ScriptEvent<void()> Send_ongravityprobehitsolid;
    static inline MoveReport Send_onmovetopredictplayerposfinish;
    static inline MoveReport Send_onturntopredictplayerposfinish;
    static inline ScriptEvent<void(Creature* target)> Send_onturntopredictplayerposupdate;
    static inline ScriptEvent<void(const Vec4& normal)> Send_onjumphitwall;
    static inline ScriptEvent<void(const Vec4& normal)> Send_onjumphitground;
    static inline ScriptEvent<void(const Vec4& normal, Creature* other)> Send_onjumphitcreature;
    static inline ScriptEvent<void(const Symbol& group)> Send_onsignalvolumeenter;
    static inline ScriptEvent<void(const Symbol& group)> Send_onsignalvolumeleave;

    static inline ScriptMember<int> s_dirOfTurn;
    static inline ScriptMember<float> s_currTurnSpeed;
    static inline ScriptMember<float> s_goalTurnSpeed;
    static inline ScriptMember<float> s_turnDecel;
    static inline ScriptMember<float> s_turnAccel;
    static inline ScriptMember<float> s_currMoveSpeed;
    static inline ScriptMember<float> s_goalMoveSpeed;
    static inline ScriptMember<float> s_moveDecel;
    static inline ScriptMember<float> s_moveAccel;
    static inline ScriptMember<float> s_terrainAlignSpeed;
    static inline ScriptMember<float> s_currFallSpeed;
    static inline ScriptMember<float> s_gravity;
    static inline ScriptMember<bool> s_gravityOn;
    /// For the heroes' movement.
    static inline ScriptMember<float> s_accelMult;
    static inline ScriptMember<float> s_resistMult;
    static inline ScriptMember<float> s_breakMult;

protected:
    ~WalkerScript() override;

private:
    /// Tells the script of the volume groups that its creature enters and leaves.
    class VolumeListener final : public SignalVolumeListener {
    public:
        explicit VolumeListener(WalkerScript& script) : m_script(&script) {}
        void OnExit(Creature* creature, const Symbol& group) override;
        void OnEnter(Creature* creature, const Symbol& group) override;

    private:
        WalkerScript* m_script;
    };

    void TrackMotion();
    /// Makes the body that jumps and flights steer, once.
    PointMassSystem* PrepareJump();
    void UpdateJump(float dt);
    void FollowCamera();
    void ReportJumpContacts(const SolidContactReport& report);
    /// A ray down through the creature; true on a hit.
    bool ProbeGround(const Vec4& from, Vec4& to, CollisionHit& hit) const;

    std::unique_ptr<WalkerSignalVolumeState> m_signalVolumes;
    std::unique_ptr<PointMassSystem> m_jumpBody;
    std::unique_ptr<FlightPath> m_jumpFlight;
    /// Where the jump body moves the creature: its position, copied in and out at each tick.
    Vec4 m_jumpAnchor = kOrigin;
    Vec4 m_jumpRestPoint = {kFarAway, kFarAway, kFarAway, 1};
    VolumeListener m_volumeListener{*this};
    std::unique_ptr<SoftSurfaceMonitor> m_surfaceMonitor;
    float m_frameTime = 0.0f;
    RampedFloat m_simSpeed{1.0f};
    Vec4 m_lastPosition = kOrigin;
    bool m_moving = false;
    bool m_grounded = false;
};

}  // namespace game
