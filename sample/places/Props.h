#pragma once

#include "sample/places/Scenery.h"

// What stands in more than one room. Each is placed by the middle of its foot.

namespace sample {

inline constexpr Colour kCandlelight = Rgb(1, 0.68f, 0.32f);
inline constexpr Colour kSandstone = Rgb(1, 0.9f, 0.76f);

void AddColumn(Scenery& room, const Vec4& foot, float height);
/// The round arch that frames a door, as seen from either of its rooms.
void AddDoorway(Scenery& room, const Vec4& threshold);
/// It lights the room. This one is placed by its flame.
void AddLantern(Scenery& room, const Vec4& flame, const Colour& colour, float range);
void AddHangingLantern(Scenery& room, const Vec4& flame, float hookHeight, const Colour& colour,
                       float range);
/// It hangs from `top`, and faces south unless it is turned about z.
void AddBanner(Scenery& room, const Vec4& top, float degrees = 0);
/// An urn with a clipped tree in it.
void AddUrn(Scenery& room, const Vec4& foot);
/// A carpet that runs between two points of the floor.
void AddCarpet(Scenery& room, const Vec4& from, const Vec4& to);
/// A round basin of moving water.
void AddBasin(Scenery& room, const Vec4& middle, float radius, float height);
/// A box standing on its foot, solid on its top and its four sides, which face outwards.
CollisionShape SolidBox(const Vec4& min, const Vec4& max);
/// A cluster that glows and lights its surroundings.
void AddCrystals(Scenery& room, const Vec4& foot, const Colour& colour, float height);

}  // namespace sample
