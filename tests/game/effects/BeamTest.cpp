/*
 * Plays effects built from keyword settings and checks where a beam lays its particles, how its
 * frames step, how its strip is drawn and coloured, and how a hit gets to a creature's script. The
 * beam cases share one path: Load turns settings into a type, Play starts an instance, Advance
 * moves its time on where the case needs it, and the particles or the emitter are compared with
 * worked values. The drawing case renders the same strip from two camera places. The hit cases
 * launch a task and let the scene run frames before the outcome counts.
 */
#include "core/math/Random.h"
#include "effects/Particle.h"
#include "game/effects/BeamHitTask.h"
#include "scene/script/BaseCreatureScript.h"
#include "tests/game/effects/GameEffectTest.h"
#include "tests/support/render/PixmapWriter.h"

namespace game {
namespace {

using qelSys::Random;
using support::kInt;

using BeamTest = GameEffectTest;

// The beam runs from the origin along x, so a particle's x alone tells where on the beam it lies.
// Passing the same value as low and high fixes the segment length, which is what lets most cases
// expect exact positions.
Keywords Beam(float endX, float segmentLow, float segmentHigh)
{
    return Roomy()
        .Bool("effect.BeamEmitter", true)
        .Floats("effect.BeamEmitter.TBeamEndPoint", {endX, 0, 0})
        .Floats("effect.BeamEmitter.TBeamEmitDist", {segmentLow, segmentHigh});
}

// Walks the list from its head, which holds the particle laid last. A beam laid from its end at
// 120 back to 0 therefore reads in rising order.
std::vector<float> Xs(const EffectInst& instance)
{
    std::vector<float> xs;
    for (const Particle* particle = instance.GetEmitter().GetFirstParticle(); particle;
         particle = particle->GetNext()) {
        xs.push_back(particle->GetPosition().x);
    }
    return xs;
}

TEST_F(BeamTest, LaysParticlesFromTheEndBackToTheStart)
{
    // With segments of 50 the layout goes 120, 70, 20, and the next step would pass the start, so
    // the last particle goes to 0. A beam of length 1 is already run down and gets the start
    // alone. With room for two particles only 120 and 70 are laid, and the start is never reached.
    // Segments of -5 go outwards: 120, 125, 130.
    const struct {
        Keywords settings;
        std::vector<float> xs;
    } cases[] = {
        {Beam(120, 50, 50), {0, 20, 70, 120}},
        // Segments that never shorten the beam lay as many particles as the type allows.
        {Beam(120, 0, 0).Int("effect.MaxParticles", 3), {120, 120, 120}},
        {Beam(120, -5, -5).Int("effect.MaxParticles", 3), {130, 125, 120}},
        {Beam(1, 50, 50), {0}},
        {Beam(120, 50, 50).Int("effect.MaxParticles", 2), {70, 120}},
    };
    int index = 0;
    for (const auto& [settings, xs] : cases) {
        EffectType& type = Load("beam" + std::to_string(index++), settings);
        const RefPtr<GameEffectInst> instance = Play(type);
        EXPECT_TRUE(Xs(*instance).empty()) << "laid after the first step";
        Advance(*instance, 0.1f);
        // The index has already moved on by now, so a failure prints the number of its case
        // counted from one.
        EXPECT_EQ(Xs(*instance), xs) << index;
    }

    // An end at 0.05 is too near for any segment, so the start is the only particle, and its
    // velocity must still be a proper unit vector.
    EffectType& stub = Load("stub", Beam(0.05f, 50, 50));
    const RefPtr<GameEffectInst> instance = Play(stub);
    Advance(*instance, 0.1f);
    ASSERT_EQ(instance->GetParticleCount(), 1);
    EXPECT_EQ(instance->GetEmitter().GetFirstParticle()->GetVelocity(), (Vec4{0, 0, 1, 0}));
}

/// Segments drawn from (-20, 50): one of no length or less lays the next particle as far out or
/// further, and the layout goes on until the beam has run down to its start.
TEST_F(BeamTest, ASegmentOfNoLengthOrLessDoesNotEndTheLayout)
{
    EffectType& type = Load("wavering", Beam(120, -20, 50));
    const RefPtr<GameEffectInst> instance = Play(type);
    // The copy has to be taken after Play and before Advance, because the layout draws its
    // segments during the step. Drawing from the copy leaves g_random where the layout will find
    // it.
    Random replay = g_random;
    std::vector<float> xs;
    bool drewBackwards = false;
    // Repeats the layout by hand. A draw of 0.2 gives a segment of -20 + 14 = -6 and moves the
    // beam from 120 out to 126, while a draw of 0.8 gives 36 and brings it in to 84. Segments
    // average 15, so the length does run down in the end. Inserting at the front matches the order
    // that Xs reads.
    for (float length = 120; length > 1;) {
        xs.insert(xs.begin(), length);
        const float segment = -20 + 70 * replay.NextUnit();
        drewBackwards = drewBackwards || (segment <= 0 && length - segment > 1);
        length -= segment;
    }
    xs.insert(xs.begin(), 0.0f);
    ASSERT_TRUE(drewBackwards) << "the draws hold a segment that would have ended the layout";
    Advance(*instance, 0.1f);
    const std::vector<float> laid = Xs(*instance);
    // Must hold before the loop, which indexes both lists by the same count.
    ASSERT_EQ(laid.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(laid[i], xs[i], 1e-3f) << i;
    }
}

TEST_F(BeamTest, RelaysTheBeamAtItsIntervals)
{
    // A beam of 120 in segments of 50 is four particles. The second Advance lays it again: with
    // the reset the former four go and the count stays at 4, without it the new beam joins the old
    // one and makes 8.
    for (const bool reset : {true, false}) {
        EffectType& type = Load(reset ? "relaid" : "added",
                                Beam(120, 50, 50)
                                    .Floats("effect.BeamEmitter.TBeamEmitInterval", {0.1f, 0.1f})
                                    .Bool("effect.BeamEmitter.TBeamEmitReset", reset));
        const RefPtr<GameEffectInst> instance = Play(type);
        Advance(*instance, 0.2f);
        EXPECT_EQ(instance->GetParticleCount(), 4);
        Advance(*instance, 0.2f);
        EXPECT_EQ(instance->GetParticleCount(), reset ? 4 : 8);
    }
}

TEST_F(BeamTest, StepsThroughItsFramesWithinTheList)
{
    const auto animated = [](const char* sprite, int mode) {
        return Keywords()
            .Bool("effect.BeamDraw", true)
            .Name("effect.BeamDraw.TBeamSprite", sprite)
            .Int("effect.BeamDraw.TBeamAnim", mode)
            .Floats("effect.BeamDraw.TBeamAnimRate", {8, 8});
    };
    // Over three frames mode 3 runs to the last and back again, 0 1 2 1 0, while mode 2 starts
    // over after the last, 0 1 2 0. A sprite with a single frame stays at 0 whatever the mode.
    const struct {
        const char* sprite;
        int mode;
        std::vector<int> frames;
    } cases[] = {
        {"ray*1-3", 3, {0, 1, 2, 1, 0, 1, 2}},
        {"ray*1-3", 2, {0, 1, 2, 0, 1, 2, 0}},
        {"ray", 3, {0, 0, 0, 0, 0}},
    };
    int index = 0;
    for (const auto& [sprite, mode, frames] : cases) {
        EffectType& type = Load("frames" + std::to_string(index++), animated(sprite, mode));
        const RefPtr<GameEffectInst> instance = Play(type);
        // A frame lasts 0.125 s, and one due at the very end of a step waits for the next.
        std::vector<int> seen;
        for (size_t step = 0; step < frames.size(); ++step) {
            Advance(*instance, 0.125f);
            seen.push_back(EmitterOf(*instance).GetBeamFrame());
        }
        EXPECT_EQ(seen, frames) << sprite << " " << mode;
    }

    EffectType& bare = Load("bare", animated("", 3));
    const RefPtr<GameEffectInst> instance = Play(bare);
    // Checked after each step and not just at the end, since an index that cycles could be back at
    // 0 by the last one.
    for (int step = 0; step < 5; ++step) {
        Advance(*instance, 0.125f);
        EXPECT_EQ(EmitterOf(*instance).GetBeamFrame(), 0);
        EXPECT_EQ(EmitterOf(*instance).GetBeamTexture(), nullptr);
    }
}

TEST_F(BeamTest, DrawsAStripThatFacesTheCamera)
{
    using support::RenderFixture;
    const support::Rgba white{255, 255, 255, 255};
    // White texels leave the colour of the strip to TBeamColor, so the green channel alone tells
    // whether a pixel belongs to it.
    ASSERT_NE(scene.Load("texture", "ray",
                         support::WritePixmap(support::TextureWriter(support::Image(8, 8, white)))),
              nullptr);
    // From (-60, 0) to (60, 0) on the screen, 20 pixels wide.
    constexpr float kDepth = -RenderFixture::kPixelDistance;
    EffectType& type = Load("drawn", Beam(120, 30, 30)
                                         .Bool("effect.BeamEmitter.TBeamRel", true)
                                         .Bool("effect.BeamDraw", true)
                                         .Name("effect.BeamDraw.TBeamSprite", "ray")
                                         .Floats("effect.BeamDraw.TBeamWidth", {10, 10})
                                         .Floats("effect.BeamDraw.TBeamColor", {0, 1, 0, 1})
                                         .Int("effect.BeamDraw.TBeamBlend", 0));
    const RefPtr<GameEffectInst> instance = Play(type, MatrixTranslation({-60, 0, kDepth, 1}));
    Advance(*instance, 0.1f);
    // Segments of 30 lay 120, 90, 60, 30 and the start at 0.
    ASSERT_EQ(instance->GetParticleCount(), 5);

    support::SceneFixture::PlaceCamera(kOrigin);
    const support::Image picture = support::SceneFixture::Render();
    const auto isLit = [&](int x, int y) { return picture.At(x, y).green > 100; };
    // The effect's centre line falls on row 224, from column 196 to 316, and the strip reaches 10
    // rows to either side. Column 206 at row 232 is inside, row 210 is above it, and column 326 is
    // past its end.
    EXPECT_TRUE(isLit(256, 224)) << picture.At(256, 224);
    EXPECT_TRUE(isLit(256 - 50, 224 + 8));
    EXPECT_FALSE(isLit(256, 224 - 14)) << "beyond its width";
    EXPECT_FALSE(isLit(256 + 70, 224)) << "beyond its end";

    // The main view's camera beside the beam turns the strip edge on to the view that is drawn.
    support::SceneFixture::PlaceCamera({0, 1000, kDepth, 1});
    const support::Image edgeOn = support::SceneFixture::Render();
    EXPECT_LT(edgeOn.At(256 - 50, 224 + 8).green, 100) << "faces the main view's camera";
}

TEST_F(BeamTest, PacksItsColourWithEachChannelHeldInItsRange)
{
    // Alpha takes the top byte, then red, green and blue. Fractions are cut off and not rounded:
    // 0.5 * 255 = 127.5 gives 0x7f and 0.25 * 255 = 63.75 gives 0x3f. Values outside 0 to 1 are
    // held to 0x00 or 0xff, so they cannot spill into the neighbouring channel.
    const struct {
        std::vector<float> colour;
        uint32_t packed;
    } cases[] = {
        {{0, 1, 0, 1}, 0xff00ff00},
        {{0.5f, 0.25f, 1, 0.5f}, 0x7f7f3fff},
        {{1.01f, -0.5f, 2, 1.5f}, 0xffff00ff},
    };
    int index = 0;
    for (const auto& [colour, packed] : cases) {
        EffectType& type = Load(
            "tinted" + std::to_string(index++),
            Keywords().Bool("effect.BeamDraw", true).Floats("effect.BeamDraw.TBeamColor", colour));
        // The pointer from Play is a temporary that keeps the instance alive until the end of this
        // expression. No Advance is needed, as the colour is there once the effect has started.
        EXPECT_EQ(EmitterOf(*Play(type)).GetBeamColour(), packed) << index;
    }
}

TEST_F(BeamTest, AHitReachesItsTargetInTheNextPass)
{
    // The script keeps the point handed to its event in one member and counts the calls in
    // another, so the test can tell both that the hit came and what it carried.
    scene.scripts.Package("creatures")
        .Class("lit", "creaturescript")
        .Member("times", kInt)
        .Member("where", "position")
        .Event("onhitbylaser", {{"at", "position"}})
        .Get("at")
        .Set("where")
        .Increment("times");
    scene.AddClass("lit", {.scriptClass = "lit"});
    Creature& target = scene.Birth("lit", {.position = {100, 0, 0, 1}});
    const ScriptObject& script = *static_cast<ScriptObject*>(target.GetScriptObject());

    // The hit point differs from the target's own place at (100, 0, 0), so a script that was given
    // the creature's position instead would fail the last check.
    BeamHitTask::Launch(nullptr, target, {90, 0, 5, 1});
    EXPECT_EQ(support::Member<int>(script, "times"), 0) << "not at once";
    scene.RunFrames(2);
    EXPECT_EQ(support::Member<int>(script, "times"), 1);
    EXPECT_EQ(support::Member<Vec4>(script, "where"), (Vec4{90, 0, 5, 1}));
}

TEST_F(BeamTest, ATargetThatDiesBeforeTheHitGetsNothing)
{
    Creature& source = scene.Birth();
    Creature& target = scene.Birth({.position = {100, 0, 0, 1}});
    // Both creatures are destroyed while the hit is still waiting. Nothing is read back
    // afterwards: the case passes if the frames run through without touching either of them.
    BeamHitTask::Launch(&source, target, {100, 0, 0, 1});
    target.Destroy();
    source.Destroy();
    scene.RunFrames(2);
}

}  // namespace
}  // namespace game
