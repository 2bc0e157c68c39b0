/*
 * Checks the modules that change how a particle looks: colour, scale, spin, trail, orientation and
 * angle fade, for sprites and for models. A test describes a type with keywords, starts an
 * emitter, spawns a particle by hand and simulates a chosen time. It then reads the data that the
 * draw module or the changing module keeps for that particle. Simulate takes the length of a step,
 * not an age, so successive calls add up. The particle has to be alive when its data is read,
 * which is why most lives are longer than the time simulated.
 */
#include "game/effects/particle/MotionModules.h"
#include "game/effects/particle/SpriteModules.h"
#include "tests/game/effects/particle/ParticleTest.h"

namespace game {
namespace {

using namespace particlelevel;

constexpr float kTolerance = 1e-4f;

/// Sprites of size 1, without a life of their own.
Keywords Sprites()
{
    return Keywords()
        .Bool("particle.SpriteDraw", true)
        .Floats("particle.SpriteDraw.TSpriteScale", {1, 1});
}

// Start and end of the range are equal, which leaves nothing to chance in the life that a particle
// gets.
Keywords Sprites(float life)
{
    return Sprites()
        .Bool("particle.Lifetime", true)
        .Floats("particle.Lifetime.TLifetime", {life, life});
}

// Adds to the particle fixture the common case of these tests: an emitter with a single particle,
// whose first particle is therefore the one under test.
class AppearanceTest : public ParticleTest {
protected:
    /// Starts one particle at the origin, at rest.
    GameEffectEmitter& Born(const std::string& name, const Keywords& settings)
    {
        GameEffectEmitter& emitter = Start(Load(name, settings));
        Spawn(emitter, At(0, 0, 0));
        return emitter;
    }

