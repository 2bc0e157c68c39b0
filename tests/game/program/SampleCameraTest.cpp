#include "tests/support/game/SampleVisit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace support {
namespace {

/// Up the hall, along the gallery, through the grotto round the south of its pillar and into the
/// court, north-east past the east end of the hedge on the lawn, then west along its north side, to
/// stop some 30 north of it with the chase camera still behind it, in the south. The disc runs at
/// ten frames a second.
constexpr const char* kBehindTheHedge = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 lx=0.46 ly=-0.89
245 lx=-1
250
)";
constexpr int kAtRest = 262;

/// The hero's coat: a lit or shaded orange.
bool IsCoat(Rgba pixel)
{
    return pixel.red > 100 && pixel.green > 0.35f * pixel.red && pixel.green < 0.6f * pixel.red &&
           pixel.blue < 0.25f * pixel.red;
}

/// The same in the grotto's dim light as well.
bool IsCoatInAnyLight(Rgba pixel)
{
    return pixel.red > 30 && pixel.green > 0.35f * pixel.red && pixel.green < 0.65f * pixel.red &&
           pixel.blue < 0.3f * pixel.red;
}

/// The coat, as `isCoat` sees it, within the rows `y0` to `y1` and the columns `x0` to `x1` (ends
/// excluded).
int CountCoat(const Image& picture, int x0, int x1, int y0, int y1,
              bool (*isCoat)(Rgba pixel) = IsCoat)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += isCoat(picture.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

/// In the middle half of the picture's width, where the camera frames the hero.
int CountCoatInTheMiddle(const Image& picture)
{
    const int width = picture.GetWidth();
    return CountCoat(picture, width / 4, 3 * width / 4, 0, picture.GetHeight());
}

class SampleCameraTest : public SampleVisit {};

TEST_F(SampleCameraTest, TheChaseCameraComesToRestInSightOfTheHeroAndNotBehindTheHedge)
{
    const Visit visit = Run(kAtRest, "card", kBehindTheHedge);
    ASSERT_EQ(visit.result.status, 0);
    const Image picture = DecodePicture(visit.picture);
    // The hero whole, some 260 away, is a few hundred pixels of coat; from beyond a hedge that
    // hides it the camera would see at most a few specks of orange from the butterflies and the
    // lamps.
    EXPECT_GT(CountCoatInTheMiddle(picture), 200);
    // A camera pulled in close behind the hero's back fills the bottom of the picture with his
    // coat.
    const int height = picture.GetHeight();
    EXPECT_LT(CountCoat(picture, 0, picture.GetWidth(), 3 * height / 4, height), 1000);
}

TEST_F(SampleCameraTest, TheRightSticksUpAndDownTiltTheViewAboveTheFloorWithTheHeroInSight)
{
    // In the hall, once the hero has the pad: the stick held up or down for two seconds, which
    // takes the camera as far as it goes either way.
    constexpr int kAfterward = 175;
    const std::string untouched = Run(kAfterward, "card", "0\n").picture;
    std::vector<std::string> pictures;
    for (const char* stick : {"ry=-1", "ry=1"}) {
        const std::string pad = std::string("0\n140 ") + stick + "\n160\n";
        const Visit visit = Run(kAfterward, "card", pad);
        const Image picture = DecodePicture(visit.picture);
        // The carpet is seen from above, and the hero on it.
        EXPECT_GT(MeasureCarpet(picture), 0.05) << stick;
        EXPECT_GT(CountCoatInTheMiddle(picture), 2000) << stick;
        EXPECT_FALSE(visit.picture == untouched) << stick;
        pictures.push_back(visit.picture);
    }
    EXPECT_FALSE(pictures[0] == pictures[1]);
}

/// The coat in the yard's torchlight, which reddens it; the brazier's embers have more blue.
bool IsTorchlitCoat(Rgba pixel)
{
    return pixel.red > 90 && pixel.green > 0.2f * pixel.red && pixel.green < 0.45f * pixel.red &&
           pixel.blue < 0.12f * pixel.red;
}

TEST_F(SampleCameraTest, TheChaseCameraKeepsTheHeroInSightAmongTheFoesInTheYardsCorner)
{
    // While the imps crowd round it and after, the hero stands in the middle of the picture; a
    // camera stopped by a foe between it and the hero is pulled in behind its head, which fills
    // the bottom of the picture.
    recordSound = false;
    for (const int frame : {640, 700, 760, 820, 900}) {
        const Visit visit = Run(frame, "card", WhipIntoTheYardsNorthEastCorner(frame));
        ASSERT_EQ(visit.result.status, 0) << frame;
        const Image picture = DecodePicture(visit.picture);
        const int width = picture.GetWidth();
        const int height = picture.GetHeight();
        EXPECT_GT(CountCoat(picture, width / 4, 3 * width / 4, 0, 3 * height / 4, IsTorchlitCoat),
                  200)
            << frame;
        EXPECT_LT(CountCoat(picture, 0, width, 3 * height / 4, height, IsTorchlitCoat), 1000)
            << frame;
    }
}

/// From the menu at the disc's own rate, as a player meets it: a new game, up the hall, east along
/// the gallery, north-east through the grotto round the south of its great pillar, and north into
/// the court. The camera behind the hero turns two corners on the way, where the hero walks on past
/// a door with the camera still beyond it.
constexpr const char* kRoundTheCorners = R"(0
100 cross
112
520 ly=-1
730 lx=1
868 ly=-1
898 lx=1 ly=-0.5
952 lx=0.55 ly=-1
1006 ly=-1
1234
)";

