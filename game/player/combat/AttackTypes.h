#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"

#include <cstdint>

namespace qelScene {
class Creature;
}

namespace game {

/// The attacks that aim. Each indexes the hero script's table of target settings.
enum class AttackKind : int32_t {
    Whip = 0,
    Overhead = 1,
    Juggle = 2,
    NitroLunge = 3,
    AirSmash = 4
};

inline constexpr int32_t kAttackKindCount = 5;

/// Where the target of an attack lies, seen from the hero's heading.
enum class AttackSide : int32_t { Ahead = 0, Left = 1, Right = 2 };

/// The target finder's current target. Without one the creature is null and the position zero.
struct PlayerTarget {
    Creature* creature = nullptr;
    Vec4 position;
    /// -1: the creature's own position.
    int32_t sphere = -1;
};

/// The animation state that starts an attack, by the side its target lies on.
struct AttackAnimChoice {
    AttackSide side = AttackSide::Ahead;
    int32_t state = 0;
};

/// The animation events of the hero's attacks, by their index.
enum class AttackAnimEvent : int32_t {
    Spin = 0,
    SpinAlternate = 1,
    Overhead = 2,
    Whip = 3,
    WhipAlternate = 4,
    AirSmash = 5,
    Juggle = 6,
};

/// The last attack that the hero's script recorded as having hit.
struct RecordedAttack {
    /// The kinds after which a smash may start the trip finish.
    enum : int32_t { kTrip = 4, kSweep = 5 };

    float time = 0;  ///< Seconds.
    Creature* creature = nullptr;
    int32_t kind = 0;
};

/// Whether a smash now finishes that attack with the trip finish: a trip within the time limit
/// (seconds) or a sweep, of an enemy, with the sweep finisher available.
bool IsTripFinishFor(const RecordedAttack& attack, float timeLimit);

}  // namespace game
