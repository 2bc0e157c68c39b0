#pragma once

#include "game/Namespace.h"
#include "game/player/PlayerBehavior.h"

#include <cstdint>
#include <string_view>

namespace game {

/// Every kind of player behaviour, so that the selector and the tests of the current behaviour can
/// name one before its class exists. A kind's identity is still its factory's address: the table
/// below holds the factory of each kind whose behaviour is built, and null for the others.
enum class PlayerBehaviorKind : uint8_t {
    Align,
    Cheat,
    Cinematic,
    Climb,
    CoIdle,
    Death,
    Duck,
    EdgeGrab,
    EdgePullup,
    Fall,
    Frozen,
    GetHit,
    GetSquished,
    Glide,
    Grapple,
    Helium,
    Hop,
    Juggle,
    SingleJump,
    DoubleJump,
    NoSpeedLimitJump,
    KnockDown,
    Land,
    Nitro,
    Respawn,
    Run,
    Trudge,
    Scurry,
    Slide,
    Smash,
    Spin,
    TripFinish,
    TugOfWarMachine,
    TugOfWarEnemy,
    TugOfWarFail,
    Tumble,
    Turret,
    Zipline,
    Count,
};

constexpr size_t kPlayerBehaviorKindCount = static_cast<size_t>(PlayerBehaviorKind::Count);

/// The behaviour's display name, as its GetName answers.
std::string_view GetPlayerBehaviorName(PlayerBehaviorKind kind);

/// Null for a kind whose behaviour is not registered.
BehaviorFactory GetPlayerBehaviorFactory(PlayerBehaviorKind kind);
/// Files the factory of a kind; null takes it out. Called by the registration functions below at
/// start-up, and by tests.
void SetPlayerBehaviorFactory(PlayerBehaviorKind kind, BehaviorFactory factory);
/// Empties the table.
void ClearPlayerBehaviorFactories();

/// Files the factories of the ground behaviours (run, trudge, duck, slide, tumble, land, scurry,
/// climb) and of the air behaviours (the three jumps, fall, glide, helium, nitro).
void RegisterPlayerMoveBehaviors();
/// Files the factories of the swings (grapple, zipline), the tugs of war, the turret, the edge
/// grab and pull-up, the align and the hop.
void RegisterPlayerFeatBehaviors();

/// The jumps' shared operations, which the selector asks for the double jump and glide windows.
class PlayerJumpBehavior : public PlayerBehavior {
public:
    /// Whether a double jump may start now.
    virtual bool CanDoubleJump() const = 0;
    /// Whether a glide may start now; only the double jump says yes.
    virtual bool CanGlide() const { return false; }
};

}  // namespace game
