/*
 * Keeps two tables indexed by behaviour kind: fixed display names, and factories that start null
 * and are filled in at run time. Lookups and registration check the index against the table size
 * first, so `Count` yields an empty name or a null factory, and registering under it does nothing.
 * Clearing empties the factories and leaves the names.
 */
#include "game/player/behaviors/PlayerBehaviors.h"

#include <array>

namespace game {
namespace {

// Entries must stay in the enum's order, since the kind's value is the index: `Climb` is 3 and
// finds "Climb".
constexpr std::array<std::string_view, kPlayerBehaviorKindCount> kNames = {
    "Align",
    "Cheat",
    "Cinematic",
    "Climb",
    "CoIdle",
    "Death",
    "Duck",
    "EdgeGrab",
    "EdgePullup",
    "Fall",
    "Frozen",
    "Get Hit",
    "Get Squished",
    "Glide",
    "Grapple",
    "Helium",
    "Hop",
    "Juggle",
    "Single Jump",
    "Double Jump",
    "NoSpeedLimitJump",
    "Knock Down",
    "Land",
    "Nitro",
    "Respawn",
    "Run",
    "Trudge",
    "Scurry",
    "Slide",
    "Smash",
    "Spin",
    "Trip Finish",
    "Tug of War Machine",
    "Tug of War Enemy",
    "Tug of War Fail",
    "Tumble",
    "Turret",
    "Zipline",
};

std::array<BehaviorFactory, kPlayerBehaviorKindCount> s_factories{};

size_t IndexOf(PlayerBehaviorKind kind)
{
    return static_cast<size_t>(kind);
}

}  // namespace

std::string_view GetPlayerBehaviorName(PlayerBehaviorKind kind)
{
    return IndexOf(kind) < kNames.size() ? kNames[IndexOf(kind)] : std::string_view();
}

BehaviorFactory GetPlayerBehaviorFactory(PlayerBehaviorKind kind)
{
    return IndexOf(kind) < s_factories.size() ? s_factories[IndexOf(kind)] : nullptr;
}

void SetPlayerBehaviorFactory(PlayerBehaviorKind kind, BehaviorFactory factory)
{
    if (IndexOf(kind) < s_factories.size()) {
        s_factories[IndexOf(kind)] = factory;
    }
}

void ClearPlayerBehaviorFactories()
{
    s_factories.fill(nullptr);
}

}  // namespace game