    // Needs a type with SpriteDraw and a living particle. The data is looked up anew in each call,
    // so it shows the state after the latest step.
    SpriteData& Sprite(GameEffectEmitter& emitter)
    {
        return DataOf<SpriteDraw>(emitter, First(emitter));
    }
};

// Compares each of the four components on its own, alpha included. A component that is not a
// number fails, since every comparison with it is false.
MATCHER_P(IsColour, expected, "")
{
    return std::abs(arg.x - expected.x) < 1e-4f && std::abs(arg.y - expected.y) < 1e-4f &&
           std::abs(arg.z - expected.z) < 1e-4f && std::abs(arg.w - expected.w) < 1e-4f;
}

// Takes the keywords by value, so the caller's set stays as it was. No time is set for the change,
// so it runs over the particle's life: red to blue, with alpha falling from 1 to 0.
Keywords Fading(Keywords sprites)
{
    return sprites.Floats("particle.SpriteDraw.TSpriteColor", {1, 0, 0, 1})
        .Bool("particle.SpriteColorChange", true)
        .Floats("particle.SpriteColorChange.TSpriteEndColor", {0, 0, 1, 0});
}

TEST_F(AppearanceTest, ASpriteFadesOverItsLifeByDefault)
{
    GameEffectEmitter& emitter = Born("smoke", Fading(Sprites(2)));
    // With a life of 2 s, age 0.5 is a quarter of the way: red 1 - 0.25 = 0.75, blue 0.25, alpha
    // 0.75. The last age, 1.9, is 0.95 of the way and just short of the particle's end.
    const struct {
        float until;
        Vec4 colour;
    } ages[] = {{0.5f, {0.75f, 0, 0.25f, 0.75f}},
                {1, {0.5f, 0, 0.5f, 0.5f}},
                {1.9f, {0.05f, 0, 0.95f, 0.05f}}};
    float age = 0;
    for (const auto& [until, colour] : ages) {
        // The table holds ages, so each step covers the difference from the age before.
        emitter.Simulate(until - age);
        age = until;
        EXPECT_THAT(Sprite(emitter).colour, IsColour(colour)) << age;
    }

    // With neither a life nor a time of its own the change has no length to run over, and the
    // sprite keeps its first colour.
    GameEffectEmitter& timeless = Born("timeless", Fading(Sprites()));
    timeless.Simulate(1);
    EXPECT_THAT(Sprite(timeless).colour, IsColour(Vec4{1, 0, 0, 1}));
}

TEST_F(AppearanceTest, APingPongColourGoesBackToTheSpriteColour)
{
    const Keywords settings =
        Keywords(Sprites(10))
            .Floats("particle.SpriteDraw.TSpriteColor", {1, 1, 1, 1})
            .Bool("particle.SpriteColorChange", true)
            .Floats("particle.SpriteColorChange.TSpriteColorTime", {1, 1})
            .Floats("particle.SpriteColorChange.TSpriteEndColor", {0, 0, 0, 1})
            .Bool("particle.SpriteColorChange.TSpriteColorPingPong", true);
    // Each leg takes 1 s, from white to black and back. At 0.5 s the grey is 0.5. At 1.25 s it has
    // risen from black to 0.25, and at 2.25 s it has fallen from white to 0.75. The life of 10 s
    // plays no part, because the change has a time of its own.
    GameEffectEmitter& emitter = Born("pulse", settings);
    emitter.Simulate(0.5f);
    EXPECT_THAT(Sprite(emitter).colour, IsColour(Vec4{0.5f, 0.5f, 0.5f, 1}));
    emitter.Simulate(0.75f);  // 0.25 s into the way back
    EXPECT_THAT(Sprite(emitter).colour, IsColour(Vec4{0.25f, 0.25f, 0.25f, 1}));
    emitter.Simulate(1);  // 0.25 s into the third leg
    EXPECT_THAT(Sprite(emitter).colour, IsColour(Vec4{0.75f, 0.75f, 0.75f, 1}));
}

TEST_F(AppearanceTest, ASecondColourStageRunsFromTheColourReached)
{
    const Keywords settings =
        Keywords(Sprites(3))
            .Floats("particle.SpriteDraw.TSpriteColor", {1, 0, 0, 1})
            .Bool("particle.SpriteColorChange", true)
            .Floats("particle.SpriteColorChange.TSpriteColorTime", {1, 1})
            .Floats("particle.SpriteColorChange.TSpriteEndColor", {0, 1, 0, 1})
            .Bool("particle.SpriteColorChange2", true)
            .Floats("particle.SpriteColorChange2.TSpriteEndColor2", {0, 0, 1, 1});
    GameEffectEmitter& emitter = Born("dusk", settings);
    // The first stage stops at the colour of its last update.
    emitter.Simulate(0.95f);
    // This step ends at age 2. The second stage began at 1 and has the rest of the 3 s life to
    // run, so it is at (2 - 1) / 2 = 0.5.
    emitter.Simulate(1.05f);  // the second stage is then half done, over the 2 s left
    // At 0.95 s the first stage has gone 0.95 of the way from red to green. It does not complete
    // the rest, and the second stage starts from here: halfway to blue is (0.025, 0.475, 0.5, 1).
    const Vec4 reached{0.05f, 0.95f, 0, 1};
    EXPECT_THAT(Sprite(emitter).colour, IsColour(reached + (Vec4{0, 0, 1, 1} - reached) * 0.5f));
}

TEST_F(AppearanceTest, APingPongColourOfNoTimeNeverTurns)
{
    // Legs too short to run, and too short to move the clock on a second into the effect.
    const auto pingPong = [](const std::string& module, const std::string& prefix) {
        // The sprite and model modules name their keys alike apart from the prefix, so one
        // function builds both sets.
        const std::string key = "particle." + module;
        return Keywords(Sprites(10))
            .Bool(key, true)
            .Floats(key + ".T" + prefix + "Time", {1e-30f, 1e-30f})
            .Bool(key + ".T" + prefix + "PingPong", true);
    };
    const Keywords sprite = pingPong("SpriteColorChange", "SpriteColor")
                                .Floats("particle.SpriteDraw.TSpriteColor", {1, 0, 0, 1});
    const Keywords model =
        pingPong("ModelColorChange", "ModelColor").Bool("particle.ModelDraw", true);
    for (const auto& [name, settings] : {std::pair{"sprite", sprite}, std::pair{"model", model}}) {
        GameEffectEmitter& emitter = Start(Load(name, settings));
        // The particle is born at an age of 1 s, where a float cannot hold a step of 1e-30: 1 +
        // 1e-30 is 1 again. Turning leg after leg until the clock catches up would not end there,
        // so coming back from Simulate is the main thing tested.
        emitter.Simulate(1);
        Spawn(emitter, At(0, 0, 0));
        emitter.Simulate(0.5f);
        EXPECT_EQ(emitter.GetParticleCount(), 1) << name;
    }
    // Here the particle is born at time 0, where 1e-30 does move the clock, so this is a case of
    // its own. The colour must stay the sprite's first one.
    GameEffectEmitter& emitter = Start(Load("sprite", sprite));
    Spawn(emitter, At(0, 0, 0));
    emitter.Simulate(0.5f);
    EXPECT_THAT(Sprite(emitter).colour, IsColour(Vec4{1, 0, 0, 1})) << "the stage does nothing";
}

TEST_F(AppearanceTest, SpritesScaleTowardsHalfTheirFinalScale)
{
    const Keywords settings = Keywords(Sprites(10))
                                  .Bool("particle.SpriteScale", true)
                                  .Floats("particle.SpriteScale.TSpriteScaleTime", {2, 2})
                                  .Floats("particle.SpriteScale.TSpriteScaleEnd", {4, 4})
                                  .Float("particle.SpriteScale.TSpriteScaleEndRatioY", 0.5f);
    // The end scale of 4 means a size of 2, reached in 2 s. After 1 s the width is halfway from 1
    // to 2. The ratio applies to the end value: 4 * 0.5 / 2 = 1 is the height at the start, so the
    // height does not change.
    GameEffectEmitter& emitter = Born("swell", settings);
    emitter.Simulate(1);
    EXPECT_NEAR(Sprite(emitter).sizeX, 1.5f, kTolerance);
    EXPECT_NEAR(Sprite(emitter).sizeY, 1, kTolerance);
    // This brings the age to 3 s, one past the scaling time, and the size must not run on beyond
    // 2.
    emitter.Simulate(2);
    EXPECT_NEAR(Sprite(emitter).sizeX, 2, kTolerance) << "stops at the end";
}

TEST_F(AppearanceTest, APingPongScaleGoesBackAndForth)
{
    const Keywords settings = Keywords(Sprites(10))
                                  .Bool("particle.SpriteScale", true)
                                  .Floats("particle.SpriteScale.TSpriteScaleTime", {1, 1})
                                  .Floats("particle.SpriteScale.TSpriteScaleEnd", {6, 6})
                                  .Bool("particle.SpriteScale.TSpriteScalePingPong", true);
    GameEffectEmitter& emitter = Born("breathe", settings);
    // The end scale of 6 gives a size of 3. Each step of 1 s is one whole leg, so the size is read
    // at the turning points: out to 3, back to 1, out to 3 again.
    for (const float size : {3.0f, 1.0f, 3.0f}) {
        emitter.Simulate(1);
        EXPECT_NEAR(Sprite(emitter).sizeX, size, 1e-3f);
    }
}

TEST_F(AppearanceTest, ChangesOfNoTimeLeaveTheSpriteAlone)
{
    // Negative times for both changes. The ping-pong has no leg to run, and the spin has no time
    // in which to go from 90 to 900 degrees a second.
    const Keywords settings = Keywords(Sprites(10))
                                  .Bool("particle.SpriteScale", true)
                                  .Floats("particle.SpriteScale.TSpriteScaleTime", {-1, -1})
                                  .Floats("particle.SpriteScale.TSpriteScaleEnd", {6, 6})
                                  .Bool("particle.SpriteScale.TSpriteScalePingPong", true)
                                  .Bool("particle.SpriteSpin", true)
                                  .Floats("particle.SpriteSpin.TSpriteSpinTime", {-1, -1})
                                  .Floats("particle.SpriteSpin.TSpriteSpinStart", {90, 90})
                                  .Floats("particle.SpriteSpin.TSpriteSpinEnd", {900, 900});
    GameEffectEmitter& emitter = Born("stuck", settings);
    emitter.Simulate(1);
    EXPECT_NEAR(Sprite(emitter).sizeX, 1, kTolerance);
    // The start rate still applies: 90 degrees a second for 1 s. Only the change of the rate is
    // left out.
    EXPECT_NEAR(Sprite(emitter).angle, DegreesToRadians(90), kTolerance) << "keeps its spin";
}

TEST_F(AppearanceTest, ADelayedSpinStartsTurningAfterItsDelay)
{
    const Keywords settings = Keywords(Sprites(10))
                                  .Bool("particle.SpriteSpin", true)
                                  .Floats("particle.SpriteSpin.TSpriteSpinDelay", {0.5f, 0.5f})
                                  .Floats("particle.SpriteSpin.TSpriteSpinStart", {90, 90})
                                  .Floats("particle.SpriteSpin.TSpriteSpinEnd", {90, 90});
    // Start and end rate are the same, so the angle is the rate times the time after the delay.
    GameEffectEmitter& emitter = Born("wheel", settings);
    emitter.Simulate(0.4f);
    EXPECT_EQ(Sprite(emitter).angle, 0);
    // The age is now 1.5 s, of which 0.5 s were delay, so the sprite has turned for 1 s at 90
    // degrees a second. The step crosses no delay itself, yet only the time after 0.5 s may count.
    emitter.Simulate(1.1f);
    EXPECT_NEAR(Sprite(emitter).angle, DegreesToRadians(90), kTolerance);
}

TEST_F(AppearanceTest, AModelSpinsJustShortOfATurnAsItsRateFallsToNothing)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.ModelDraw", true)
                                  .Bool("particle.ModelSpin", true)
                                  .Floats("particle.ModelSpin.TSpinTime", {2, 2})
                                  .Floats("particle.ModelSpin.TSpinStart", {360, 360})
                                  .Floats("particle.ModelSpin.TSpinEnd", {0, 0})
                                  .Int("particle.ModelSpin.TSpinAxis", 1)
                                  .Floats("particle.ModelDraw.TInitRotation", {45, 45});
    GameEffectEmitter& emitter = Born("top", settings);
    // The draw module asks for an initial rotation of 45 degrees, but with a spin module the angle
    // begins at 0.
    EXPECT_EQ(DataOf<ModelDraw>(emitter, First(emitter)).angle, 0) << "spin replaces the turn";
    EXPECT_EQ(DataOf<ModelDraw>(emitter, First(emitter)).spinAxis, kAxisX);
    // Each step turns at the rate that it ends with: ten steps of 0.2 s make 0.9 of a turn.
    emitter.Simulate(3);
    // The rate falls by 36 degrees a second with each step: 324, 288 and so on down to 0, which
    // add up to 1620. Times 0.2 s that is 324 degrees, or 0.9 of a turn, where an even fall would
    // give a full one. The time past 2 s adds nothing, as the rate is 0 by then.
    EXPECT_NEAR(DataOf<ModelDraw>(emitter, First(emitter)).angle, 0.9f * kTwoPi, 1e-3f);
}

TEST_F(AppearanceTest, AModelScalesOverItsLifeByItsRatio)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.Lifetime", true)
                                  .Floats("particle.Lifetime.TLifetime", {2, 2})
                                  .Bool("particle.ModelDraw", true)
                                  .Bool("particle.ModelScale", true)
                                  .Floats("particle.ModelScale.TScaleStart", {2, 2})
                                  .Floats("particle.ModelScale.TScaleEnd", {1, 1})
                                  .Floats("particle.ModelScale.TScaleEndRatio", {1, 0, 1});
    GameEffectEmitter& emitter = Born("shrink", settings);
    // At 1.5 s of a 2 s life the change is 0.75 done. The ratio weights the change on each axis,
    // not the end value as it does for sprites: x is 2 + (1 - 2) * 0.75 * 1 = 1.25, and y with a
    // ratio of 0 stays at 2.
    emitter.Simulate(1.5f);
    EXPECT_THAT(DataOf<ModelDraw>(emitter, First(emitter)).scale,
                IsNear(Vec4{1.25f, 2, 1.25f, 0}, kTolerance));
}

