/*
 * Loads effect types from keyword settings and checks both directions of the unit conversion. The
 * first test writes degrees, per cent and byte colours, reads the radians, fractions and unit
 * channels that the modules hold, then exports the attributes and expects the written numbers
 * again. The second switches modules on with no further settings and checks the defaults they end
 * up with.
 */
#include "game/effects/particle/CollisionModules.h"
#include "game/effects/particle/ModelModules.h"
#include "game/effects/particle/MotionModules.h"
#include "game/effects/particle/SpawnModules.h"
#include "game/effects/particle/SpriteModules.h"
#include "tests/game/effects/particle/ParticleTest.h"

namespace game {
namespace {

using namespace particlelevel;

template <class Module>
Array<EffectAttribute> Exported(const EffectType& type)
{
    // The array is filled in the module's own export order, and the tests pick attributes by
    // index. Reordering an export therefore breaks them even when the values are right.
    Array<EffectAttribute> attributes;
    GetModule<Module>(type).ExportAttributes(attributes);
    return attributes;
}

TEST_F(ParticleTest, SettingsInDegreesPerCentAndBytesComeBackAsTheyWereWritten)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.Angle", true)
                                  .Floats("particle.Angle.TAngle", {-30, 45})
                                  .Bool("particle.Orbit", true)
                                  .Floats("particle.Orbit.TOrbitSpeed", {90, 180})
                                  .Bool("particle.LineDraw", true)
                                  .Floats("particle.LineDraw.TLineColor", {255, 128, 0, 51})
                                  .Bool("particle.DeathSpawn", true)
                                  .Float("particle.DeathSpawn.TDeathSpawnProb", 50);
    const EffectType& type = *Load("units", settings);

    EXPECT_FLOAT_EQ(GetModule<Angle>(type).angle[1], DegreesToRadians(45));
    EXPECT_NEAR(GetModule<LineDraw>(type).colour.y, 128.0f / 255, 1e-6f);
    EXPECT_FLOAT_EQ(GetModule<DeathSpawn>(type).probability, 0.5f);

    // Angle's range is its first attribute but Orbit's is its second, so each case carries its
    // index.
    const struct {
        Array<EffectAttribute> attributes;
        uint32_t index;
        Range expected;
    } ranges[] = {{Exported<Angle>(type), 0, {-30, 45}}, {Exported<Orbit>(type), 1, {90, 180}}};
    for (const auto& [attributes, index, expected] : ranges) {
        EXPECT_EQ(attributes[index].GetType(), EffectAttribute::Type::Float2);
        // The values went to radians and back, which rounds, so they are compared within a
        // tolerance.
        EXPECT_NEAR(attributes[index].Get<Range>()[0], expected[0], 1e-3f);
        EXPECT_NEAR(attributes[index].Get<Range>()[1], expected[1], 1e-3f);
    }
    // Alpha 51 must come back as 51, not as the 0.2 of a unit channel.
    const Float4 colour = Exported<LineDraw>(type)[0].Get<Float4>();
    EXPECT_NEAR(colour[1], 128, 1e-3f);
    EXPECT_NEAR(colour[3], 51, 1e-3f);
    EXPECT_NEAR(Exported<DeathSpawn>(type)[2].Get<float>(), 50, 1e-4f);
}

TEST_F(ParticleTest, MissingSettingsTakeTheirDeclaredDefaults)
{
    const EffectType& type = *Load("defaults", Keywords()
                                                   .Bool("particle.Orbit", true)
                                                   .Bool("particle.SpriteDraw", true)
                                                   .Bool("particle.TerrainCollide", true)
                                                   .Bool("particle.SpriteTrail", true));
    // A degree a second, not a radian.
    EXPECT_FLOAT_EQ(GetModule<Orbit>(type).speed[0], DegreesToRadians(1));
    EXPECT_EQ(GetModule<SpriteDraw>(type).scale, (Range{15, 15}));
    // Held as 100, unlike DeathSpawn's probability, which becomes a fraction of 1.
    EXPECT_FLOAT_EQ(GetModule<TerrainCollide>(type).chance, 100);
    EXPECT_EQ(GetModule<SpriteTrail>(type).count, 5);
    EXPECT_FLOAT_EQ(GetModule<SpriteTrail>(type).colourFactor.w, 0.7f);
}

}  // namespace
}  // namespace game
