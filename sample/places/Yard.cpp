/*
 * Builds the yard's cell, which has no ceiling but a sky of its own. AddYard makes the room, then
 * the helpers add their meshes, lights and solid shapes to the same Scenery, and Build turns the
 * gathered meshes into a model at the end. Heights are measured from a floor at 0.
 */
#include "sample/Enemies.h"
#include "sample/places/Props.h"
#include "sample/places/Rooms.h"

namespace sample {
namespace {

using namespace textures;
using Finish = Scenery::Finish;

constexpr Box3 kBox = kYardRoom.box;
constexpr Colour kTorchlight = Rgb(1, 0.55f, 0.25f);
constexpr Colour kEmber = Rgb(1, 0.35f, 0.15f);

/// A dark sky with a few stars, close above the walls: the yard's own, since the court's does not
/// reach it.
void AddNightSky(Scenery& yard)
{
    constexpr int kStarCount = 60;
    constexpr float kRadius = 900;
    const Vec4 middle = WithZ(kYardRoom.GetMiddle(), 0);
    const auto sky = [&](float bearing, float elevation, float distance) {
        // Elevation is turned before bearing: first about y, while the way still lies along x,
        // then around z. At an elevation of 90 it points straight up, whatever the bearing.
        Vec4 way = kAxisX * distance;
        VectorRotateY(way, -DegreesToRadians(elevation));
        VectorRotateZ(way, DegreesToRadians(bearing));
        return middle + way;
    };
    // The Sky finish is seen from one side only, so the sign of the bearing matters: running it
    // the other way would turn the dome's faces over.
    const Mesh dome =
        Sheet(20, 8, [&](float u, float v) { return sky(-360 * u, 90 * v, kRadius); });
    yard.Add({}, dome.Changed([&](MeshVertex& vertex) {
        const float height = (vertex.position.z - middle.z) / kRadius;
        vertex.colour =
            Lerp(Rgb(0.3f, 0.12f, 0.2f), Rgb(0.04f, 0.03f, 0.12f), SmoothStep(0.05f, 0.6f, height));
    }),
             Finish::Sky);
    for (int i = 0; i < kStarCount; ++i) {
        const float bearing = 360 * Scatter(i, 5), elevation = Lerp(25, 85, Scatter(i, 6));
        // Tilted by a right angle and the elevation, the flat slab faces back to the middle. At
        // 0.95 of the radius, which is 855, it hangs in front of the dome.
        const Mesh star = Turned(Slab(Lerp(4, 9, Scatter(i, 7))), {0, -90 - elevation, bearing});
        yard.Add(kGlow, star.Moved(sky(bearing, elevation, 0.95f * kRadius)), Finish::Haze);
    }
}

/// Battlements along the top of the walls.
void AddBattlements(Scenery& yard)
{
    constexpr float kMerlon = 32;
    const auto row = [&](const Vec4& from, const Vec4& step, int count) {
        // Every second step is left open, so merlons and gaps are both 36 wide: a wall of 360 has
        // 10 steps, with merlons centred at 18, 90, 162, 234 and 306.
        for (int i = 0; i < count; i += 2) {
            const Vec4 at = from + step * (i + 0.5f);
            yard.Add(kAshlar, Papered(Block(at - Vec4{18, 18, 0}, at + Vec4{18, 18, kMerlon}), 64));
        }
    };
    const float top = kBox.max.z;
    const int across = FloatToInt((kBox.max.x - kBox.min.x) / 36);
    const int along = FloatToInt((kBox.max.y - kBox.min.y) / 36);
    row({kBox.min.x, kBox.max.y - 18, top}, kAxisX * 36, across);
    row({kBox.min.x, kBox.min.y + 18, top}, kAxisX * 36, across);
    row({kBox.min.x + 18, kBox.min.y, top}, kAxisY * 36, along);
    row({kBox.max.x - 18, kBox.min.y, top}, kAxisY * 36, along);
}

/// A brazier on a stand, which lights the yard.
void AddBrazier(Scenery& yard, const Vec4& foot)
{
    yard.Add(
        kMarble,
        Lathe({{14, 0}, {8, 10}, {5, 60}, {22, 70}, {26, 84}}, 8).Painted(Grey(0.35f)).Moved(foot));
    yard.Add({},
             Lump({16, 16, 14}, FloatToInt(foot.x), 6).Painted(kEmber).Moved(foot + kAxisZ * 86),
             Finish::Luminous);
    yard.AddHalo(foot + kAxisZ * 96, kTorchlight, 60);
    yard.AddLight(foot + kAxisZ * 110, kTorchlight, 520);
}

/// The lookout's tower: too tall to be climbed, with a platform on top that it stands on.
void AddTower(Scenery& yard)
{
    const Vec4 foot = kLookoutPerch;
    const float height = kLookoutPerch.z;
    const Mesh shaft = Lathe({{kTowerRadius + 10, 0},
                              {kTowerRadius, 20},
                              {kTowerRadius - 4, height - 20},
                              {kTowerRadius + 14, height - 6},
                              {kTowerRadius + 14, height}},
                             10);
    // The collision is a straight prism as wide as the platform, not the shaft's own outline,
    // which is narrower below. Its ten sides match those of the lathe.
    CollisionShape shape;
    constexpr int kSides = 10;
    const float outer = kTowerRadius + 14;
    for (int i = 0; i < kSides; ++i) {
        Vec4 a = kAxisX * outer, b = kAxisX * outer;
        VectorRotateZ(a, kTwoPi * i / kSides);
        VectorRotateZ(b, kTwoPi * (i + 1) / kSides);
        shape.AddWall(WithZ(foot + a, 0), WithZ(foot + b, 0), height);
        // The platform is a fan of triangles: each quad starts and ends at the middle. The last,
        // with i at 9, runs from 324 to 360 degrees and closes the ring.
        shape.AddQuad(WithZ(foot, height), WithZ(foot + a, height), WithZ(foot + b, height),
                      WithZ(foot, height));
    }
    yard.AddSolid(kAshlar, Papered(shaft.Moved(WithZ(foot, 0)), 96), shape);
    yard.AddShade(WithZ(foot, 0), 110);
}

}  // namespace

CellSpec& AddYard(CellGroupWriter& yard)
{
    Scenery room(yard, kYardRoom,
                 {.floor = {kCobbles, Rgb(0.75f, 0.7f, 0.65f)},
                  .walls = {kAshlar, Rgb(0.8f, 0.72f, 0.66f)},
                  .ceiling = std::nullopt});
    room.GetCell().SetFog(Rgb(0.18f, 0.08f, 0.12f), 300, 2400);
    // From 700 up, a range of 1100 reaches about 848 across the floor from the middle. This goes
    // in before AddTower, whose shaft is baked at once with the lights the group has by then.
    room.AddLight(WithZ(kYardRoom.GetMiddle(), 700), Rgb(0.5f, 0.4f, 0.7f), 1100);
    AddNightSky(room);
    AddBattlements(room);
    AddTower(room);
    for (const float side : {-1, 1}) {
        AddBrazier(room, {kYardDoor.x + side * 150, kBox.min.y + 60});
        AddBrazier(room, {kYardDoor.x + side * 250, kBox.min.y + 520});
        AddBrazier(room, {kYardDoor.x + side * 220, kBox.max.y - 80});
        AddBanner(room, {kYardDoor.x + side * 140, kBox.max.y - 6, 250});
    }
    AddDoorway(room, kYardDoor);
    return room.Build();
}

}  // namespace sample
