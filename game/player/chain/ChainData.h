#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/player/chain/Chain.h"
#include "game/player/chain/ChainThread.h"
#include "scene/Creature.h"

namespace qelRender {
class EffectInst;
}
namespace qelScene {
class Spline;
}

namespace game {

class ChainLink;

/// One of the grapple swing's pendulums, in radians and seconds.
struct Pendulum {
    float time = 0;  ///< Into its period.
    float amplitude = 0;
    float angle = 0;
};

/// The chain's one set of variables, shared by the files of the chain.
struct ChainData {
    ChainParams params;

    ChainState state = ChainState::Free;
    float stateTime = 0;
    float lastDt = 0;

    WeakPtr<Creature> playerEnd;
    WeakPtr<Creature> rabbitEnd;
    WeakPtr<Creature> playerCreature;
    WeakPtr<Creature> rabbitCreature;
    Array<ChainLink*> links{AllocKind::Behaviors};

    int32_t collisionTicks = 1;
    int32_t collisionPhase = 0;
    RefPtr<ChainThread> thread;

    // The charge.
    Array<RefPtr<EffectInst>> chargeEffects{AllocKind::Behaviors};
    float chargeLevel = 0;
    float chargeTarget = 0;
    float chargeRate = 0;
    float chargeRemaining = 0;

    /// The state variables: cleared whenever the chain is made or ended.
    struct Motion {
        Vec4 attackTarget = kOrigin;
        bool hasAttackTarget = false;
        Vec4 savedRabbitPosition = kOrigin;
        Vec4 impactPosition = kOrigin;
        Vec4 impactNormal;

        // The whip's variant.
        Vec4 whipStartOffset;
        float whipSideAmount = 0;
        float whipPeakFraction = 0;
        float whipCosAngle = 1;
        float whipSinAngle = 0;

        WeakPtr<Creature> whipHit;
        int32_t whipHitA = 0;
        int32_t whipHitB = 0;

        // The grapple swing: the hero swings about axis A, and sways across it about axis B.
        float swingSign = 1;
        Vec4 swingAxisA;
        Vec4 swingAxisB;
        Pendulum swing;
        Pendulum sway;

        // The rail.
        RefPtr<Spline> railSpline;
        float railPosition = 0;
        float railSpeed = 0;
        float railLength = 0;
        float railDirection = 1;
        Vec4 railHeading;
        Vec4 railVelocity;

        float glideRate = 0;
        int32_t tautAddedLinks = 0;

        float rabbitHeldZ = 0;
        bool hasRabbitHeldZ = false;
    } motion;

    Creature* PlayerEnd() const { return playerEnd.Get(); }
    Creature* RabbitEnd() const { return rabbitEnd.Get(); }
};

ChainData& GetChainData();

/// The player's speed: the length of the sum of its body's velocities.
float GetHeroSpeed();

/// The special motions of the states that have them, and the pass sequences.
void RunChainPasses(ChainData& chain, float dt);
void CatchFromWhip(ChainData& chain);

}  // namespace game
