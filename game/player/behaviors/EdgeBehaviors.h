#pragma once

#include "core/time/Time.h"
#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"

#include <utility>

namespace game {

class MotionParams;

/// The hero's collision while a behaviour moves it along a path instead of by forces: suspended
/// once, resumed once. A hold that is still held when its behaviour is replaced resumes then,
/// unless the behaviour that follows takes it over.
class HeroCollisionHold {
public:
    void Suspend(Player& player);
    /// Rebuilds the collideables, the first time only.
    void Resume(Player& player);
    bool IsHeld() const { return m_held; }
    /// Gives the hold to the behaviour that follows, which resumes it in its turn.
    void HandOver(HeroCollisionHold& next) { next.m_held = std::exchange(m_held, false); }

private:
    bool m_held = false;
};

/// Hanging from a ledge: moves into the hang below the ledge top, then hangs until the hero pulls
/// up or lets go.
class PlayerEdgeGrabBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::EdgeGrab> {
public:
    enum class HangState : int32_t { MovingIn = 0, Hanging = 1 };

    ~PlayerEdgeGrabBehavior() override;

    BehaviorFactory GetFactory() const override;
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

    HangState GetHangState() const { return m_hangState; }

private:
    void MoveIntoHang(float dt);
    void Hang();
    void LetGo();

    HangState m_hangState = HangState::MovingIn;
    /// Until a held stick pulls up.
    Microseconds m_hangTimeLeft = 0;
    HeroCollisionHold m_collision;
};

/// Climbing from the hang onto the ledge, with the grab's collision still suspended.
class PlayerEdgePullupBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::EdgePullup> {
public:
    /// How far the climb carries the hero forward and up onto the ledge.
    static constexpr float kLedgeStep = 50;

    ~PlayerEdgePullupBehavior() override;

    BehaviorFactory GetFactory() const override;
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

private:
    HeroCollisionHold m_collision;
};

/// Walking to the place and pose that the script's align block gives, then playing its final
/// animation until that ends.
class PlayerAlignBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Align> {
public:
    ~PlayerAlignBehavior() override;

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

    bool IsMoving() const { return m_moving; }

private:
    void AlignMove(float& time);
    void EndAlignMove(MotionParams& block);

    bool m_moving = false;
    bool m_setupDone = false;
    HeroCollisionHold m_collision;
};

/// The scripted hop along the hop blend, until both the blend and the animation are over. It ends
/// when the creature that the hop lands on has gone.
class PlayerHopBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Hop> {
public:
    ~PlayerHopBehavior() override;

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;

private:
    bool m_animEnded = false;
    HeroCollisionHold m_collision;
};

}  // namespace game
