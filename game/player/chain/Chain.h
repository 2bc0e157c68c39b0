#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "game/player/chain/ChainParams.h"
#include "game/player/chain/ChainState.h"
#include "scene/CreatureHandle.h"

#include <span>

namespace qelRender {
class EffectType;
}

namespace game {

class ChainLink;

/// Where a probe along a chain segment met the world.
struct ChainHit {
    Vec4 point;
    Vec4 normal;
};

/// The chain of link creatures between the player's hero and the rabbit: there is at most one. A
/// position-based solver keeps each link within a range of distances of its neighbour, lays the
/// chain on floors and along walls, lets the free links fall under damped Verlet steps, and pulls
/// one hero along behind the other. `ChainThread` steps it once a frame, after the creatures.
///
/// The player's hero makes it and destroys it. Its state changes only through the entry and exit
/// operations below.
class Chain {
public:
    /// Hands the game creatures what they ask of the chain. Once, at start-up.
    static void InstallServices();

    // Making and ending.

    /// Takes effect at the next `Create`; the lengths also at the next step. The count is held to
    /// 0 to `kMaxLinks`.
    static void SetNumLinks(int32_t count);
    static void SetLinkLengths(float minLength, float maxLength);
    /// A count of 0 or less is ignored.
    static void SetCollisionTicks(int32_t ticks);
    static void SetCinematicCollisionTicks(int32_t ticks);
    static const ChainParams& GetParams();

    /// Births the links from the hero's attach bone on, then the rabbit, and starts the task.
    /// Returns the first link; null without links, in which case no rabbit is made and no task
    /// runs.
    static ChainLink* Create(Creature& playerCreature);
    /// Stops the task and destroys the links, the chain's own rabbit and the charge effects. The
    /// state becomes free without any exit operation, with its time and variables cleared.
    static void Destroy();
    static bool Exists();
    /// Whether its task runs.
    static bool IsStepping();

    /// Grows or shrinks the live chain to that many links, from 0 to `kMaxLinks`.
    static void SetLinkCount(int32_t count);

    /// One frame of the solver.
    static void Step(float dt);

    // The ends.

    /// The heroes as made; these stay when a cinematic lends the ends to other creatures.
    static Creature* GetPlayerCreature();
    static Creature* GetRabbitCreature();
    static Creature* GetPlayerEnd();
    static Creature* GetRabbitEnd();
    static std::span<ChainLink* const> GetLinks();

    // Measures.

    /// The rabbit's velocity; zero without a rabbit.
    static Vec4 GetVelocity();
    /// Along the polyline from the player's attach bone through every link.
    static float GetLength();
    static bool IsSlack();
    static bool IsRabbitOutOfReach();

    // The state.

    static ChainState GetState();
    /// Stores the state word: for the entry and exit operations only.
    static void SetState(ChainState state);
    /// Runs the exit operation of the current state, if it has one.
    static void ExitState();
    static float GetStateTime();

    // The charge, from 0 to 1, and its effects along the links.

    /// With a duration of 0 the level is reached at once.
    static void SetCharge(float target, float duration);
    static float GetCharge();
    static void UpdateChargeEffects(float dt);
    /// The charge effects: that many instances of the type, placed along the links.
    static void CreateChargeEffects(EffectType& type);
    static int32_t GetVisibleChargeEffectCount(float level);

    // The attacks.

    static void StartSpin();
    /// `state` is OverheadAttack, AirSmash or Juggle; `target` may be null.
    static void StartSwingAttack(const Vec4* target, ChainState state);
    static void StartWhip(const Vec4* target, int32_t variant);
    static void StartNitroLunge(const Vec4* target);
    /// Returns 3 when the state has no use for the impact, else 0.
    static int32_t OnRabbitImpact(const Vec4& position, const Vec4& normal);
    /// A creature that the whip hit, which it may grapple. Ignored outside the whip.
    static void RecordWhipHit(Creature* creature, int32_t a, int32_t b, bool checkOption);
    static Creature* GetWhipHitCreature();
    static int32_t GetWhipHitData(int32_t which);

    // The traversal states.

    static void EnterAlign();
    static void ExitAlign();
    static void EnterAttachedDorsk();
    static void ExitAttachedDorsk();
    static void EnterAttachedStationary();
    static void ExitAttachedStationary();
    static void EnterHelium();
    static void ExitHelium();
    static void EnterNitroDrag();
    static void ExitNitroDrag();
    /// `rate` in radians per second.
    static void EnterGlide(float rate);
    static void ExitGlide();
    static void EnterTaut();
    static void ExitTaut();
    /// Lends the chain's ends to two other creatures, either of which may be null.
    static void EnterCinematic(Creature* first, Creature* second);
    static void ExitCinematic();
    /// Ends the grapple swing and launches the player; nothing outside the swing.
    static void ReleaseGrapple();
    /// The point that the player swings from, and the direction of travel on a rail.
    static Vec4 GetGrapplePoint();
    static Vec4 GetRailHeading();
    /// The phase of the grapple swing, as the release would launch from it; all false unless
    /// grappled. Small: too little amplitude for more than the low jump. Release window: the phase
    /// in which the release makes the high jump. Ready: any other moment of a grapple.
    static bool IsSmallSwing();
    static bool IsInReleaseWindow();
    static bool IsSwingReady();

    // The solver's passes, which the states run in their own orders.

    /// The displacement from `anchor` that keeps the length `length` and rests `kSurfaceOffset`
    /// above the surface that was hit.
    static Vec4 SlideAlongSurface(const Vec4& hitPoint, const Vec4& normal, const Vec4& anchor,
                                  float length);
    /// A ray along a segment; passes through the rabbit's end and ignores the player's end.
    static bool ProbeSegment(const Vec4& anchor, const Vec4& displacement, ChainHit& hit);
    static void SolveFromPlayer(bool pullRabbit, bool collide);
    static void SolveFromRabbit(bool pullPlayer);
    static void RelaxFromRabbit();
    static void PullRabbit();
    static void PullPlayer();
    static void Integrate(float dt);
    static void OrientLinks();
    static void UpdateLinks(ChainLink& link);

    // For the links themselves.

    static void AddLink(ChainLink& link);
    static void RemoveLink(ChainLink& link);
};

/// Where the chain is fixed to a creature: its attach bone.
Vec4 GetChainAttachPosition(const Creature& creature);

}  // namespace game
