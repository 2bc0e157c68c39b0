#pragma once

#include "core/text/String.h"
#include "game/Namespace.h"

#include <cstdint>

namespace game {

/// Which hero leads the chain and which motion it makes. Scripts and tune data know the values.
enum class ChainState : int32_t {
    Free = 0,
    Spin = 1,
    OverheadAttack = 2,
    WhipAttack = 3,
    Grappled = 4,
    GrappledRail = 5,
    HeliumBunny = 6,
    AttachedBunnyStationary = 7,
    AttachedBunnyDorsk = 8,
    Align = 9,
    Cinematic = 10,
    Glide = 11,
    AirSmash = 12,
    Juggle = 13,
    NitroLunge = 14,
    NitroDrag = 15,
    Taut = 16,
};

inline constexpr int32_t kChainStateCount = 17;

/// The state's name; the empty string for a value outside the table.
String GetChainStateName(ChainState state);

}  // namespace game
