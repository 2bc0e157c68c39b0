#pragma once

#include "core/object/RefPtr.h"
#include "game/Namespace.h"
#include "game/player/behaviors/PlayerBehaviors.h"
#include "world/splines/Spline.h"

namespace game {

/// The kind's name as a behaviour's GetName answers it.
String GetPlayerBehaviorDisplayName(PlayerBehaviorKind kind);

/// A player behaviour of one kind: its display name is the kind's.
template <PlayerBehaviorKind Kind, class Base = PlayerBehavior>
class PlayerBehaviorOf : public Base {
public:
    static constexpr PlayerBehaviorKind kKind = Kind;

    String GetName() const override { return GetPlayerBehaviorDisplayName(Kind); }
};

/// The hero on its feet: standing, walking and running, with the run animation chosen by speed.
class PlayerRunBehavior : public PlayerBehaviorOf<PlayerBehaviorKind::Run> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

protected:
    void ChooseRunAnimation();

private:
    void PlayIdle();
    void PlayMoving(int32_t state);

    bool m_movingNotified = false;
};

/// Running through snow and sand: the run, with its own entry animation.
class PlayerTrudgeBehavior final : public PlayerRunBehavior {
public:
    void Init(const TuningData* birthValue) override;
    String GetName() const override;
};

/// Crouching: crouched, walking crouched, and the crouched sprint with its settling.
class PlayerDuckBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Duck> {
public:
    enum class SubState : int32_t { Crouched = 0, CrouchWalk = 1, Settling = 2, Sprint = 3 };

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

    SubState GetSubState() const { return m_subState; }

private:
    void StepSubState(float dt);
    void Enter(SubState subState);

    float m_subStateTimer = 0;
    SubState m_subState = SubState::Crouched;
};

/// Sliding down a slide surface, steered a little by the stick.
class PlayerSlideBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Slide> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

private:
    void SteerHeading(float dt);
};

/// Tumbling over a tumble surface until slow enough, or for six loops of its animation.
class PlayerTumbleBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Tumble> {
public:
    static constexpr int kMaxLoops = 6;

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;

    int GetLoops() const { return m_loops; }

private:
    int m_loops = 0;
    float m_entrySpeed = 0;
};

/// The moment of landing, until the selector moves on.
class PlayerLandBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Land> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
};

/// Running along a scurry spline, held onto it; it ends 10 units past either end.
class PlayerScurryBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Scurry> {
public:
    static constexpr int kSubdivisions = 25;
    static constexpr float kOverrun = 10;

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

    const Spline* GetSpline() const { return m_spline.Get(); }
    float GetDistance() const { return m_distance; }

private:
    bool ApplyScurryMove();
    void ChooseAnimation(bool started, bool ended, bool moved);

    Vec4 m_point;
    Vec4 m_tangent;
    float m_distance = 0;  ///< Along the spline.
    float m_length = 0;
    RefPtr<Spline> m_spline;
};

/// Climbing a ladder: idle, moving, or knocked by a hit.
class PlayerClimbBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Climb> {
public:
    enum class ClimbState : int32_t { Idle = 0, Moving = 1, Hit = 2 };

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;
    bool HandleHit(PlayerHit& hit) override;

    ClimbState GetClimbState() const { return m_climbState; }
    float GetHitTimer() const { return m_hitTimer; }

private:
    bool ClimbMove();
    void StepClimbState(bool ended);
    void SetClimbState(ClimbState state);

    float m_hitTimer = 0;
    bool m_hitStarted = false;
    bool m_hitOver = false;
    ClimbState m_climbState = ClimbState::Idle;
};

/// The ground behaviours' PostUpdate: the ground move from a copy of the creature's position.
void RunGroundPostUpdate(Player& player);

}  // namespace game
