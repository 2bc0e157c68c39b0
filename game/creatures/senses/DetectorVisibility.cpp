/*
 * Keeps a creature's detector flags in a component that is made when flags are first set.
 */
#include "game/creatures/senses/DetectorVisibility.h"

#include "scene/Creature.h"

namespace game {

void SetDetectorVisibility(Creature* creature, uint32_t flags)
{
    if (!creature) {
        return;
    }
    auto* visibility = creature->GetComponent<DetectorVisibility>();
    if (!visibility) {
        auto made = MakeComponent<DetectorVisibility>();
        visibility = made.get();
        creature->SetComponent(std::move(made));
    }
    // Flags accumulate, as earlier bits stay set: kHero (0x1) followed by kScripted (0x8) leaves
    // 0x9.
    visibility->flags |= flags;
}

uint32_t GetDetectorVisibility(const Creature* creature)
{
    const auto* visibility = creature ? creature->GetComponent<DetectorVisibility>() : nullptr;
    return visibility ? visibility->flags : 0;
}

}  // namespace game
