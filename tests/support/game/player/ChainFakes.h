#pragma once

#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"
#include "tests/support/scene/SceneFixture.h"

#include <vector>

namespace game {

/// A player whose answers the test sets.
class FakePlayer final : public ChainPlayerLink {
public:
    bool IsGrounded() const override { return grounded; }
    Vec4 GetVelocity() const override { return velocity; }
    bool IsInGroundBehavior() const override { return inGroundBehavior; }
    bool IsJumpActive() const override { return jumpActive; }
    bool IsZiplineDelayOver() const override { return ziplineDelayOver; }
    void RequestGrapple() override { ++grappleRequests; }
    void RequestLaunch(const Vec4& velocity) override { launches.push_back(velocity); }
    void SetMotionVelocity(const Vec4& velocity) override { motionVelocity = velocity; }

    bool grounded = false;
    bool inGroundBehavior = true;
    bool jumpActive = false;
    bool ziplineDelayOver = false;
    Vec4 velocity;
    int grappleRequests = 0;
    std::vector<Vec4> launches;
    Vec4 motionVelocity;
};

/// A rabbit's script whose answers the test sets, and which counts what the chain asks of it.
class FakeRabbit final : public ChainRabbitLink {
public:
    void SetupForChain() override
    {
        rabbitAtSetup = Chain::GetRabbitCreature();
        rabbitEndAtSetup = Chain::GetRabbitEnd();
    }
    void ChainStep(float) override { ++steps; }
    bool IsOnGround() const override { return onGround; }
    Vec4 GetVelocity() const override { return velocity; }
    void SetVelocity(const Vec4& v) override { velocity = v; }
    void SetChainAttackFlag() override { ++attackFlags; }
    void EnableGroundProbe(bool on) override { groundProbe = on; }

    bool onGround = false;
    Vec4 velocity;
    int steps = 0;
    int attackFlags = 0;
    bool groundProbe = false;
    /// What the chain said its rabbit was while it set this one up.
    Creature* rabbitAtSetup = nullptr;
    Creature* rabbitEndAtSetup = nullptr;
};

/// Makes and ends one chain in a scene of its own, so that what the first chain starts for good is
/// not counted against a test.
inline void WarmUpChain()
{
    support::SceneFixture scene;
    RegisterChainBehavior();
    scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
    scene.AddClass("rabbit");
    Chain::Create(scene.Birth());
    Chain::Destroy();
}

}  // namespace game
