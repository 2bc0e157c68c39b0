#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/creatures/ZubCreatureScript.h"

namespace game {

/// The native half of a turret that the hero can man: it turns the turret creature's yaw and its
/// pitch bone, from the player's stick while the hero mans it, and otherwise toward the target
/// that its script sets (a point, or a creature followed flat or by a lob). It tells its script
/// what happens and fires when asked; the projectile is the script's. Angles are radians inside,
/// degrees in the script's members. The collector owns it.
class PlayerTurret final : public ZubCreatureScript {
public:
    enum class Tracking : int32_t { None = 0, Flat = 1, Lob = 2 };
    /// Which way the turret turns, as the heroes' scripts hear it. A growing yaw turns it left.
    enum class MoveDirection : int32_t { Idle = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    /// Who fired, as "onfire" says.
    enum class FireSource : int32_t { Script = 0, Smash = 1, Whip = 2 };

    /// What the first lob asks of the solver until a track native sets its own.
    static constexpr float kDefaultLobDistance = 2000;
    static constexpr float kDefaultLobGravity = 500;
    /// The animation layer on which the turret turns its bones.
    static constexpr int kBoneLayer = 1;

    explicit PlayerTurret(ScriptClass* scriptClass);
    ~PlayerTurret() override;

    /// The turret script of the creature, or null.
    static PlayerTurret* Of(const Creature* creature);

    void PrepareStart(int value) override;
    bool WantsTick() const override { return true; }
    bool Tick(float dt) override;

    /// Called by the hero's Turret behaviour as it starts and ends.
    void SetPlayerControlled(bool on);

    // The natives.
    bool IsPlayerControlled() const { return m_playerControlled; }
    bool IsTracking() const { return m_tracking != Tracking::None; }
    bool IsTrackWithinConstraints() const;
    float GetSpawnBonePitch() const;
    void Fire() { m_scriptFire = true; }
    Vec4 NormalizeTarget(const Vec4& target) const;
    void AimFlatAt(const Vec4& target);
    void AimLobAt(const Vec4& target, float maxDistance, float gravity, bool low);
    /// A creature that has gone leaves the mode set but gives nothing to aim at.
    void TrackCreatureFlat(Creature* target);
    void TrackCreatureLob(Creature* target, float maxDistance, float gravity, bool low);
    void StopTracking();
    const Vec4& GetTargetRaw() const { return m_rawTarget; }
    Vec4 GetTargetNormalized() const { return NormalizeTarget(m_rawTarget); }

    /// The bone where the hero hangs on; -1 when the model lacks it.
    int GetHeroAttachBone() const { return m_heroAttachBone; }
    float GetPitch() const { return m_pitch; }
    float GetTimeSinceShot() const { return m_timeSinceShot; }
    MoveDirection GetMoveDirection() const { return m_moveDirection; }

    // The events that it sends its own script.
    static inline ScriptEvent<void()> Send_oninputsstart;
    static inline ScriptEvent<void()> Send_oninputsend;
    static inline ScriptEvent<void()> Send_onmovestart;
    static inline ScriptEvent<void()> Send_onmoveend;
    static inline ScriptEvent<void()> Send_onplayercontrolstart;
    static inline ScriptEvent<void()> Send_onplayercontrolend;
    static inline ScriptEvent<void()> Send_onhitconstraint;
    static inline ScriptEvent<void(int source)> Send_onfire;
    static inline ScriptEvent<void()> Send_ontrackedcreaturewithinconstraints;
    static inline ScriptEvent<void()> Send_ontrackedcreatureoutsideconstraints;

    // The members that it reads.
    static inline ScriptMember<float> s_maxSideAngle;
    static inline ScriptMember<float> s_maxUpAngle;
    static inline ScriptMember<float> s_maxDownAngle;
    static inline ScriptMember<bool> s_sideAngleLimited;
    static inline ScriptMember<float> s_maxSideSpeed;
    static inline ScriptMember<float> s_maxUpSpeed;
    static inline ScriptMember<float> s_maxDownSpeed;
    static inline ScriptMember<float> s_sideAccel;
    static inline ScriptMember<float> s_upAccel;
    static inline ScriptMember<float> s_downAccel;
    static inline ScriptMember<float> s_minRange;
    static inline ScriptMember<float> s_maxRange;
    static inline ScriptMember<float> s_maxIdleSpeed;
    static inline ScriptMember<float> s_reloadTime;
    static inline ScriptMember<float> s_postFireTime;
    static inline ScriptMember<int32_t> s_boneYaw;
    static inline ScriptMember<int32_t> s_bonePitch;
    static inline ScriptMember<int32_t> s_boneDorskAttach;
    static inline ScriptMember<int32_t> s_boneProjectileSpawn;
    static inline ScriptMember<int32_t> s_bonePelloryAttach;

private:
    /// What is true in one tick; each is compared with the tick before.
    struct Flags {
        bool moved = false;
        bool pitchLimit = false;
        bool yawLimit = false;
        bool input = false;
    };

    float Degrees(const ScriptMember<float>& member) const;
    float Value(const ScriptMember<float>& member) const;
    float SideLimit() const;
    /// Resolves the bone of the member in place: -1 when the model lacks it.
    int ResolveBone(const ScriptMember<int32_t>& member);
    void MakeBoneModifier();
    Vec4 GetSpawnPoint() const;

    void SteerFromStick(float dt, float& yaw, float& pitch);
    void SteerTowardsAim(float dt, float& yaw, float& pitch);
    void SetYaw(float yaw);
    void SetPitch(float pitch);
    void SendFlagEvents();
    void UpdateFiring();
    void UpdateMoveDirection();
    void UpdatePostFire();
    void UpdateTrackConstraints();
    void SendToHeroes(const ScriptEvent<void(int)>& event, int value) const;

    float m_baseYaw = 0;
    float m_pitchSpeed = 0;
    float m_yawSpeed = 0;
    float m_pitch = 0;
    int m_boneModifier = 0;
    Flags m_previous;
    Flags m_current;
    bool m_playerControlled = false;
    bool m_fireRequested = false;
    bool m_scriptFire = false;
    bool m_postFireSent = false;
    float m_timeSinceShot = 0;
    Vec4 m_rawTarget;
    Vec4 m_aim;
    WeakPtr<Creature> m_tracked;
    Tracking m_tracking = Tracking::None;
    float m_lobDistance = kDefaultLobDistance;
    float m_lobGravity = kDefaultLobGravity;
    bool m_lobLow = true;
    bool m_trackWithinConstraints = false;
    MoveDirection m_moveDirection = MoveDirection::Idle;
    int m_yawBone = -1;
    int m_pitchBone = -1;
    int m_heroAttachBone = -1;
    int m_spawnBone = -1;
    int m_rabbitAttachBone = -1;
};

}  // namespace game