TEST_F(AppearanceTest, AModelColourChangeWaitsForItsDelay)
{
    const Keywords settings = Keywords()
                                  .Bool("particle.Lifetime", true)
                                  .Floats("particle.Lifetime.TLifetime", {3, 3})
                                  .Bool("particle.ModelDraw", true)
                                  .Bool("particle.ModelColorChange", true)
                                  .Floats("particle.ModelColorChange.TModelColorDelay", {1, 1})
                                  .Floats("particle.ModelColorChange.TModelColor", {1, 1, 1, 1})
                                  .Floats("particle.ModelColorChange.TModelEndColor", {1, 0, 0, 0});
    GameEffectEmitter& emitter = Born("ember", settings);
    emitter.Simulate(0.5f);
    // During the delay the stage is not running, which its state shows.
    EXPECT_EQ(DataOf<ModelColorChange>(emitter, First(emitter)).state, ColourChangeData::kStopped);
    emitter.Simulate(1.5f);  // half of the two seconds after the delay
    // A model keeps its colour in the data of the change module, not in that of the draw module as
    // a sprite does. From white to red with no alpha, green, blue and alpha are each at 0.5.
    EXPECT_THAT(DataOf<ModelColorChange>(emitter, First(emitter)).GetColour(),
                IsColour(Vec4{1, 0.5f, 0.5f, 0.5f}));
}

