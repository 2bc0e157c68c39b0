#pragma once

#include "core/math/Bounds.h"
#include "tests/support/world/CellSpec.h"

// Where everything is. North is +y, and z is up.
//
//                        +-------+
//                        | yard  |      the region "yard"
//                     +--+-- ----+--+
//                     |    court    |   the region "garden"
//                   +-+------ ---+--+
//                   |   grotto   |
//         +---------+-- --+------+
//         |    gallery    |
//     +---+-- --+---------+             the region "abbey"
//     |  hall   |
//     +---------+
//
// No cell can be seen from one that is not its neighbour, so a cell and its neighbours are all that
// has to be in memory.

namespace sample {
using namespace support;

inline constexpr const char* kLevel = "vantorel";
inline constexpr const char* kAbbey = "abbey";
inline constexpr const char* kGarden = "garden";
/// Where the heroes fight, beyond the court.
inline constexpr const char* kYard = "yard";
/// Of no place: it holds what the hero needs wherever it goes.
inline constexpr const char* kLimbo = "limbo";

struct Room {
    /// The middle of its floor.
    constexpr Vec4 GetMiddle() const { return Horizontal(box.min + box.max) / 2; }

    const char* name;
    const char* region;
    Box3 box;
};

inline constexpr Room kHall = {"hall", kAbbey, {{-448, 0, 0}, {448, 1280, 480}}};
inline constexpr Room kGallery = {"gallery", kAbbey, {{-192, 1280, 0}, {1088, 1600, 320}}};
inline constexpr Room kGrotto = {"grotto", kGarden, {{640, 1600, 0}, {1664, 2176, 352}}};
inline constexpr Room kCourt = {"court", kGarden, {{768, 2176, 0}, {2048, 3456, 256}}};
inline constexpr Room kYardRoom = {"yard", kYard, {{1088, 3456, 0}, {1728, 4416, 288}}};
/// In the order in which they are joined.
inline constexpr std::array kRooms = {kHall, kGallery, kGrotto, kCourt, kYardRoom};

inline constexpr float kDoorWidth = 160;
inline constexpr float kDoorHeight = 224;
// The middle of each threshold. All doors lead north.
inline constexpr Vec4 kGalleryDoor = {0, 1280};
inline constexpr Vec4 kGrottoDoor = {896, 1600};
inline constexpr Vec4 kCourtDoor = {1408, 2176};
inline constexpr Vec4 kYardDoor = {1408, 3456};

inline constexpr Vec4 kFountain = {0, 768};
inline constexpr Vec4 kPond = {1408, 2900};
/// Where the visitor stands when the free camera takes over, looking north.
inline constexpr Vec4 kEntrance = {0, 130};
inline constexpr float kEyeHeight = 104;
/// Where the cinematic leaves the keeper who greets the visitor.
inline constexpr Vec4 kGreetingSpot = {-70, 440};

inline constexpr Vec4 kFacingNorth = {0, 0, kHalfPi};
inline constexpr Vec4 kFacingSouth = {0, 0, -kHalfPi};

}  // namespace sample
