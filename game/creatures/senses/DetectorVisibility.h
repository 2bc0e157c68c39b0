#pragma once

#include "game/Namespace.h"
#include "scene/components/CreatureComponent.h"

namespace qelScene {
class Creature;
}

namespace game {

/// Marks a creature as one that detectors may perceive, whichever of the bits it has. The hero has
/// `kHero`, which is how code elsewhere tells it apart.
class DetectorVisibility final : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Detector;

    enum Flag : uint32_t {
        kHero = 0x1,
        kPlatform = 0x4,
        kScripted = 0x8,  ///< By "becomevisibleforcreaturedetectors".
    };

    uint32_t flags = 0;
};

/// Adds the flags, making the component on first use. Nothing without a creature.
void SetDetectorVisibility(Creature* creature, uint32_t flags);
/// 0 without a creature or a component.
uint32_t GetDetectorVisibility(const Creature* creature);

}  // namespace game
