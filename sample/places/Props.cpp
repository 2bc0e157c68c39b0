/*
 * Builds the props that furnish the rooms, and the box-shaped collision that solid blocks use.
 * Each prop is modelled about its own origin, painted or tiled, moved to its place and handed to
 * the room one material at a time, with shade, halo or light added where it needs them. The props
 * themselves pass no collision shape. Shapes that vary take their seed from their position, so the
 * same place gives the same shape on every run.
 */
#include "sample/places/Props.h"

namespace sample {
namespace {

using namespace textures;
using Finish = Scenery::Finish;

constexpr Colour kIron = Rgb(0.22f, 0.18f, 0.16f);
constexpr Colour kBrass = Rgb(1, 0.75f, 0.3f);

/// Brightest at its tip, and on the faces that look one way.
Mesh MakeCrystal(const Colour& colour, float height)
{
    // The crystal is widest at 0.72 of its height and stands on z 0, which the colouring relies
    // on: the rise runs from 0 at the foot to 1 at the tip, taking the shade from 0.35 to 1.15 of
    // the colour and the tip 60% of the way to white.
    const float radius = height / 7;
    const Mesh shape = Lathe({{0.7f * radius, 0}, {radius, 0.72f * height}, {0, height}}, 6);
    return Faceted(shape).Changed([&](MeshVertex& vertex) {
        // The glint is fixed in the colours before the crystal is turned, so in a cluster the
        // bright side turns with each crystal.
        const float glint = 0.75f + 0.25f * Dot(vertex.normal, {0.8f, -0.6f, 0.7f});
        const float rise = vertex.position.z / height;
        vertex.colour =
            Shaded(Lerp(Shaded(colour, 0.35f + 0.8f * rise), Grey(1), 0.6f * rise * rise), glint);
    });
}

}  // namespace

void AddColumn(Scenery& room, const Vec4& foot, float height)
{
    // The parts meet at shared radii: the shaft leaves the base at 20 and narrows to 17 at the
    // neck, where the capital begins, and the capital widens to 27 under the top slab. The height
    // must be well over 54, or the neck would sink to the shaft's foot at 24.
    const float neck = height - 30;
    const Mesh shaft = Sheet(12, 3, [&](float u, float v) {
        const float radius = 20 - 3 * v * v;
        return Vec4{radius * std::cos(kTwoPi * u), radius * std::sin(kTwoPi * u),
                    Lerp(24, neck, v)};
    });
    const Mesh stonework = Mesh::Box({-28, -28, 0}, {28, 28, 12})
                               .With(Lathe({{26, 12}, {26, 18}, {20, 24}}))
                               .With(Mesh::Box({-27, -27, height - 10}, {27, 27, height}));
    const Mesh capital = Lathe({{17, neck}, {20, neck + 3}, {18, neck + 7}, {27, height - 10}});

    room.Add(kFluting, shaft.Tiled(4, 1).Moved(foot));
    room.Add(kMarble, stonework.Painted(kSandstone).Moved(foot));
    room.Add({}, capital.Painted(kBrass).Moved(foot));
    room.AddShade(foot, 62);
}

void AddDoorway(Scenery& room, const Vec4& threshold)
{
    constexpr float kRadius = kDoorWidth / 2 - 4;
    constexpr float kSpring = kDoorHeight - kDoorWidth / 2;
    constexpr float kFrame = 22;
    constexpr float kDepth = 40;

    // The spring height, 144, replaces the threshold's z, while the jambs below are moved by it.
    // Arch and jambs therefore meet only for a threshold on z 0.
    const Vec4 spring = WithZ(threshold, kSpring);
    const Mesh infill = Spandrel(kRadius + kFrame / 2, kRadius + kFrame, kDepth / 4);
    room.Add(kAshlar, Papered(infill.Moved(spring), 128));
    room.Add(kFluting, Archivolt(kRadius, kFrame, kDepth).Tiled(4, 0.25f).Moved(spring));
    for (const float side : {-1, 1}) {
        // Each jamb is centred 87 from the middle, so it spans 76 to 98, the same as the arch that
        // it carries.
        const Vec4 foot = threshold + kAxisX * (side * (kRadius + kFrame / 2));
        const Vec4 half = {kFrame / 2, kDepth / 2}, ledge = half + Vec4{4, 4};
        const Mesh jamb = Block(-half, WithZ(half, kSpring))
                              .With(Block(-ledge, WithZ(ledge, 16)))
                              .With(Block(WithZ(-ledge, kSpring - 8), WithZ(ledge, kSpring + 2)));
        room.Add(kMarble, Papered(jamb.Moved(foot), 96).Painted(kSandstone));
    }
}

void AddLantern(Scenery& room, const Vec4& flame, const Colour& colour, float range)
{
    // The cage is a base below the glass and a roof above it. All three have six sides, so that
    // their corners line up.
    const Mesh cage = Lathe({{0, -18}, {8, -12}, {0, -12}}, 6)
                          .With(Lathe({{0, 10}, {14, 10}, {4, 18}, {0, 24}}, 6));
    const Mesh glass = Lathe({{7, -12}, {9, 0}, {11, 10}}, 6);
    room.Add({}, cage.Painted(kIron).Moved(flame));
    room.Add({}, Graded(glass, -12, colour, 4, Lerp(colour, Grey(1), 0.75f)).Moved(flame),
             Finish::Luminous);
    room.AddHalo(flame, Shaded(colour, 0.8f), 64);
    room.AddLight(flame, colour, range);
}

void AddHangingLantern(Scenery& room, const Vec4& flame, float hookHeight, const Colour& colour,
                       float range)
{
    // The hook's height is measured in the room, the chain's from the flame: a hook at 300 over a
    // flame at 200 gives a chain from 20 to 100. Its lower end is hidden in the roof, which
    // reaches 24.
    const Mesh chain = Lathe({{1.5f, 20}, {1.5f, hookHeight - flame.z}}, 4);
    room.Add({}, chain.Painted(kIron).Moved(flame));
    AddLantern(room, flame, colour, range);
}

void AddBanner(Scenery& room, const Vec4& top, float degrees)
{
    constexpr float kWidth = 64;
    // The ripple fades to nothing at v 1, where the cloth meets the rod, and is strongest at the
    // hem, 128 below.
    const Mesh cloth = Sheet(6, 2, [](float u, float v) {
        return Vec4{kWidth * (u - 0.5f), 3 * (1 - v) * std::sin(9 * u), 2 * kWidth * (v - 1)};
    });
    const Mesh rod = Mesh::Box({-0.6f * kWidth, -2, -1}, {0.6f * kWidth, 2, 3}).Painted(kBrass);
    room.Add(kBanner, Turned(cloth, {0, 0, degrees}).Moved(top), Finish::CutOut);
    room.Add({}, Turned(rod, {0, 0, degrees}).Moved(top));
}

void AddUrn(Scenery& room, const Vec4& foot)
{
    const Mesh urn = Lathe({{13, 0}, {9, 6}, {19, 20}, {20, 30}, {16, 36}, {20, 40}, {0, 38}}, 10);
    // The sum of the coordinates is the seed, so urns at (10, 20) and (20, 10) get the same crown.
    const Mesh crown = Lump({26, 26, 26}, FloatToInt(foot.x + foot.y)).Tiled(2, 1);
    room.Add(kMarble, urn.Painted(Rgb(0.9f, 0.48f, 0.3f)).Moved(foot));
    room.Add(kPlanks, Lathe({{3, 38}, {2, 66}}, 5).Moved(foot));
    room.Add(kLeaves, crown.Painted(Rgb(0.4f, 0.85f, 0.35f)).Moved(WithZ(foot, 86)));
    room.AddShade(foot, 40);
}

void AddCarpet(Scenery& room, const Vec4& from, const Vec4& to)
{
    constexpr float kWidth = 128;
    // The two ends must differ in plan, or there is no direction to take the width from.
    const Vec4 across = Normalize(Cross(to - from, kAxisZ)) * kWidth;
    // Whole repeats keep the pattern uncut at the ends: a length of 600 is 4.69 widths, so 5
    // repeats of 120 each. A length under 64 would round to none.
    const int repeats = FloatToInt(std::round(Distance(from, to) / kWidth));
    room.Add(kCarpet, Mesh::Grid(WithZ(from - across / 2, 0.5f), across, to - from, 2, 2 * repeats)
                          .Tiled(1, repeats));
}

void AddBasin(Scenery& room, const Vec4& middle, float radius, float height)
{
    constexpr int kSegments = 24;
    const Mesh rim = Lathe({{radius + 16, 0},
                            {radius + 10, 0.25f * height},
                            {radius + 10, height - 6},
                            {radius + 15, height - 4},
                            {radius + 15, height},
                            {radius, height},
                            {radius, 0}},
                           kSegments);
    room.Add(kMarble, rim.Tiled(8, 0.25f).Painted(kSandstone).Moved(middle));
    // The water fills the rim's inner radius and lies 7 below its lip. Its height is set outright,
    // so the basin must stand on z 0.
    room.AddFlowing(kWater, Papered(Roundel(radius), 96).Moved(WithZ(middle, height - 7)),
                    Finish::Luminous, 0.06f);
    room.AddShade(middle, 1.7f * radius);
}

void AddCrystals(Scenery& room, const Vec4& foot, const Colour& colour, float height)
{
    constexpr int kSideCrystals = 6;
    const int seed = FloatToInt(foot.x + foot.y);

    Mesh cluster = Turned(MakeCrystal(colour, height), {0, 6, 360 * Scatter(seed)});
    for (int i = 0; i < kSideCrystals; ++i) {
        // One value sets both size and tilt: at 0 a side crystal has 0.75 of the height and leans
        // 18 degrees, at 1 it has 0.35 and leans 50.
        const float lean = Scatter(seed, i + 1);
        const Mesh crystal = MakeCrystal(colour, height * Lerp(0.75f, 0.35f, lean));
        // The shift comes before the turn, so that the turn carries each crystal round to its own
        // side, 60 degrees from the next.
        cluster = cluster.With(Turned(crystal.Moved({height / 10, 0, 0}),
                                      {0, Lerp(18, 50, lean), 360.0f * i / kSideCrystals}));
    }
    room.Add({}, cluster.Moved(foot), Finish::Luminous);
    room.AddHalo(WithZ(foot, foot.z + 0.6f * height), Shaded(colour, 0.5f), height);
    room.AddLight(WithZ(foot, foot.z + height), colour, 200 + 2.5f * height);
}

/// A box standing on its foot, solid on its top and its four sides, which face outwards.
CollisionShape SolidBox(const Vec4& min, const Vec4& max)
{
    const float height = max.z - min.z;
    // The corners run anticlockwise seen from above, from the south-west. The walls take their
    // facing from this order, so reversing it would turn them inwards. Each coordinate of min must
    // be below that of max.
    const Vec4 a{min.x, min.y, min.z};
    const Vec4 b{max.x, min.y, min.z};
    const Vec4 c{max.x, max.y, min.z};
    const Vec4 d{min.x, max.y, min.z};
    return CollisionShape()
        .AddFloor(WithZ(min, max.z), max)
        .AddWall(a, b, height)
        .AddWall(b, c, height)
        .AddWall(c, d, height)
        .AddWall(d, a, height);
}

}  // namespace sample
