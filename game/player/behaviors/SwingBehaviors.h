#pragma once

#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"

namespace game {

/// Hanging from the chain while the chain moves the hero: the body's own physics stays off (no
/// motion block). Chooses the animation from the swing and the whip button, and tells the player's
/// script when a swing kick starts and stops. Neither kind finishes by itself: the chain ends it.
class PlayerSwingBehaviorBase : public PlayerBehavior {
public:
    PlayerSwingBehaviorBase();

    void UpdateBehavior(float& time) override;

    /// Seconds that the whip has been held while the swing kick is allowed.
    float GetHeldTime() const { return m_heldTime; }

protected:
    /// Plays the animation for the moment of the swing.
    virtual void UpdateSwingAnimation() = 0;

    void SwingBind(const TuningData* birthValue, uint32_t motionBlock);
    /// The whip is held and the swing kick is allowed.
    bool IsKicking() const;

private:
    Symbol m_swingAction;
    bool m_whipHeld = false;
    float m_heldTime = 0;
};

/// Swinging from a grapple point that the rabbit caught.
class PlayerGrappleBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::Grapple, PlayerSwingBehaviorBase> {
public:
    void Init(const TuningData* birthValue) override;
    void OnExit() override;

private:
    void UpdateSwingAnimation() override;
};

/// Sliding along a rail that the rabbit caught, hanging from the chain.
class PlayerZiplineBehavior final
    : public PlayerBehaviorOf<PlayerBehaviorKind::Zipline, PlayerSwingBehaviorBase> {
public:
    void Init(const TuningData* birthValue) override;
    void OnExit() override;

private:
    void UpdateSwingAnimation() override;
};

}  // namespace game
