#pragma once

#include "core/Namespaces.h"

#include <cstdint>

// The three sets of bits that decide what meets what. Data files and scripts fix their values.

namespace qelScene {

/// What a body is. Its category mask holds the same bits, for the bodies that it collides with.
struct CollisionFlag {
    enum : uint32_t {
        kStatic = 0x1,
        kDynamic = 0x2,
        kBlocksLight = 0x4,
        kBlocksSight = 0x8,
        kTransparentToSight = 0x10,
        kSolid = 0x20,
        kWater = 0x40,
        kParticleBarrier = 0x100,
        kPlanningBarrier = 0x200,
        kStaticObstacle = 0x400,
        kMover = 0x800,
        kSoftGround = 0x1000,
        kBoundingVolume = 0x2000,
        kDrawn = 0x8000,
        kVisibleGeometry = 0x40000,
        kEnemyBarrier = 0x80000,
        kCameraCollides = 0x100000,
        kStaticSolid = 0x200000,
        kSignalObject = 0x400000,
        kObstruction = 0x800000,
        kProbed = 0x2000000,
        kDoorVolume = 0x4000000,
        kProbedToggle = 0x8000000,
        kAll = 0xffffffff,
    };
};

/// What a mesh or a sphere is for.
struct GeometryKind {
    enum : uint32_t {
        kSolid = 0x1,
        kAttack = 0x2,
        kGetHit = 0x4,
        kSeparate = 0x8,  ///< Meets only its own kind.
    };
};

/// Which geometry a test looks at.
struct ProbeMode {
    enum : uint32_t {
        kSolid = 0x2,
        kDetector = 0x4,  ///< Attack against get-hit geometry; a query is the attacker.
        kSeparate = 0x8,
        kMeshOnly = 0x10,
        kWalkerProbe = 0x20,  ///< Set by walkers; it changes nothing.
    };
};

constexpr bool IsAttackOnGetHit(uint32_t kindsA, uint32_t kindsB)
{
    return ((kindsA & GeometryKind::kAttack) && (kindsB & GeometryKind::kGetHit)) ||
           ((kindsA & GeometryKind::kGetHit) && (kindsB & GeometryKind::kAttack));
}

/// Whether something that moves with `moverKinds` tests geometry of `kinds`.
constexpr bool PassesKindGate(uint32_t mode, uint32_t moverKinds, uint32_t kinds)
{
    return ((mode & ProbeMode::kSolid) && (kinds & GeometryKind::kSolid)) ||
           ((mode & ProbeMode::kDetector) && IsAttackOnGetHit(moverKinds, kinds)) ||
           ((mode & ProbeMode::kSeparate) && (kinds & GeometryKind::kSeparate));
}

/// Whether geometry of these kinds has any part in a test of this mode.
constexpr bool TakesPartIn(uint32_t mode, uint32_t kinds)
{
    return PassesKindGate(mode, GeometryKind::kAttack | GeometryKind::kGetHit, kinds);
}

}  // namespace qelScene