TEST_F(AppearanceTest, AModuleWithoutTheModuleWhoseDataItUsesIsLeftOut)
{
    // Every one of these would write into the particle's own fields.
    const Keywords settings = Keywords()
                                  .Bool("particle.Gravity", true)
                                  .Floats("particle.Gravity.TGravity", {0, 0, -10})
                                  .Bool("particle.SpriteSpin", true)
                                  .Floats("particle.SpriteSpin.TSpriteSpinStart", {90, 90})
                                  .Bool("particle.SpriteScale", true)
                                  .Bool("particle.SpriteTrail", true)
                                  .Bool("particle.SpriteColorChange2", true)
                                  .Bool("particle.SpriteTextureAnimation", true)
                                  .Bool("particle.ModelSpin", true)
                                  .Bool("particle.ModelScale", true)
                                  .Bool("particle.ModelColorChange", true)
                                  .Bool("particle.ExternalModel", true)
                                  .Bool("particle.AttractorCollide", true);
    // SpriteDraw and ModelDraw are both absent, so the modules that change a sprite or a model
    // have no data to work on.
    EffectType* type = Load("orphans", settings);
    ASSERT_NE(type, nullptr) << "the type still loads";
    GameEffectEmitter& emitter = Start(type);
    // The particle gets a speed and a height, so that damage to its own fields would show in where
    // it ends up.
    Spawn(emitter, At(0, 0, 10), {1, 0, 0, 0});
    emitter.Simulate(1);
    // Gravity alone has acted: x is 1 * 1 = 1 and z is 10 - 10 * 1 * 1 / 2 = 5.
    EXPECT_THAT(First(emitter).GetPosition(), IsNear(At(1, 0, 5), kTolerance));
    // The leaving out happens when the mask is reduced to the modules that can run, and of those
    // enabled here only Gravity remains.
    EXPECT_EQ(RunnableModules(type->GetParticleLevel().mask), MaskOf({ParticleModuleId::Gravity}));
}

