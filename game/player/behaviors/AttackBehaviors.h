#pragma once

#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"

namespace game {

/// Files the factories of the smash, the trip finish, the juggle and the spin.
void RegisterPlayerAttackBehaviors();

/// The dive with the rabbit shared by the air smash and the trip finish: it waits to start, hangs,
/// dives, lands with a search for a target, and finishes when the landing has played.
class PlayerAirSmashBehaviorBase : public PlayerBehavior {
public:
    enum class SmashState : int32_t { Waiting = 0, InAir = 1, Landing = 2, Done = 3 };

    void UpdateBehavior(float& time) override;
    void OnExit() override;
    void PostUpdate(float dt) override;

    SmashState GetSmashState() const { return m_smashState; }
    bool HasFallStarted() const { return m_fallStarted; }

    /// The hero's height above the ground below it, up to the probe's length.
    float HeightAboveGround() const;

protected:
    void AirSmashBind(const TuningData* birthValue, uint32_t motionBlock, uint32_t animBlock);
    /// Asked while waiting to start.
    virtual bool CanStartSmash() const = 0;

private:
    void StepSmash(uint8_t status);
    void StartFall();

    SmashState m_smashState = SmashState::Waiting;
    bool m_fallStarted = false;
};

/// The air smash: from a jump, charged by the height of the dive.
class PlayerSmashBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::Smash, PlayerAirSmashBehaviorBase> {
public:
    void Init(const TuningData* birthValue) override;

    float GetCharge() const { return m_charge; }
    float GetStartHeight() const { return m_startHeight; }
    /// The air smash's own time, which the attack's event hands the scripts: its time so far.
    float GetAirSmashTime() const { return GetTimeInBehavior(); }

protected:
    bool CanStartSmash() const override { return true; }

private:
    float m_charge = 0;
    float m_startHeight = 0;
};

/// The dive as the finishing blow after a trip attack.
class PlayerTripFinishBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::TripFinish, PlayerAirSmashBehaviorBase> {
public:
    void Init(const TuningData* birthValue) override;

protected:
    bool CanStartSmash() const override;
};

/// A hop into the air with a full chain charge.
class PlayerJuggleBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Juggle> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
};

/// The hero turns on the spot, swinging the rabbit round on the straight chain.
class PlayerSpinBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Spin> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;
    void PostUpdate(float dt) override;

    bool IsEnding() const { return m_ending; }
    float GetSpinAngle() const { return m_spinAngle; }

private:
    void Turn(float dt);
    void ChooseAnimation(uint8_t status);

    bool m_ending = false;
    float m_spinAngle = 0;  ///< Radians turned so far, less whole turns.
};

}  // namespace game
