/*
 * Builds the hall, a nave along y with an aisle on either side, from pieces repeated over five
 * bays. AddHall raises the vault and the arcades first, then goes through the bays adding windows,
 * banners and lights, and then fills the ends and the middle. The layout is mirrored about x = 0
 * and starts at y = 0. AddHeroCourse gets both the scenery and the group, and runs before Build.
 */
#include "sample/LevelObjects.h"
#include "sample/places/HeroCourse.h"
#include "sample/places/Props.h"
#include "sample/places/Rooms.h"

namespace sample {
namespace {

using namespace textures;
using Finish = Scenery::Finish;

constexpr int kBayCount = 5;
// This is a bay's length only as long as the hall's box starts at y = 0.
constexpr float kBay = kHall.box.max.y / kBayCount;
/// From the middle of the nave to the columns, and to the walls.
constexpr float kNave = 224;
constexpr float kWall = kHall.box.max.x;
constexpr float kColumnHeight = 168;
constexpr float kEaves = 304;
constexpr float kVaultRise = kHall.box.max.z - kEaves;
constexpr float kArcadeDepth = 36;

void AddVault(Scenery& hall)
{
    const Mesh vault = Sheet(12, 4 * kBayCount, [](float u, float v) {
        return Vec4{kNave * std::cos(kPi * u), v * kHall.box.max.y,
                    kEaves + kVaultRise * std::sin(kPi * u)};
    });
    hall.Add(kStarVault, vault.Tiled(4, 8));

    // The rib's outer radius equals kNave, as the vault's does. The vault is half an ellipse, so
    // the round rib is scaled in height by the same ratio to lie against it.
    const Mesh rib = Scaled(Archivolt(kNave - 32, 32, 24), {1, 1, kVaultRise / kNave});
    for (int bay = 0; bay <= kBayCount; ++bay) {
        hall.Add(kMarble, rib.Tiled(6, 0.4f).Painted(kSandstone).Moved({0, bay * kBay, kEaves}));
    }
}

/// The columns, the arches and the aisle's roof on one side: -1 for west and 1 for east.
void AddArcade(Scenery& hall, float side)
{
    // The arch is 22 wide, so its outer edge comes to half a bay and neighbouring arches meet
    // above the columns.
    constexpr float kRadius = kBay / 2 - 22;
    const float x = side * kNave;

    for (int bay = 0; bay < kBayCount; ++bay) {
        const Vec4 spring = {x, (bay + 0.5f) * kBay, kColumnHeight};
        const Mesh wall = Spandrel(kBay / 2 - 1, kEaves - kColumnHeight, kArcadeDepth);
        const Mesh arch = Archivolt(kRadius, 22, kArcadeDepth + 8).Tiled(5, 0.25f);
        hall.Add(kAshlar, Papered(Turned(wall, {0, 0, 90}).Moved(spring), 128));
        hall.Add(kFluting, Turned(arch, {0, 0, 90}).Painted(kSandstone).Moved(spring));
    }
    // Five arches need six columns, one at either end of the row.
    for (int bay = 0; bay <= kBayCount; ++bay) {
        AddColumn(hall, {x, bay * kBay}, kColumnHeight);
    }

    const Mesh cornice = Block({x - 34, 0, kEaves - 6}, {x + 34, kHall.box.max.y, kEaves + 6});
    // Taking the smaller x lets the roof's first edge run towards positive x on both sides, so
    // that both roofs face the same way. On the west it starts at the wall, on the east at the
    // columns.
    const Mesh roof = Mesh::Grid({std::min(x, side * kWall), 0, kEaves}, kAxisY * kHall.box.max.y,
                                 kAxisX * (kWall - kNave), 4 * kBayCount, 3);
    hall.Add(kMarble, Papered(cornice, 96).Painted(kSandstone));
    hall.Add(kPlanks, Papered(roof, 128));
}

/// It faces south unless it is turned.
void AddRoseWindow(Scenery& hall, const Vec4& centre, float radius, float degrees)
{
    // The glass is moved 3 units to the south before it is turned, so the offset turns with it and
    // points into the room on whichever wall it hangs. For the west wall, 90 degrees make it face
    // east.
    const Mesh glass = Turned(Roundel(radius), {90, 0, 0}).Moved({0, -3, 0});
    const Mesh frame = Archivolt(radius - 2, radius / 6, 20, 1).Tiled(8, 0.3f).Painted(kSandstone);
    hall.Add(kRoseWindow, Turned(glass, {0, 0, degrees}).Moved(centre), Finish::Sky);
    hall.Add(kMarble, Turned(frame, {0, 0, degrees}).Moved(centre));
}

/// A window in the west wall, the beam that comes through it, and its image on the floor.
void AddSunlitWindow(Scenery& hall, float y)
{
    constexpr float kRadius = 48;
    constexpr Colour kBeam = Rgb(0.2f, 0.17f, 0.15f);
    const Vec4 centre = {-kWall, y, 200}, spot = {-160, y, 3};

    AddRoseWindow(hall, centre, kRadius, 90);
    const Mesh beam = Mesh::Grid(spot - kAxisX * 80, kAxisX * 160, centre - spot);
    // The beam uses part of the glow's picture: 0.5 is its bright middle, for the end at the
    // window, and 0.15 is near the dark rim, so the beam fades towards the floor.
    hall.Add(kGlow, beam.Painted(kBeam).Changed([](MeshVertex& vertex) {
        vertex.v = Lerp(0.15f, 0.5f, vertex.v);
    }),
             Finish::Haze);
    hall.Add(kRoseWindow, Scaled(Roundel(kRadius), {1.4f, 1, 1}).Painted(Grey(0.3f)).Moved(spot),
             Finish::Haze);
}

void AddFountain(Scenery& hall)
{
    constexpr Colour kWaterlight = Rgb(0.25f, 0.7f, 0.9f);
    constexpr float kBowlRadius = 52;
    constexpr float kBowlHeight = 92;

    AddBasin(hall, kFountain, 100, 32);
    const Mesh bowl =
        Lathe({{24, 20}, {12, 36}, {9, 62}, {16, 72}, {44, 82}, {kBowlRadius, 92}, {0, 90}}, 16);
    hall.Add(kMarble, bowl.Moved(kFountain));
    // The crystals start at 88, a little under the bowl's middle at 90, which hides their feet.
    AddCrystals(hall, WithZ(kFountain, kBowlHeight - 4), kWaterlight, 64);

    const Mesh curtain = Sheet(16, 4, [](float u, float v) {
        // The sheet's top edge is at the bowl's rim. The water moves out evenly but drops with the
        // square of the way, as falling things do: halfway it is at radius 61 and height 75, and
        // at the bottom at 70 and 24, well within the basin's 100.
        const float fallen = 1 - v, radius = kBowlRadius + 18 * fallen;
        return Vec4{radius * std::cos(kTwoPi * u), radius * std::sin(kTwoPi * u),
                    kBowlHeight - 68 * fallen * fallen};
    });
    hall.AddFlowing(kSpray, curtain.Tiled(4, 1).Painted(Shaded(kWaterlight, 0.6f)).Moved(kFountain),
                    Finish::Haze, 1.1f);
}

}  // namespace

CellSpec& AddHall(CellGroupWriter& abbey)
{
    Scenery hall(abbey, kHall,
                 {.floor = {.texture = kTiles,
                            .properties = Keywords().Name(surfaces::kKey, surfaces::kStone)},
                  .walls = {kAshlar},
                  .ceiling = std::nullopt});
    hall.GetCell().SetFog(Rgb(0.1f, 0.07f, 0.14f), 300, 3000);

    AddVault(hall);
    for (const float side : {-1, 1}) {
        AddArcade(hall, side);
        AddUrn(hall, kGalleryDoor + Vec4{side * 140, -50});
        AddUrn(hall, {side * 150, 2 * kBay});
    }
    for (int bay = 0; bay < kBayCount; ++bay) {
        const float y = (bay + 0.5f) * kBay;
        AddSunlitWindow(hall, y);
        AddBanner(hall, {kWall - 6, y, 250}, -90);
        hall.AddLight({-kWall + 110, y, 170}, Rgb(0.2f, 0.25f, 0.5f), 300);
        for (const float side : {-1, 1}) {
            // The east side has a lantern in each bay, the west side only in bays 0, 2 and 4,
            // which makes eight.
            if (bay % 2 == 0 || side > 0) {
                AddHangingLantern(hall, {side * kNave, y, 200}, 280, kCandlelight, 460);
            }
        }
        hall.AddLight({0, y, 290}, Rgb(0.3f, 0.28f, 0.3f), 480);
    }

    hall.AddLight(WithZ(kEntrance, 150) + kAxisY * 120, Rgb(0.6f, 0.52f, 0.42f), 480);

    AddRoseWindow(hall, WithZ(kGalleryDoor, 350), 84, 0);
    AddRoseWindow(hall, {0, 0, 300}, 84, 180);
    AddDoorway(hall, kGalleryDoor);
    AddFountain(hall);
    // The carpets stop 128 from the fountain's middle, which leaves 28 units free around the
    // basin.
    AddCarpet(hall, {0, 0}, kFountain - kAxisY * 128);
    AddCarpet(hall, kFountain + kAxisY * 128, kGalleryDoor);
    AddHeroCourse(hall, abbey);
    return hall.Build();
}

}  // namespace sample
