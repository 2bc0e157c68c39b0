/*
 * Dresses the garden court and returns its cell. AddCourt makes a Scenery without a ceiling, hands
 * it by reference to the helpers, which append meshes, lights and solid shapes to it, and calls
 * Build last. The sky pieces are placed by bearing and elevation around the court's middle, while
 * the garden is laid out from kPond and kCourtDoor. AddPaths also takes the cell group, since its
 * spline is added there and not to the scenery.
 */
#include "sample/Walkers.h"
#include "sample/places/Props.h"
#include "sample/places/Rooms.h"

namespace sample {
namespace {

using namespace textures;
using Finish = Scenery::Finish;

constexpr Box3 kBox = kCourt.box;
constexpr float kSkyRadius = 1900;
constexpr float kPondRadius = 130;
constexpr float kPavilionRadius = 190;

/// From the middle of the court. The angles are in degrees, and 90 is north.
Vec4 InTheSky(float bearing, float elevation, float distance = kSkyRadius)
{
    // The tilt has to come before the turn. Turning about the upright axis keeps the elevation,
    // but tilting second would go wrong away from the X axis: at bearing 90 the vector would lie
    // along Y, and a rotation about Y would not raise it at all.
    Vec4 way = kAxisX * distance;
    VectorRotateY(way, -DegreesToRadians(elevation));
    VectorRotateZ(way, DegreesToRadians(bearing));
    return kCourt.GetMiddle() + way;
}

/// Something flat that faces up, hung in the sky to face the court.
Mesh HungInTheSky(const Mesh& flat, float bearing, float elevation, float distance)
{
    // At elevation 0 the piece is tipped by 90 degrees and stands upright. At elevation 90 it is
    // tipped by 180 and looks straight down.
    return Turned(flat, {0, -90 - elevation, bearing})
        .Moved(InTheSky(bearing, elevation, distance));
}

void AddSky(Scenery& court)
{
    constexpr int kStarCount = 260;
    constexpr Colour kZenith = Rgb(0.03f, 0.04f, 0.18f);

    // Squaring v crowds the rows towards the horizon, where the colours change fastest: the sixth
    // of the 12 rows is at 22.5 degrees, not 45. Running u backwards reverses the winding compared
    // with the pavilion's dome, so this one is seen from within.
    const Mesh dome =
        Sheet(24, 12, [](float u, float v) { return InTheSky(-360 * u, 90 * v * v); });
    court.Add({}, dome.Changed([&](MeshVertex& vertex) {
        // Dividing by the radius leaves a unit direction, so z is the sine of the elevation and y
        // tells north from south. The afterglow is full on the northern horizon and gone in the
        // far south. Its second step has the higher edge first, so it fades as z climbs from 0.1
        // to 0.5.
        const Vec4 way = (vertex.position - kCourt.GetMiddle()) / kSkyRadius;
        const float afterglow = SmoothStep(-0.6f, 1, way.y) * SmoothStep(0.5f, 0.1f, way.z);
        vertex.colour = Lerp(Lerp(Rgb(0.28f, 0.2f, 0.5f), kZenith, SmoothStep(0.1f, 0.8f, way.z)),
                             Rgb(1, 0.55f, 0.38f), afterglow);
    }),
              Finish::Sky);

    for (int i = 0; i < kStarCount; ++i) {
        // Squaring favours small stars: a scatter value of 0.5 gives a size of 9, not 11.
        const Mesh star = Slab(Lerp(7, 15, Square(Scatter(i, 3))));
        // Picking the sine evenly, rather than the angle, keeps the stars from crowding at the
        // zenith. The lowest sine, 0.36, is about 21 degrees, just over the 20 that the mountains
        // reach when Clouds returns 1.
        const float elevation = RadiansToDegrees(std::asin(Lerp(0.36f, 1, Scatter(i, 2))));
        court.Add(kGlow, HungInTheSky(star, 360 * Scatter(i, 1), elevation, 0.95f * kSkyRadius),
                  Finish::Haze);
    }
    const Mesh moon = Roundel(70).Painted(Rgb(1, 0.97f, 0.85f));
    // The distances set what covers what: the dome is at 1900, the stars at 1805, the moon at
    // 1767, the mountains at 1710 and the halo at 1615. The halo must keep the moon's bearing and
    // elevation to stay centred on it.
    court.Add(kMarble, HungInTheSky(moon, 68, 27, 0.93f * kSkyRadius), Finish::Sky);
    court.AddHalo(InTheSky(68, 27, 0.85f * kSkyRadius), Rgb(0.4f, 0.38f, 0.45f), 240);
}

void AddMountains(Scenery& court)
{
    const Mesh range = Sheet(96, 1, [](float u, float v) {
        // The lower edge lies on the horizon and the upper one is the ridge. As Clouds goes from 0
        // to 1 the ridge climbs from 7 to 20 degrees, which at this distance is about 208 to 585
        // units above the court's middle.
        return InTheSky(-360 * u, v * (7 + 13 * Clouds(u, 0, 14, 1)), 0.9f * kSkyRadius);
    });
    court.Add({}, Graded(range, 200, Rgb(0.36f, 0.22f, 0.42f), 520, Rgb(0.14f, 0.11f, 0.3f)),
              Finish::Sky);
}

/// The north hedge leaves the yard's door free: the door lies in the middle of the wall.
template <class Place>
void AddHedgeBesideDoor(Scenery& court, const Place& place)
{
    constexpr float kGap = kDoorWidth / 2 + 24;
    const Vec4 size = kBox.max - kBox.min;
    for (const float side : {-1, 1}) {
        // For the side at -1 the outer end has the smaller x, so the two are sorted to give Block
        // its lower corner first.
        const float inner = side * kGap, outer = side * size.x / 2;
        const Mesh half = Block({std::min(inner, outer), size.y / 2 - 44, 0},
                                {std::max(inner, outer), size.y / 2, 70});
        court.Add(kLeaves, place(half).Painted(Rgb(0.3f, 0.65f, 0.35f)));
    }
}

void AddCoping(Scenery& court)
{
    const Vec4 size = kBox.max - kBox.min;
    const Mesh coping = Block({-size.x / 2, size.y / 2 - 14, size.z - 8},
                              {size.x / 2, size.y / 2 + 14, size.z + 8});
    const Mesh hedge = Block({-size.x / 2, size.y / 2 - 44, 0}, {size.x / 2, size.y / 2, 70});
    // The pieces are modelled along the north wall and turned to the north, west, south and east
    // in that order. Since the same length and offset serve the four sides, they fit only while
    // the court is as wide as it is deep.
    for (const float degrees : {0, 90, 180, 270}) {
        const auto place = [&](const Mesh& mesh) {
            return Papered(Turned(mesh, {0, 0, degrees}).Moved(kCourt.GetMiddle()), 128);
        };
        court.Add(kMarble, place(coping));
        if (degrees == 0) {
            AddHedgeBesideDoor(court, place);
        } else if (const bool hasDoor = degrees == 180; !hasDoor) {
            court.Add(kLeaves, place(hedge).Painted(Rgb(0.3f, 0.65f, 0.35f)));
        }
    }
}

void AddPavilion(Scenery& court)
{
    constexpr int kColumnCount = 6;
    constexpr float kHeight = 190;
    constexpr float kRadius = kPavilionRadius;

    for (int i = 0; i < kColumnCount; ++i) {
        Vec4 offset = kAxisX * kRadius;
        // The columns stand 60 degrees apart, starting in the east. None stands due south, where
        // the approach comes in: the nearest are at 240 and 300 degrees, with 190 units between
        // their middles for a path 160 wide.
        VectorRotateZ(offset, kTwoPi * i / kColumnCount);
        AddColumn(court, kPond + offset, kHeight);
    }
    const Mesh ring = Lathe({{kRadius - 24, 30},
                             {kRadius - 24, 0},
                             {kRadius + 24, 0},
                             {kRadius + 24, 20},
                             {kRadius + 36, 26},
                             {kRadius + 36, 32},
                             {kRadius, 36}},
                            24);
    const Mesh dome = Sheet(24, 6, [](float u, float v) {
        // The rim starts at height 28, below the ring's top of 36, so no gap shows between them.
        // The eighth power draws out a point at the crown: it adds 0.2 halfway up the sheet but 50
        // at its top.
        const float radius = kRadius * std::cos(kHalfPi * v);
        return Vec4{radius * std::cos(kTwoPi * u), radius * std::sin(kTwoPi * u),
                    28 + 110 * std::sin(kHalfPi * v) + 50 * std::pow(v, 8.0f)};
    });
    const Vec4 top = WithZ(kPond, kHeight);
    court.Add(kMarble, ring.Tiled(12, 0.3f).Moved(top));
    court.Add(kFluting, dome.Tiled(6, 2).Painted(Rgb(0.4f, 0.9f, 0.8f)).Moved(top));
    court.Add(kStarVault, dome.InsideOut().Tiled(6, 2).Moved(top));

    AddBasin(court, kPond, kPondRadius, 20);
    AddCrystals(court, WithZ(kPond, 8), Rgb(0.3f, 0.9f, 1), 130);
}

void AddTree(Scenery& court, const Vec4& foot, const Colour& colour)
{
    constexpr int kBoughCount = 5;
    // The seed comes from the place, so a tree keeps its shape from run to run, and two trees
    // whose x and y have the same sum would get the same one.
    const int seed = FloatToInt(foot.x + foot.y);

    court.Add(kPlanks,
              Lathe({{20, 0}, {11, 24}, {9, 110}, {14, 170}}, 7).Painted(Grey(0.6f)).Moved(foot));
    // The loop runs once more than there are boughs. The extra lump is the crown, which lies on
    // the trunk's axis and so is not moved by the rotation.
    for (int i = 0; i <= kBoughCount; ++i) {
        Vec4 centre =
            i < kBoughCount ? Vec4{62, 0, Lerp(165, 205, Scatter(seed, i))} : kAxisZ * 240;
        VectorRotateZ(centre, kTwoPi * i / kBoughCount + seed);
        court.Add(kLeaves,
                  Lump({62, 62, 48}, seed + i).Tiled(2, 1).Painted(colour).Moved(foot + centre));
    }
    court.AddShade(foot, 130);
}

void AddCypress(Scenery& court, const Vec4& foot, float height)
{
    const Mesh cypress = Sheet(8, 6, [&](float u, float v) {
        // The radius is zero at both ends. The power of 0.6 brings the widest point down to about
        // 0.31 of the height, or 126 units up a tree of 400.
        const float radius = 44 * std::sin(kPi * std::pow(v, 0.6f));
        return Vec4{radius * std::cos(kTwoPi * u), radius * std::sin(kTwoPi * u), height * v};
    });
    court.Add(kLeaves, cypress.Tiled(2, 3).Painted(Rgb(0.25f, 0.55f, 0.38f)).Moved(foot));
}

void AddLampPost(Scenery& court, const Vec4& foot)
{
    court.Add(kMarble,
              Lathe({{12, 0}, {10, 14}, {4, 22}, {3, 96}}, 6).Painted(Grey(0.3f)).Moved(foot));
    AddLantern(court, WithZ(foot, 112), kCandlelight, 380);
}

/// From the door to the pavilion and round it. The group keeps the way round as a spline.
void AddPaths(Scenery& court, CellGroupWriter& garden)
{
    constexpr int kSplinePoints = 12;
    constexpr float kOuterRadius = kPavilionRadius + 130;

    // The approach runs 10 units past the southern tip of the round, because 80 units to the side,
    // at the path's edges, the rim has already curved back by about that much. The round lies 0.3
    // higher, so the overlap does not flicker.
    const float length = kPond.y - kCourtDoor.y - kOuterRadius + 10;
    const Mesh approach =
        Mesh::Grid(kCourtDoor + Vec4{-80, 0, 0.3f}, kAxisX * 160, kAxisY * length, 3, 8);
    court.Add(kCobbles,
              Papered(approach.With(Roundel(kOuterRadius, 6).Moved(WithZ(kPond, 0.6f))), 112));

    std::vector<Vec4> points;
    // This gives 13 points, 30 degrees apart, and the last repeats the first to close the loop.
    // They start in the south at radius 255, midway between the columns and the rim.
    for (int i = 0; i <= kSplinePoints; ++i) {
        Vec4 offset = -kAxisY * (kPavilionRadius + kOuterRadius) / 2;
        VectorRotateZ(offset, kTwoPi * i / kSplinePoints);
        points.push_back(kPond + offset);
    }
    garden.AddSpline(SplineSpec::Through("promenade", points));
}

/// A low hedge on the lawn, which the walkers cannot pass through.
void AddHedgeWall(Scenery& court)
{
    const Box3& box = kHedgeWall;
    const float height = box.max.z;
    const Vec4 corners[] = {{box.min.x, box.min.y, 0, 1},
                            {box.max.x, box.min.y, 0, 1},
                            {box.max.x, box.max.y, 0, 1},
                            {box.min.x, box.max.y, 0, 1}};
    CollisionShape shape;
    // The remainder joins the last corner to the first. The quad below closes the top, using the
    // same order of corners.
    for (size_t i = 0; i < std::size(corners); ++i) {
        shape.AddWall(corners[i], corners[(i + 1) % std::size(corners)], height);
    }
    shape.AddQuad(WithZ(corners[0], height), WithZ(corners[1], height), WithZ(corners[2], height),
                  WithZ(corners[3], height));
    const Mesh hedge = Papered(Block(box.min, box.max), 64).Painted(Rgb(0.28f, 0.6f, 0.32f));
    court.AddSolid(kLeaves, hedge, shape);
    court.AddShade(box.GetCentre(), 150);
}

}  // namespace

CellSpec& AddCourt(CellGroupWriter& garden)
{
    constexpr Colour kBlossom = Rgb(1, 0.62f, 0.78f);

    Scenery court(garden, kCourt,
                  {.floor = {kLeaves, Rgb(0.42f, 0.75f, 0.36f)},
                   .walls = {kAshlar},
                   .ceiling = std::nullopt});
    court.GetCell().SetFog(Rgb(0.22f, 0.16f, 0.38f), 300, 3200);
    // The moon, which is near enough to leave the grotto dark.
    court.AddLight(WithZ(kPond, 800), Rgb(0.9f, 0.9f, 1.3f), 1250);

    AddSky(court);
    AddMountains(court);
    AddCoping(court);
    AddPaths(court, garden);
    AddPavilion(court);
    AddHedgeWall(court);
    // The trees and lamp posts keep clear of the round's radius of 320: the nearest post stands
    // about 351 from the pond.
    for (const float side : {-1, 1}) {
        AddTree(court, kPond + Vec4{side * 400, -230}, kBlossom);
        AddTree(court, kPond + Vec4{side * 430, 250}, Rgb(0.6f, 1, 0.5f));
        AddLampPost(court, kPond + Vec4{side * 130, -360});
        AddLampPost(court, kPond + Vec4{side * 350, 30});
        AddUrn(court, kCourtDoor + Vec4{side * 140, 50});
        for (int i = 0; i < 3; ++i) {
            AddCypress(court, {kPond.x + side * (110 + 200 * i), kBox.max.y - 90}, 400 - 40 * i);
        }
    }
    AddDoorway(court, kCourtDoor);
    AddDoorway(court, kYardDoor);
    return court.Build();
}

}  // namespace sample
