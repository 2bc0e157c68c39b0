#pragma once

#include "game/Namespace.h"
#include "scene/CreatureMessage.h"

namespace game {

class Player;

/// Surface names that the hero's ground movement reacts to.
struct HeroSurfaces {
    static constexpr const char* kDeath = "Death";
    static constexpr const char* kLadder = "Ladder";
    static constexpr const char* kSlide = "Slide";
    static constexpr const char* kTumble = "Tumble";
    static constexpr const char* kDasher = "DasherSurface";
    static constexpr const char* kHurtPlayer = "HurtPlayer";
};

/// The `Player`'s handlers of its body's collision report and contact list: they record the last
/// steep contact normal and react to ladders, hurting and deadly surfaces, and to tumble surfaces.
/// Both answer false, so that the message goes on to other handlers.
bool OnHeroCollisionReport(Player& player, const CollisionReportMessage& message);
bool OnHeroContactReport(Player& player, const ContactReportMessage& message);

}  // namespace game
