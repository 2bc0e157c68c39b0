#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"

// What the chain asks of the two heroes. The chain lies below the heroes' own code, so each hero
// hands it an object that answers for it while it exists; without one, the chain sees a hero with
// no body, no input and no state.

namespace game {

/// The player's side: its behaviour, its body and its input.
class ChainPlayerLink {
public:
    virtual ~ChainPlayerLink() = default;

    virtual bool IsGrounded() const { return false; }
    /// The sum of the velocities of its body's point masses.
    virtual Vec4 GetVelocity() const { return g_vecZero; }
    /// The velocity of the body's first point mass.
    virtual Vec4 GetMotionVelocity() const { return g_vecZero; }
    virtual void SetMotionVelocity(const Vec4&) {}
    virtual bool IsSpinning() const { return false; }
    virtual bool IsInGroundBehavior() const { return true; }
    /// Whether the jump and the context buttons went down in this frame.
    virtual bool IsJumpActive() const { return false; }
    virtual bool IsContextActive() const { return false; }
    virtual bool IsGrappleActive() const { return false; }
    virtual bool IsSmashHeld() const { return false; }
    /// The stick's direction turned by the input's yaw, in the world; zero when it is centred.
    virtual Vec4 GetStickDirection() const { return g_vecZero; }
    /// Whether the hero left its zipline long enough ago to catch a rail.
    virtual bool IsZiplineDelayOver() const { return false; }
    /// A no-speed-limit jump with this velocity.
    virtual void RequestLaunch(const Vec4&) {}
    virtual void RequestGrapple() {}
    virtual void RequestZipline() {}
    virtual void RequestNitro() {}
    virtual void PlayAnimation(int32_t) {}

protected:
    ChainPlayerLink() = default;
};

/// The rabbit's side: its script's body and states.
class ChainRabbitLink {
public:
    virtual ~ChainRabbitLink() = default;

    /// Once the rabbit is at the end of a new chain.
    virtual void SetupForChain() {}
    /// Its share of the chain's step.
    virtual void ChainStep(float) {}
    /// Its ground probe's last answer.
    virtual bool IsOnGround() const { return false; }
    /// The sum of the velocities of its point masses.
    virtual Vec4 GetVelocity() const { return g_vecZero; }
    virtual void SetVelocity(const Vec4&) {}
    virtual void SetChainAttackFlag() {}
    virtual void SetGrappleFlag() {}
    virtual void SetZiplineFlag() {}
    virtual void SetNitroFlag() {}
    virtual void EnableGroundProbe(bool) {}

protected:
    ChainRabbitLink() = default;
};

/// Each hero sets its own while it lives, and null as it goes. Never null.
void SetChainPlayerLink(ChainPlayerLink* link);
ChainPlayerLink& GetChainPlayerLink();
void SetChainRabbitLink(ChainRabbitLink* link);
ChainRabbitLink& GetChainRabbitLink();

}  // namespace game
