#pragma once

#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"

namespace game {

/// What the three jumps share: the take-off and the clocks of the double-jump window.
class PlayerJumpBase : public PlayerJumpBehavior {
public:
    float GetJumpTime() const { return m_jumpTime; }
    float GetDescendingTime() const { return m_descendingTime; }

protected:
    /// Binds the jump's motion block with this animation block and gravity.
    virtual void JumpBind(const TuningData* birthValue, uint32_t animBlock, float gravity);

    void JumpClock(float dt);
    bool DoubleJumpWindow(float earliest, float latestDescending) const;
    void JumpBegin();
    void JumpStart();
    /// The single and double jumps' slice.
    void JumpUpdate(float& time);

    float m_jumpTime = 0;
    float m_descendingTime = 0;  ///< While the body's vertical speed is at most 2.
};

class PlayerSingleJumpBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::SingleJump, PlayerJumpBase> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override { JumpUpdate(time); }
    void PostUpdate(float dt) override;
    void OnExit() override;
    bool CanDoubleJump() const override;
};

class PlayerDoubleJumpBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::DoubleJump, PlayerJumpBase> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override { JumpUpdate(time); }
    void PostUpdate(float dt) override;
    void OnExit() override;
    bool CanDoubleJump() const override;
    bool CanGlide() const override;
};

/// The flight after a launch (a grapple's release, a rail's end), at the launch's velocity.
class PlayerNoSpeedLimitJumpBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::NoSpeedLimitJump, PlayerJumpBase> {
public:
    void Init(const TuningData* birthValue) override;
    void InitFromClass(const TuningData*, const TuningData*) override {}
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;
    bool CanDoubleJump() const override;
};

/// Falling, until the selector sees the hero land.
class PlayerFallBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Fall> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;
};

/// Gliding under the rabbit's rotor, once per jump and for a limited time.
class PlayerGlideBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Glide> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;

    float GetGlideTime() const { return m_glideTime; }

private:
    float m_glideTime = 0;
};

/// Floating under the rabbit's helium, while the power-up lasts.
class PlayerHeliumBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Helium> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;
};

/// Dragged by the rabbit's nitro, while smash is held and the hyper power-up lasts.
class PlayerNitroBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Nitro> {
public:
    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void OnExit() override;
};

}  // namespace game
