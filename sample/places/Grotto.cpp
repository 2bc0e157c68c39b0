/*
 * Builds the grotto between the gallery and the court. AddGrotto hides the box's walls behind
 * boulders, hangs stalactites, puts the solid pillar between the doors and sets out the crystals
 * of kClusters. The shapes are scattered by position or index, so moving a piece may also change
 * its form.
 */
#include "sample/places/Props.h"
#include "sample/places/Rooms.h"

namespace sample {
namespace {

using namespace textures;

constexpr Box3 kBox = kGrotto.box;
constexpr Colour kStone = Rgb(0.8f, 0.8f, 0.95f);

constexpr struct {
    Vec4 foot;
    Colour colour;
    float height;
} kClusters[] = {
    {{860, 2050}, Rgb(0.75f, 0.35f, 1), 150}, {{1060, 1880}, Rgb(0.2f, 0.85f, 1), 84},
    {{740, 1790}, Rgb(0.25f, 0.5f, 1), 70},   {{1560, 1780}, Rgb(1, 0.35f, 0.7f), 130},
    {{1290, 1830}, Rgb(0.25f, 1, 0.7f), 64},  {{1560, 2060}, Rgb(0.25f, 0.6f, 1), 76},
};

void AddBoulder(Scenery& grotto, const Vec4& centre, const Vec4& radii)
{
    // The height is part of the seed, so the boulders on the floor and at the ceiling above the
    // same spot differ.
    const Mesh boulder = Lump(radii, FloatToInt(centre.x + centre.y + centre.z), 9);
    grotto.Add(kRock, Papered(Faceted(boulder).Moved(centre), 160).Painted(kStone));
}

bool IsInDoorway(const Vec4& foot)
{
    constexpr float kClearance = 170;
    return std::min(Distance(foot, kGrottoDoor), Distance(foot, kCourtDoor)) < kClearance;
}

/// Hides a wall behind two rows of boulders.
void LineWithBoulders(Scenery& grotto, const Vec4& from, const Vec4& to)
{
    constexpr float kSpacing = 128;
    // A line shorter than the spacing gives a count of zero, and the loop with its division is
    // skipped. The far end gets no boulder, since the next wall starts there and would double it.
    const int count = FloatToInt(Distance(from, to) / kSpacing);
    for (int i = 0; i < count; ++i) {
        const Vec4 foot = Lerp(from, to, float(i) / count);
        const float girth = Lerp(64, 92, Scatter(FloatToInt(foot.x), FloatToInt(foot.y)));
        // Only the lower row breaks off at a door. The upper one runs on above it.
        if (!IsInDoorway(foot)) {
            AddBoulder(grotto, WithZ(foot, 60), {girth, girth, 2 * girth});
        }
        AddBoulder(grotto, WithZ(foot, kBox.max.z), {1.5f * girth, 1.5f * girth, 1.2f * girth});
    }
}

void AddStalactites(Scenery& grotto)
{
    constexpr int kCount = 40;
    for (int i = 0; i < kCount; ++i) {
        const float length = Lerp(50, 140, Scatter(i, 3));
        // The margins keep the roots in the middle 80 percent of x and 60 percent of y, away from
        // the boulders along the walls.
        const Vec4 root = {Lerp(kBox.min.x, kBox.max.x, Lerp(0.1f, 0.9f, Scatter(i, 1))),
                           Lerp(kBox.min.y, kBox.max.y, Lerp(0.2f, 0.8f, Scatter(i, 2))),
                           kBox.max.z};
        const Mesh cone = Lathe({{0, -length}, {length / 9, -length / 3}, {length / 4, 0}}, 6);
        grotto.Add(kRock, cone.Painted(kStone).Moved(root));
    }
}

/// It stands between the two doors, so that the abbey cannot be seen from the court.
void AddGreatPillar(Scenery& grotto)
{
    const Mesh pillar = Sheet(12, 8, [](float u, float v) {
        // Fraction brings u = 1 back to angle 0, so that the sheet's two edges meet exactly and
        // leave no crack.
        const float angle = kTwoPi * Fraction(u);
        // The waist is at 0.45 of the height, with a radius near 62. The foot spreads to about
        // 107, give or take the 8 of the ripple, which is why kFoot is 112. The ripple's factor of
        // 5 must stay whole for the seam to close.
        const float radius = 62 + 220 * Square(v - 0.45f) + 8 * std::sin(5 * angle + 7 * v);
        return Vec4{radius * std::cos(angle), radius * std::sin(angle), v * kBox.max.z};
    });
    const Vec4 foot = (kGrottoDoor + kCourtDoor) / 2;
    // Solid as far as its foot spreads, so that neither the hero nor the camera goes into the rock.
    constexpr int kSides = 8;
    constexpr float kFoot = 112;
    CollisionShape shape;
    for (int side = 0; side < kSides; ++side) {
        const auto corner = [&](int i) {
            const float angle = kTwoPi * i / kSides;
            return foot + Vec4{kFoot * std::cos(angle), kFoot * std::sin(angle), 0, 1};
        };
        // The solid shape is a straight prism up to the ceiling, so it does not follow the
        // narrowing waist.
        shape.AddWall(corner(side), corner(side + 1), kBox.max.z);
    }
    grotto.AddSolid(kRock, pillar.Tiled(3, 2).Painted(kStone).Moved(foot), shape);
    grotto.AddShade(foot, 190);
}

}  // namespace

CellSpec& AddGrotto(CellGroupWriter& garden)
{
    const SurfaceStyle rock = {kRock, kStone};
    Scenery grotto(garden, kGrotto, {.floor = {kCobbles}, .walls = rock, .ceiling = rock});
    grotto.GetCell().SetFog(Rgb(0.08f, 0.1f, 0.26f), 100, 1800);

    const Vec4 corners[] = {{kBox.min.x, kBox.min.y},
                            {kBox.max.x, kBox.min.y},
                            {kBox.max.x, kBox.max.y},
                            {kBox.min.x, kBox.max.y}};
    for (size_t i = 0; i < std::size(corners); ++i) {
        LineWithBoulders(grotto, corners[i], corners[(i + 1) % std::size(corners)]);
    }
    AddStalactites(grotto);
    AddGreatPillar(grotto);
    for (const auto& [foot, colour, height] : kClusters) {
        AddCrystals(grotto, foot, colour, height);
    }
    AddDoorway(grotto, kGrottoDoor);
    AddDoorway(grotto, kCourtDoor);
    return grotto.Build();
}

}  // namespace sample