TEST_F(AppearanceTest, SpriteNormalsGiveTheQuadsAxes)
{
    const Keywords settings = Keywords(Sprites(10)).Bool("particle.SpriteNormal", true);
    // No normal is given, so the default applies. The cross product of the two axes expected below
    // is (0, 0, 1), so the quad faces along +z.
    GameEffectEmitter& emitter = Born("tile", settings);
    const SpriteNormalData& axes = DataOf<SpriteNormal>(emitter, First(emitter));
    EXPECT_THAT(axes.axisU, IsNear(Vec4{-1, 0, 0, 0}, kTolerance));
    EXPECT_THAT(axes.axisV, IsNear(Vec4{0, -1, 0, 0}, kTolerance));
    // The flag tells that the sprite is drawn along its own axes, and it must be the only one set.
    EXPECT_EQ(Sprite(emitter).drawFlags, SpriteData::kOriented);
}

TEST_F(AppearanceTest, ATrailFollowsTheMotionOfTheLastUpdate)
{
    const Keywords settings = Keywords(Sprites(10))
                                  .Bool("particle.SpriteTrail", true)
                                  .Float("particle.SpriteTrail.TSpriteTrailDelay", 0.5f)
                                  .Float("particle.SpriteTrail.TSpriteTrailSpacing", 0.1f);
    GameEffectEmitter& emitter = Start(Load("comet", settings));
    Spawn(emitter, At(0, 0, 0), {30, 0, 0, 0});
    // At 0.25 s the trail's delay of 0.5 s has not passed; the next step brings the age to 0.75 s.
    emitter.Simulate(0.25f);
    EXPECT_EQ(Sprite(emitter).drawFlags, 0u) << "not before its delay";
    emitter.Simulate(0.5f);
    EXPECT_EQ(Sprite(emitter).drawFlags, SpriteData::kTrailShown);
    // The offset points against the motion: at 30 units a second a spacing of 0.1 s puts the
    // copies 3 apart, so each step is -3 along x.
    EXPECT_THAT(DataOf<SpriteTrail>(emitter, First(emitter)).stepOffset,
                IsNear(Vec4{-3, 0, 0, 0}, kTolerance));
}

