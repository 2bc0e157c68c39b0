/*
 * Computes launch velocities for scripts from a creature's position and facing. Flat answers are a
 * unit direction times a speed, while lobs are handed to LobSolver with a target and gravity. The
 * forward variants first turn a distance into a target point ahead of the creature and then take
 * the same path as the world-position variants. The public methods check for a missing creature,
 * so the helpers can take references.
 */
#include "game/bindings/values/TrajectoryMath.h"

#include "game/creatures/trajectory/LobSolver.h"
#include "scene/Creature.h"

namespace game {
namespace {

// Row 0 of the world matrix is used as the facing. It is normalized so that a scaled creature does
// not lengthen distances or speeds derived from it.
Vec4 ForwardOf(const Creature& creature)
{
    return Normalize(creature.GetWorldMatrix()[0]);
}

// A creature at (1, 0, 2) facing (1, 0, 0) with distance 10 gives (11, 0, 2). A negative distance
// gives a point behind it.
Vec4 AheadOf(const Creature& creature, float distance)
{
    return creature.GetPosition() + ForwardOf(creature) * distance;
}

// The solver answers through its velocity parameter, which comes second here but first in
// SolveGivenPitch.
Vec4 SolveGivenMaxDist(const Creature& from, const Vec4& target, float maxDistance, float gravity,
                       bool flat)
{
    Vec4 velocity;
    LobSolver(from.GetPosition(), target, gravity).SolveGivenMaxDist(flat, velocity, maxDistance);
    return velocity;
}

Vec4 SolveGivenPitch(const Creature& from, const Vec4& target, float pitch, float fallbackDistance,
                     float gravity)
{
    Vec4 velocity;
    LobSolver(from.GetPosition(), target, gravity)
        .SolveGivenPitch(velocity, pitch, fallbackDistance);
    return velocity;
}

}  // namespace

// The direction keeps any height difference and gravity plays no part. From the origin to (3, 0,
// 4) at speed 10 the unit direction is (0.6, 0, 0.8) and the answer (6, 0, 8).
Vec4 TrajectoryMath::GetFlatInitVelGivenWorldPos(Creature* from, const Vec4& target, float speed)
{
    return from ? Normalize(target - from->GetPosition()) * speed : g_vecZero;
}

// Takes no distance despite its name: without gravity the velocity depends only on facing and
// speed.
Vec4 TrajectoryMath::GetFlatInitVelGivenForwardDist(Creature* from, float speed)
{
    return from ? ForwardOf(*from) * speed : g_vecZero;
}

// The target is a fixed world point, so the creature's facing has no influence; only its position
// is used.
Vec4 TrajectoryMath::GetLobInitVelGivenWorldPosAndMaxDist(Creature* from, const Vec4& target,
                                                          float maxDistance, float gravity,
                                                          bool flat)
{
    return from ? SolveGivenMaxDist(*from, target, maxDistance, gravity, flat) : g_vecZero;
}

Vec4 TrajectoryMath::GetLobInitVelGivenWorldPosAndPitch(Creature* from, const Vec4& target,
                                                        float pitch, float fallbackDistance,
                                                        float gravity)
{
    return from ? SolveGivenPitch(*from, target, pitch, fallbackDistance, gravity) : g_vecZero;
}

// `distance` sets where the target lies and `maxDistance` is a separate limit passed to the
// solver; the two are both floats and easy to swap.
Vec4 TrajectoryMath::GetLobInitVelGivenForwardDistAndMaxDist(Creature* from, float distance,
                                                             float maxDistance, float gravity,
                                                             bool flat)
{
    return from ? SolveGivenMaxDist(*from, AheadOf(*from, distance), maxDistance, gravity, flat)
                : g_vecZero;
}

Vec4 TrajectoryMath::GetLobInitVelGivenForwardDistAndPitch(Creature* from, float distance,
                                                           float pitch, float fallbackDistance,
                                                           float gravity)
{
    // The null test has to come first, because AheadOf reads the creature before the solver runs.
    // The conditional operator evaluates only the chosen branch.
    return from ? SolveGivenPitch(*from, AheadOf(*from, distance), pitch, fallbackDistance, gravity)
                : g_vecZero;
}

// The script names are the method names in lower case.
void TrajectoryMathDescriptor::Describe(Binder& bind) const
{
    bind.Native<&TrajectoryMath::GetFlatInitVelGivenWorldPos>("getflatinitvelgivenworldpos");
    bind.Native<&TrajectoryMath::GetFlatInitVelGivenForwardDist>("getflatinitvelgivenforwarddist");
    bind.Native<&TrajectoryMath::GetLobInitVelGivenWorldPosAndMaxDist>(
        "getlobinitvelgivenworldposandmaxdist");
    bind.Native<&TrajectoryMath::GetLobInitVelGivenWorldPosAndPitch>(
        "getlobinitvelgivenworldposandpitch");
    bind.Native<&TrajectoryMath::GetLobInitVelGivenForwardDistAndMaxDist>(
        "getlobinitvelgivenforwarddistandmaxdist");
    bind.Native<&TrajectoryMath::GetLobInitVelGivenForwardDistAndPitch>(
        "getlobinitvelgivenforwarddistandpitch");
}

}  // namespace game
