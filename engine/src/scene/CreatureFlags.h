#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelScene {

/// The bits of a creature's flags word. The others are the game's.
struct CreatureFlag {
    enum : uint32_t {
        kStarted = 0x1,            ///< It gets messages.
        kRunning = 0x2,            ///< It gets updates.
        kFSFXTarget = 0x4,         ///< A full-screen effect follows it, and it is drawn over that.
        kNeverSkipped = 0x8,       ///< It is updated even when it is far away and out of sight.
        kKeepNeverSkipped = 0x10,  ///< Scripts cannot clear the bit before.
        kEditModeSimulate = 0x20,
        kLit = 0x40,
        kLightingOnAtStart = 0x80,
        kLightingOffAtStart = 0x100,
        kStatic = 0x200,  ///< Its updates neither rebuild its matrix nor move it between cells.
        kNotDynamic = 0x400,
        kScaled = 0x800,
        kNeverDrawn = 0x1000,
        kAnimatedMaterial = 0x2000,  ///< The animated-material manager knows it.
        kAccumulateWhileSkipped = 0x4000,
        kDying = 0x8000,
        kKilled = 0x10000,
        kHidden = 0x40000,
        kHibernated = 0x80000,
        kRunsInPostUpdate = 0x100000,  ///< Read whenever its thread starts.
        kBehaviorPostUpdate = 0x200000,
        kScriptPostTick = 0x400000,
        kMovedFar = 0x800000,  ///< Its cells are looked up again after this update.
        kHasShadow = 0x1000000,
        kProbeClone = 0x8000000,
        kHasSurround = 0x10000000,
        kHasProximity = 0x20000000,
        kHasMover = 0x40000000,
        kCreateBehavior = 0x80000000,
    };
};

}  // namespace qelScene
