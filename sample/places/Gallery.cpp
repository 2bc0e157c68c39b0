/*
 * Furnishes the gallery, a long room divided into five bays along x. AddGallery walks the bays
 * from west to east, hanging a lantern in each and choosing by its index which get an arch, a
 * banner or a bench. The pieces that belong to the ends of the room follow, and then Build returns
 * the cell.
 */
#include "sample/places/Props.h"
#include "sample/places/Rooms.h"

namespace sample {
namespace {

using namespace textures;

constexpr int kBayCount = 5;
constexpr Box3 kBox = kGallery.box;
constexpr float kBay = (kBox.max.x - kBox.min.x) / kBayCount;
constexpr float kMiddle = kGallery.GetMiddle().y;

void AddArch(Scenery& gallery, float x)
{
    constexpr float kSpring = 150;
    constexpr float kHalfWidth = (kBox.max.y - kBox.min.y) / 2;

    const Vec4 spring = {x, kMiddle, kSpring};
    const Mesh wall = Spandrel(kHalfWidth, kBox.max.z - kSpring, 32);
    // The inner radius and the width of 44 add up to kHalfWidth, so the arch's outer edge meets
    // the spandrel's. Change both numbers together. Its depth of 42 lets it stand out 5 units on
    // either face of the wall.
    const Mesh arch = Archivolt(kHalfWidth - 44, 44, 42).Tiled(6, 0.5f).Painted(kSandstone);
    gallery.Add(kAshlar, Papered(Turned(wall, {0, 0, 90}).Moved(spring), 128));
    gallery.Add(kFluting, Turned(arch, {0, 0, 90}).Moved(spring));
    for (const float side : {-1, 1}) {
        AddColumn(gallery, {x, kMiddle + side * (kHalfWidth - 26)}, kSpring);
    }
}

void AddBench(Scenery& gallery, const Vec4& foot)
{
    const Mesh leg = Mesh::Box({-6, -12, 0}, {6, 12, 24}).Painted(kSandstone);
    gallery.Add(kPlanks, Papered(Block({-60, -16, 24}, {60, 16, 31}), 64).Moved(foot));
    gallery.Add(kMarble, leg.Moved({-42, 0}).With(leg.Moved({42, 0})).Moved(foot));
}

}  // namespace

CellSpec& AddGallery(CellGroupWriter& abbey)
{
    constexpr Colour kViolet = Rgb(0.6f, 0.4f, 1);

    Scenery gallery(abbey, kGallery,
                    {.floor = {kTiles}, .walls = {kAshlar}, .ceiling = SurfaceStyle{kPlanks}});
    gallery.GetCell().SetFog(Rgb(0.1f, 0.07f, 0.18f), 200, 2400);

    for (int bay = 0; bay < kBayCount; ++bay) {
        const float x = kBox.min.x + (bay + 0.5f) * kBay;
        // Bays 0 and 1 have plain candlelight, bay 2 is about a quarter violet, bay 3 about three
        // quarters and bay 4 wholly violet.
        const Colour light = Lerp(kCandlelight, kViolet, SmoothStep(1, kBayCount - 1, bay));
        AddHangingLantern(gallery, {x, kMiddle, 226}, kBox.max.z, light, 440);
        if (bay > 0) {
            // The first arch stands back from the hall's door.
            AddArch(gallery, x - kBay / 2 + (bay == 1 ? kBay / 4 : 0));
        }
        // With five bays this picks bays 2 and 3.
        if (bay > 1 && bay < kBayCount - 1) {
            AddBanner(gallery, {x, kBox.max.y - 6, 230});
            AddBench(gallery, {x, kBox.min.y + 24});
        }
    }
    AddDoorway(gallery, kGalleryDoor);
    AddDoorway(gallery, kGrottoDoor);
    AddCarpet(gallery, {kBox.min.x + 128, kMiddle}, {kBox.max.x - 128, kMiddle});
    AddUrn(gallery, {kBox.min.x + 50, kBox.max.y - 50});
    AddBanner(gallery, {kBox.max.x - 6, kMiddle, 250}, -90);
    AddCrystals(gallery, {kBox.max.x - 60, kMiddle}, kViolet, 80);
    return gallery.Build();
}

}  // namespace sample
