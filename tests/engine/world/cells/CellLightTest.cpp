/*
 * Checks how bright a cell's light is at given points, for omni, spot and directed lights made
 * from edit records. No cells or manager are involved: CreateLight turns a record into a light,
 * which is then asked directly.
 */
#include "world/cells/CellLight.h"

#include "tests/support/core/MathMatchers.h"
#include "tests/support/world/CellSpec.h"

namespace qelScene {
namespace {

using namespace support;

/// -1 for no light at all.
float RedAt(const CellLight& light, const Vec4& point)
{
    Illumination out;
    return light.Illuminate(point, out) ? out.colour.x : -1;
}

TEST(CellLight, FadesInAndOutWithDistance)
{
    EditLight record = MakeOmniLight({0, 0, 5}, ColorWhite, 20);
    record.intensity = 2;
    record.innerRangeOn = true;
    record.innerRange = 2;
    record.innerFadeEnd = 4;
    const RefPtr<CellLight> light = CreateLight(record);

    // Nothing up to 2, then a rise to the full 2 at 4, so 3 gives half of it. From 10 the light
    // fades to nothing at 20, so 15 gives half again.
    const struct {
        float distance, red;
    } cases[] = {{1, -1}, {3, 1}, {4, 2}, {10, 2}, {15, 1}, {20, -1}};
    for (const auto& [distance, red] : cases) {
        EXPECT_FLOAT_EQ(RedAt(*light, {distance, 0, 5}), red) << distance;
    }

    Vec4 direction, colour;
    // (20 - 17.5) / 10 of the intensity 2 is 0.5. The direction points from the light to the
    // place.
    EXPECT_FLOAT_EQ(light->Shade({0, 17.5f, 5}, direction, colour), 0.5f);
    EXPECT_TRUE(Near(direction, kAxisY));
    EXPECT_EQ(light->Shade({0, 25, 5}, direction, colour), CellLight::kUnlit);
}

TEST(CellLight, ASpotLightsItsConeAndReachesNoFurther)
{
    const RefPtr<CellLight> light = CreateLight(MakeSpotLight({}, kAxisX, ColorWhite, 100, 60));
    // Full light within 30 degrees of the axis, none beyond 60, and between them a blend by
    // cosine: at 45 degrees about 0.57.
    const float halfWay = (std::cos(kPi / 4) - 0.5f) / (std::cos(kPi / 6) - 0.5f);
    EXPECT_FLOAT_EQ(RedAt(*light, {10, 1, 0}), 1);
    EXPECT_NEAR(RedAt(*light, {10, 0, 10}), halfWay, 1e-4f);
    EXPECT_EQ(RedAt(*light, {1, 10, 0}), -1);

    Box3 box{g_vecOne * -500, g_vecOne * 500};
    ASSERT_TRUE(light->ClipBox(box));
    // The cone reaches 100 ahead and 100 sin 60 = 86.6 to the sides.
    EXPECT_TRUE(Near(box.min, {0, -86.6f, -86.6f}, 0.1f));
    EXPECT_TRUE(Near(box.max, {100, 86.6f, 86.6f}, 0.1f));
    Box3 behind{{-9, -9, -9}, {-1, 9, 9}};
    EXPECT_FALSE(light->ClipBox(behind));
}

TEST(CellLight, ADirectedLightIsTheSameEverywhere)
{
    Illumination out;
    ASSERT_TRUE(CreateLight(MakeDirectedLight({0, 3, -4}, ColorRed))->Illuminate({1e6f}, out));
    // The direction is scaled to length 1, by 5 here, and the distance is a constant wherever the
    // point lies.
    EXPECT_TRUE(Near(out.direction, {0, 0.6f, -0.8f}));
    EXPECT_EQ(out.distance, DirectedLight::kDistance);
}

}  // namespace
}  // namespace qelScene
