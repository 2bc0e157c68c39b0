#include "sample/places/HeroCourse.h"

#include "sample/places/Props.h"

namespace sample {
namespace {

using namespace textures;

// The course runs north along the aisle, between the columns and the wall.
constexpr float kWest = -400;
constexpr float kEast = -280;
constexpr float kRampFoot = 350;
constexpr float kLedgeStart = 550;
constexpr float kLedgeEnd = 850;
constexpr float kLedgeHeight = 60;
/// The beam is narrow, so that only scurrying keeps the hero on it.
constexpr float kBeamHalfWidth = 8;
constexpr float kBeamEnd = 1100;
constexpr float kBeamThickness = 8;
/// Beyond a gap, lower than the beam, a chute slides the hero down to the floor.
constexpr float kChuteStart = kBeamEnd + 30;
constexpr float kChuteEnd = 1250;
constexpr float kChuteTop = 28;

/// What the heroes hear underfoot: the names of the disc's surface table.
Keywords Surface(const char* name)
{
    return Keywords().Name("GameSurface", name);
}

}  // namespace

void AddHeroCourse(Scenery& hall, CellGroupWriter& abbey)
{
    const float centre = (kWest + kEast) / 2;

    // A slope of about 11 degrees up to the ledge.
    const Vec4 foot{kWest, kRampFoot, 0};
    const Vec4 across{kEast - kWest, 0, 0};
    const Vec4 up{0, kLedgeStart - kRampFoot, kLedgeHeight};
    hall.AddSolid(kAshlar, Mesh::Grid(foot, across, up, 2, 4).Tiled(2, 3),
                  CollisionShape().AddQuad(foot, foot + across, foot + across + up, foot + up),
                  Surface("Stone"));

    // The ledge, to walk on and to fall from.
    const Vec4 ledgeMin{kWest, kLedgeStart, 0};
    const Vec4 ledgeMax{kEast, kLedgeEnd, kLedgeHeight};
    hall.AddSolid(kPlanks, Block(ledgeMin, ledgeMax).Tiled(2, 4), SolidBox(ledgeMin, ledgeMax),
                  Surface("Wood"));

    // The beam, with the spline that the hero scurries along on its top.
    const Vec4 beamMin{centre - kBeamHalfWidth, kLedgeEnd, kLedgeHeight - kBeamThickness};
    const Vec4 beamMax{centre + kBeamHalfWidth, kBeamEnd, kLedgeHeight};
    hall.AddSolid(kPlanks, Block(beamMin, beamMax).Tiled(1, 6).Painted(kSandstone),
                  CollisionShape().AddFloor(WithZ(beamMin, kLedgeHeight), beamMax),
                  Surface("Wood"));
    abbey.AddSpline(SplineSpec::Through(
        "beam_scurry", {{centre, kLedgeEnd, kLedgeHeight}, {centre, kBeamEnd, kLedgeHeight}}));

    // The chute, which the hero drops onto from the beam's end.
    const Vec4 top{kWest, kChuteStart, kChuteTop};
    const Vec4 down{0, kChuteEnd - kChuteStart, -kChuteTop};
    hall.AddSolid(kMarble, Mesh::Grid(top, across, down, 2, 4).Tiled(2, 3).Painted(kSandstone),
                  CollisionShape().AddQuad(top, top + across, top + across + down, top + down),
                  Surface("Slide"));
}

}  // namespace sample