TEST_F(AppearanceTest, AngleFadeKeepsItsAnglesAsCosines)
{
    // There is no SpriteDraw here, but the module's attributes can be read whether or not it would
    // run.
    EffectType* missing = Load("plain", Keywords().Bool("particle.SpriteAngleFade", true));
    const SpriteAngleFade& fade = GetModule<SpriteAngleFade>(*missing);
    // An angle is held as (1 + cos) / 2, which runs from 1 at 0 degrees to 0 at 180. The defaults
    // are therefore 1 degree for the start and 0 for the end.
    EXPECT_NEAR(fade.fadeStart, (1 + std::cos(DegreesToRadians(1))) / 2, 1e-6f);
    EXPECT_EQ(fade.fadeEnd, 1);

    EffectType* type =
        Load("sixty", Keywords()
                          .Bool("particle.SpriteAngleFade", true)
                          .Floats("particle.SpriteAngleFade.TSpriteAngleFade", {60, 120}));
    Array<EffectAttribute> attributes;
    GetModule<SpriteAngleFade>(*type).ExportAttributes(attributes);
    // Exporting turns the held values back into degrees. The way through the cosine and back loses
    // some precision, hence the wider tolerance.
    EXPECT_NEAR(attributes[0].Get<Range>()[0], 60, 1e-2f);
    EXPECT_NEAR(attributes[0].Get<Range>()[1], 120, 1e-2f);
    // The cosine of 60 degrees is 0.5, so the start is held as (1 + 0.5) / 2 = 0.75.
    EXPECT_NEAR(GetModule<SpriteAngleFade>(*type).fadeStart, 0.75f, 1e-6f);
}

}  // namespace
}  // namespace game