class SampleRouteTest : public SampleVisit {
protected:
    SampleRouteTest() : SampleVisit(Start::AtTheFrontEnd, kPlayerRate) { recordSound = false; }
};

TEST_F(SampleRouteTest, TheChaseCameraKeepsTheHeroInSightRoundTheCornersOfTheRoute)
{
    // From the hall into the gallery, from the gallery into the grotto, along its south wall, past
    // the pillar and across the court. A camera inside a wall or beyond it shows the wall's inside
    // or nothing, and no orange at all; one pulled in against a wall and looking over the hero's
    // head shows its top at the bottom edge.
    constexpr int kMinimumCoat = 300;
    for (const int frame : {760, 775, 790, 805, 815, 925, 932, 940, 950, 966, 1100, 1200}) {
        const Visit visit = Run(frame, "card", kRoundTheCorners);
        ASSERT_EQ(visit.result.status, 0) << frame;
        EXPECT_GT(std::ranges::count_if(DecodePicture(visit.picture).GetPixels(), IsCoatInAnyLight),
                  kMinimumCoat)
            << frame;
    }
}

TEST_F(SampleRouteTest, TheFirstFramesOfPlayShowTheHeroWhole)
{
    // As the hero takes the pad at the hall's entrance, the camera behind it shows its coat whole:
    // a camera handed over from the height of its eyes sees only its head, and the coat below the
    // picture's bottom fifth or beyond its edge.
    constexpr int kMinimumCoat = 1000;
    constexpr double kMostBelowTheBottomFifth = 0.25;
    for (const int frame : {448, 451, 454}) {
        const Image picture = DecodePicture(Run(frame, "card", kRoundTheCorners).picture);
        const int width = picture.GetWidth();
        const int height = picture.GetHeight();
        int coat = 0;
        int low = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = width / 4; x < 3 * width / 4; ++x) {
                if (IsCoat(picture.At(x, y))) {
                    ++coat;
                    low += 5 * y >= 4 * height ? 1 : 0;
                }
            }
        }
        EXPECT_GT(coat, kMinimumCoat) << frame;
        EXPECT_LT(low, kMostBelowTheBottomFifth * coat) << frame;
    }
}

}  // namespace
}  // namespace support
