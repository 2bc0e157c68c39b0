#pragma once

#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainHeroes.h"
#include "game/player/chain/ChainLink.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/scene/SceneFixture.h"

#include <gtest/gtest.h>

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
    void RequestZipline() override { ++ziplineRequests; }
    void RequestLaunch(const Vec4& velocity) override { launches.push_back(velocity); }
    void SetMotionVelocity(const Vec4& velocity) override { motionVelocity = velocity; }

    bool grounded = false;
    bool inGroundBehavior = true;
    bool jumpActive = false;
    bool ziplineDelayOver = false;
    Vec4 velocity;
    int grappleRequests = 0;
    int ziplineRequests = 0;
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
    void SetZiplineFlag() override { ++ziplineFlags; }
    void EnableGroundProbe(bool on) override { groundProbe = on; }

    bool onGround = false;
    Vec4 velocity;
    int steps = 0;
    int attackFlags = 0;
    int ziplineFlags = 0;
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

/// A chain between fakes of the two heroes, with links of 5 to 6. Ending a test ends its chain
/// and puts the chain's settings back.
class ChainFixture : public testing::Test {
protected:
    /// The list of types is built only once the leak check has begun, which would otherwise see it
    /// freed.
    explicit ChainFixture(std::initializer_list<support::NativeTypeSet> moreTypes = {})
        : scene(std::vector<support::NativeTypeSet>(moreTypes))
    {
        RegisterChainBehavior();
        SetChainPlayerLink(&player);
        SetChainRabbitLink(&rabbit);
        Chain::SetLinkLengths(5, 6);
    }

    ~ChainFixture() override
    {
        Chain::Destroy();
        SetChainPlayerLink(nullptr);
        SetChainRabbitLink(nullptr);
        Chain::SetNumLinks(ChainParams{}.numLinks);
        Chain::SetLinkLengths(ChainParams{}.minLinkLength, ChainParams{}.maxLinkLength);
    }

    /// What the first chain starts for good, it starts here.
    static void SetUpTestSuite() { WarmUpChain(); }

    /// The classes of the chain's links and of the rabbit.
    void AddHeroClasses()
    {
        scene.AddClass("chain", {.behavior = ChainLink::kBehaviorName});
        scene.AddClass("rabbit");
    }

    static void ExpectNear(const Vec4& actual, const Vec4& expected, const char* what,
                           float tolerance)
    {
        for (int lane = 0; lane < 3; ++lane) {
            EXPECT_NEAR(actual[lane], expected[lane], tolerance) << what << " lane " << lane;
        }
    }

    support::LeakCheck leaks;
    support::SceneFixture scene;
    FakePlayer player;
    FakeRabbit rabbit;
};

}  // namespace game
