/*
 * Draws emitters into a picture and checks its pixels, or reads the texture, model, size and alpha
 * that the draw modules keep for a particle. A test builds keywords, loads and starts an emitter,
 * spawns particles, simulates if the case depends on time, and then looks. The fixture makes its
 * one-colour textures before a test body runs, and tests that need models call LoadModels before
 * they load an effect. Particles at kDepth move one pixel for each world unit, so expected pixels
 * can be read off positions and speeds. Tear-down releases effects before the models and textures
 * they use.
 */
#include "game/effects/particle/SpriteModules.h"
#include "render/pixmap/Pixmap.h"
#include "render/view/View.h"
#include "tests/game/effects/particle/ParticleTest.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

#include <set>

namespace game {
namespace {

using namespace particlelevel;
using support::Image;
using support::IsColour;
using support::RenderFixture;
using support::Rgba;

// The picture's background: a black pixel means that nothing was drawn there.
constexpr Rgba kBlack{0, 0, 0};
/// Where the world scene shows the point (0, 0, -kPixelDistance).
constexpr int kCentreX = 256;
constexpr int kCentreY = 224;
// At this depth one world unit covers one pixel. World x runs right and y runs up, while picture
// rows count down, so a point half a unit up lies in the row above kCentreY.
constexpr float kDepth = -RenderFixture::kPixelDistance;

// Main view for the tests whose modules measure a distance or an angle to the camera. It ignores
// presets and modes and stays where the base class puts it; the distance cases take that place to
// be the origin.
class StillView final : public View {
public:
    StillView() : View(kPi / 2) {}

    int SetMode(int mode, RefCounted*, bool) override { return mode; }
    void PushPreset(int, const Symbol&) override {}
    void PopPreset(int, const Symbol&) override {}
    int GetMode() const override { return 0; }
};

/// Sprites on the screen, with textures of one colour each: "white", "red", "green" and "blue".
class DrawTest : public ParticleTest {
protected:
    DrawTest()
    {
        PixmapManager::Create(false);
        const std::pair<const char*, Rgba> colours[] = {{"white", {255, 255, 255}},
                                                        {"red", {255, 0, 0}},
                                                        {"green", {0, 255, 0}},
                                                        {"blue", {0, 0, 255}}};
        // Each texture is written in memory and loaded under the name that TSprite uses; m_pixmaps
        // keeps a reference until tear-down.
        for (const auto& [name, colour] : colours) {
            support::MemoryInput input(
                support::WritePixmap(support::TextureWriter(Image(8, 8, colour))));
            m_pixmaps.push_back(PixmapManager::Get().Load(input, Symbol(name)));
        }
    }
    ~DrawTest() override
    {
        // The order matters: effects go first because their particles and types refer to models
        // and textures, then models, since "frames" uses textures, then textures, each before its
        // manager. The member render outlives this body, so graphics resources are released while
        // it still exists.
        ReleaseEffects();
        m_models.clear();
        if (ModelManager::Exists()) {
            ModelManager::Destroy();
        }
        m_pixmaps.clear();
        PixmapManager::Destroy();
        DestroyMainView();
    }

    /// Unlit models: "cube", red and 5 across each way from its middle; "slab", green and 3; and
    /// "frames", 5, whose texture track 0 shows the red, the green and the blue texture in turn.
    void LoadModels()
    {
        // Created here and not in the constructor, so a test calls this at most once. The callers
        // do so before Load, so that model names can be found from then on.
        ModelManager::Create();
        const auto load = [&](const char* name, support::ModelPart part) {
            support::ModelWriter looks(ModelType::Rigid, ModelFlag::kUnlit);
            looks.Add(std::move(part));
            support::MemoryInput input(support::ModelSpec{looks}.Payload());
            m_models.push_back(ModelManager::Get().LoadModel(input, Symbol(name)));
        };
        const auto box = [](float half) {
            return support::Mesh::Box({-half, -half, -half}, {half, half, half});
        };
        // Cube reaches 5 pixels from its middle and slab 3, so a pixel 4 out tells which of the
        // two was drawn.
        load("cube", {.mesh = box(5), .colour = {1, 0, 0, 1}});
        load("slab", {.mesh = box(3), .colour = {0, 1, 0, 1}});
        load("frames", {.mesh = box(5), .textures = {"red", "green", "blue"}, .track = 0});
    }

    static Model* FindModel(const char* name)
    {
        return ModelManager::Get().FindModel(Symbol(name));
    }
    static const char* ModelOf(GameEffectEmitter& emitter, GameParticle& particle)
    {
        // The model in the particle's data, which need not be the one its render object draws:
        // chunk models change the first and leave the second alone. A null model, as for a name
        // that is not loaded, reads as "none".
        const Model* model = DataOf<ModelDraw>(emitter, particle).model;
        return model ? model->GetName().GetText() : "none";
    }

    static Keywords Sprites(const std::string& texture, float size = 10)
    {
        // The size is measured from the middle to the edge: size 10 covers 20 pixels across, lit
        // at 8 and dark at 14. The texture may be a list parted by commas, which texture animation
        // steps through.
        return Keywords()
            .Bool("particle.SpriteDraw", true)
            .Name("particle.SpriteDraw.TSprite", texture)
            .Floats("particle.SpriteDraw.TSpriteScale", {size, size});
    }

    static Image Show(GameEffectEmitter& emitter)
    {
        // Only this emitter draws, so emitters left over from earlier rounds of a loop cannot show
        // up. Nothing is simulated, so a particle looks as it did after its last step or its
        // birth.
        return RenderFixture::Render([&] { emitter.Draw(); });
    }

    static const char* TextureOf(GameEffectEmitter& emitter, GameParticle& particle)
    {
        const Pixmap* texture = DataOf<SpriteDraw>(emitter, particle).texture;
        return texture ? texture->GetName().GetText() : "none";
    }

    support::RenderFixture render;

private:
    std::vector<RefPtr<RefCounted>> m_pixmaps;
    std::vector<RefPtr<Model>> m_models;
};

TEST_F(DrawTest, ASpriteShowsItsTextureTimesItsColour)
{
    GameEffectEmitter& emitter = Start(
        Load("leaf", Sprites("white").Floats("particle.SpriteDraw.TSpriteColor", {0, 1, 0, 1})));
    Spawn(emitter, At(0, 0, kDepth));
    const Image picture = Show(emitter);
    EXPECT_THAT(picture.At(kCentreX, kCentreY), IsColour({0, 255, 0}));
    // Right and up by 8 is still inside the corner of a size 10 sprite; 14 to the right is past
    // its edge.
    EXPECT_THAT(picture.At(kCentreX + 8, kCentreY - 8), IsColour({0, 255, 0}));
    EXPECT_THAT(picture.At(kCentreX + 14, kCentreY), IsColour(kBlack));
}

/// A component beyond 0 to 1 is held at its end: it neither spills into the next channel nor wraps
/// round to near black, whether the sprite faces the camera or lies across its normal.
TEST_F(DrawTest, ASpriteColourBeyondItsRangeIsHeldAtItsEnds)
{
    const struct {
        std::vector<float> colour;
        support::Rgba shown;
    } cases[] = {
        {{1.01f, 0, 0, 1}, {255, 0, 0}},
        {{0, 1.5f, -0.5f, 1}, {0, 255, 0}},
        {{-2, 0, 1.2f, 1.01f}, {0, 0, 255}},
    };
    int index = 0;
    // With SpriteNormal on, a normal of (0, 0, 1) still turns the quad's face to the camera, so
    // both ways must cover the centre pixel.
    for (const bool oriented : {false, true}) {
        for (const auto& [colour, shown] : cases) {
            const Keywords settings = Sprites("white")
                                          .Floats("particle.SpriteDraw.TSpriteColor", colour)
                                          .Bool("particle.SpriteNormal", oriented)
                                          .Floats("particle.SpriteNormal.TSpriteNormal", {0, 0, 1});
            GameEffectEmitter& emitter = Start(Load("bright" + std::to_string(index++), settings));
            Spawn(emitter, At(0, 0, kDepth));
            EXPECT_THAT(Show(emitter).At(kCentreX, kCentreY), IsColour(shown)) << index;
        }
    }
}

TEST_F(DrawTest, ARelativeEffectDrawsItsParticlesWhereItIs)
{
    GameEffectEmitter& emitter =
        Start(Load("carried", Sprites("white", 4).Bool("effect.EffectRelative", true)));
    Spawn(emitter, At(0, 0, kDepth));
    // The transform changes after the birth, and the particle goes with it: 30 units right is 30
    // pixels right. At size 4 it then covers 26 to 34, which leaves the centre black.
    emitter.SetTransform(MatrixTranslation({30, 0, 0, 0}));
    const Image picture = Show(emitter);
    EXPECT_THAT(picture.At(kCentreX + 30, kCentreY), IsColour({255, 255, 255}));
    EXPECT_THAT(picture.At(kCentreX, kCentreY), IsColour(kBlack));
}

TEST_F(DrawTest, ASpriteWithoutATextureDrawsNothing)
{
    GameEffectEmitter& emitter = Start(Load("bare", Sprites("")));
    Spawn(emitter, At(0, 0, kDepth));
    EXPECT_THAT(Show(emitter).At(kCentreX, kCentreY), IsColour(kBlack));
}

TEST_F(DrawTest, AdditiveSpritesAddUp)
{
    // Two sprites of half brightness lie on top of each other. Blend 0 lets the second replace the
    // first, so the level stays at 128; 1 and 5 add them up to 255.
    const struct {
        int32_t blend;
        uint8_t level;
    } cases[] = {{0, 128}, {1, 255}, {5, 255}};
    for (const auto& [blend, level] : cases) {
        const Keywords settings =
            Sprites("white")
                .Int("particle.SpriteDraw.TSpriteBlend", blend)
                .Floats("particle.SpriteDraw.TSpriteColor", {0.5f, 0.5f, 0.5f, 1});
        GameEffectEmitter& emitter = Start(Load("glow" + std::to_string(blend), settings));
        Spawn(emitter, At(0, 0, kDepth));
        Spawn(emitter, At(0, 0, kDepth));
        EXPECT_THAT(Show(emitter).At(kCentreX, kCentreY), IsColour({level, level, level}, 12))
            << blend;
    }
}

TEST_F(DrawTest, ExternalLightingTintsTheSprites)
{
    const Keywords settings = Sprites("white")
                                  .Bool("effect.ExternalLighting", true)
                                  .Floats("effect.ExternalLighting.TSelfLighting", {1, 0, 0, 1});
    GameEffectEmitter& emitter = Start(Load("lit", settings));
    Spawn(emitter, At(0, 0, kDepth));
    EXPECT_THAT(Show(emitter).At(kCentreX, kCentreY), IsColour({255, 0, 0}));
}

TEST_F(DrawTest, ATrailDrawsCopiesBehindTheMotion)
{
    const Keywords settings = Sprites("white", 4)
                                  .Bool("particle.SpriteTrail", true)
                                  .Int("particle.SpriteTrail.TSpriteTrailCount", 2)
                                  .Float("particle.SpriteTrail.TSpriteTrailSpacing", 0.2f);
    GameEffectEmitter& emitter = Start(Load("comet", settings));
    // Speed 100 for 0.1 seconds puts the sprite at 10, and a spacing of 0.2 seconds is 20 pixels
    // at that speed. The copies at -10 and -30 lie where the particle has never been, so they
    // follow from its velocity and not from a record of its path.
    Spawn(emitter, At(0, 0, kDepth), {100, 0, 0, 0});
    emitter.Simulate(0.1f);
    // At 10, with copies 20 apart behind it.
    const Image picture = Show(emitter);
    for (const int x : {10, -10, -30}) {
        EXPECT_THAT(picture.At(kCentreX + x, kCentreY), testing::Not(IsColour(kBlack))) << x;
    }
    // 0 and -20 are gaps between sprites that reach 4 to either side of their middle; -50 is where
    // a third copy would be.
    for (const int x : {0, -20, -50}) {
        EXPECT_THAT(picture.At(kCentreX + x, kCentreY), IsColour(kBlack)) << x;
    }
}

/// One draw holds the sprite and 63 copies at most: a longer trail loads, and is cut to that; one
/// of less than none draws the sprite alone. The copies keep the sprite's colour.
TEST_F(DrawTest, ATrailLongerThanOneDrawIsCutToIt)
{
    // Copies 4 pixels apart, from the sprite at 200 back to its 63rd copy at -52.
    constexpr int kSpacing = 4;
    constexpr int kLongest = 63;
    const struct {
        int32_t count;
        int copies;
    } cases[] = {{100, kLongest}, {64, kLongest}, {-5, 0}};
    for (const auto& [count, copies] : cases) {
        const Keywords settings =
            Sprites("white", 1)
                .Bool("particle.SpriteTrail", true)
                .Int("particle.SpriteTrail.TSpriteTrailCount", count)
                .Float("particle.SpriteTrail.TSpriteTrailSpacing", 0.1f)
                .Floats("particle.SpriteTrail.TSpriteTrailColor", {1, 1, 1, 1});
        EffectType* type = Load("trail" + std::to_string(count), settings);
        ASSERT_NE(type, nullptr) << count;
        GameEffectEmitter& emitter = Start(type);
        // A speed of 40 for 0.1 seconds moves it from 196 to 200, and a trail spacing of 0.1
        // seconds at that speed is the 4 pixels of kSpacing.
        Spawn(emitter, At(196, 0, kDepth), {40, 0, 0, 0});
        emitter.Simulate(0.1f);
        const Image picture = Show(emitter);
        // Copy 0 is the sprite itself. The loop goes one past the longest trail, so copy 64 at -56
        // must be black in each case.
        for (int copy = 0; copy <= kLongest + 1; ++copy) {
            const bool drawn = copy <= copies;
            EXPECT_EQ(testing::Value(picture.At(kCentreX + 200 - copy * kSpacing, kCentreY),
                                     IsColour(kBlack)),
                      !drawn)
                << count << " " << copy;
        }
    }
}

TEST_F(DrawTest, AnOrientedSpriteIsAQuadAcrossItsNormal)
{
    // A normal along the view shows the quad's whole face; one pointing up turns it edge on, and
    // nothing of it is seen.
    const struct {
        Float3 normal;
        bool seen;
    } cases[] = {{{0, 0, 1}, true}, {{0, 1, 0}, false}};
    for (const auto& [normal, seen] : cases) {
        const Keywords settings =
            Sprites("blue")
                .Bool("particle.SpriteNormal", true)
                .Floats("particle.SpriteNormal.TSpriteNormal", {normal[0], normal[1], normal[2]});
        GameEffectEmitter& emitter = Start(Load("tile" + std::to_string(seen), settings));
        Spawn(emitter, At(0, 0, kDepth));
        const Image picture = Show(emitter);
        EXPECT_EQ(testing::Value(picture.At(kCentreX + 5, kCentreY + 5), IsColour(kBlack)), !seen)
            << seen;
        EXPECT_THAT(picture.At(kCentreX + 14, kCentreY), IsColour(kBlack));
    }
}

TEST_F(DrawTest, TextureAnimationPingPongsThroughTheList)
{
    const Keywords settings =
        Sprites("red,green,blue")
            .Bool("particle.SpriteTextureAnimation", true)
            .Floats("particle.SpriteTextureAnimation.TSpriteAnimRate", {10, 10})
            .Bool("particle.SpriteTextureAnimation.TSpriteAnimPingPong", true);
    GameEffectEmitter& emitter = Start(Load("flicker", settings));
    Spawn(emitter, At(0, 0, kDepth));
    std::vector<std::string> shown = {TextureOf(emitter, First(emitter))};
    // Half a frame's time first, so that later samples fall in the middle of a frame and not on a
    // change. At 10 frames a second they come at 0.15, 0.25, 0.35, 0.45 and 0.55, and show frames
    // 1, 2, 1, 0 and 1: the ends are not repeated.
    emitter.Simulate(0.05f);
    for (int frame = 0; frame < 5; ++frame) {
        emitter.Simulate(0.1f);
        shown.push_back(TextureOf(emitter, First(emitter)));
    }
    EXPECT_THAT(shown, testing::ElementsAre("red", "green", "blue", "green", "red", "green"));
}

TEST_F(DrawTest, ARandomFirstFrameStillCountsFromTheFirstTexture)
{
    const Keywords settings =
        Sprites("white,red,green,blue")
            .Bool("particle.SpriteTextureAnimation", true)
            .Bool("particle.SpriteTextureAnimation.TSpriteAnimInitRandom", true);
    GameEffectEmitter& emitter = Start(Load("shuffle", settings));
    std::set<std::string> born;
    for (int i = 0; i < 20; ++i) {
        Spawn(emitter, At(0, 0, kDepth));
        // First gives the particle spawned last, so each round sees a new one.
        born.insert(TextureOf(emitter, First(emitter)));
    }
    EXPECT_GT(born.size(), 1u);
    // The random choice sets the texture at birth only. The frame count starts at 0 for each
    // particle, so the next frame is index 1, "red", whatever was shown before.
    emitter.Simulate(0.15f);
    for (GameParticle* particle : All(emitter)) {
        EXPECT_STREQ(TextureOf(emitter, *particle), "red");
    }
}

/// A rate of 0 never moves the frame on, and neither does a negative one, whose frames would run
/// back in time; the animation still starts on the first texture unless it starts at random.
TEST_F(DrawTest, WithoutAFrameRateTheSpriteKeepsItsFirstTexture)
{
    for (const float rate : {0.0f, -10.0f}) {
        for (const bool random : {false, true}) {
            const Keywords settings =
                Sprites("white,red,green,blue")
                    .Bool("particle.SpriteTextureAnimation", true)
                    .Bool("particle.SpriteTextureAnimation.TSpriteAnimInitRandom", random)
                    .Floats("particle.SpriteTextureAnimation.TSpriteAnimRate", {rate, rate});
            const std::string name = "frozen" + std::to_string(rate) + (random ? "random" : "");
            GameEffectEmitter& emitter = Start(Load(name, settings));
            for (int i = 0; i < 20; ++i) {
                Spawn(emitter, At(0, 0, kDepth));
            }
            std::vector<std::string> before;
            for (GameParticle* particle : All(emitter)) {
                before.push_back(TextureOf(emitter, *particle));
                // An empty event queue shows that no frame change was planned at birth, not merely
                // that none has come due yet.
                EXPECT_EQ(particle->GetEvents().GetFront(), nullptr) << rate;
            }
            emitter.Simulate(1);
            std::vector<std::string> after;
            for (GameParticle* particle : All(emitter)) {
                after.push_back(TextureOf(emitter, *particle));
            }
            EXPECT_EQ(after, before) << rate;
            const std::set<std::string> shown(before.begin(), before.end());
            if (random) {
                EXPECT_GT(shown.size(), 1u) << rate;
            } else {
                EXPECT_THAT(shown, testing::ElementsAre("white")) << rate;
            }
        }
    }
}

TEST_F(DrawTest, FramesTooFastForTheClockStillLetTheUpdateEnd)
{
    // A period that no longer moves the particle clock on, from a frame rate of 10^30.
    const Keywords settings =
        Sprites("red,green")
            .Bool("particle.SpriteTextureAnimation", true)
            .Floats("particle.SpriteTextureAnimation.TSpriteAnimRate", {1e30f, 1e30f});
    GameEffectEmitter& emitter = Start(Load("blur", settings));
    // Moves the clock off zero before the birth. Beside 0.5 a period of 1e-30 is lost in rounding,
    // so an event planned one period later would come due at the same time again; from 0 it would
    // still advance.
    emitter.Simulate(0.5f);
    Spawn(emitter, At(0, 0, kDepth));
    // Returning from this call is the real check: an update that ran every due frame change in
    // turn would never end.
    emitter.Simulate(0.5f);
    EXPECT_EQ(emitter.GetParticleCount(), 1);
}

TEST_F(DrawTest, DistanceFromTheCameraScalesTheSprites)
{
    SetMainView(new StillView);
    // The scale is 2 at 10 and at 50, and 0.5 at 1000 and beyond, with a straight line between:
    // 525 is half way, and 1.25 is half way from 2 to 0.5.
    const struct {
        float distance;
        float scale;
    } cases[] = {{10, 2}, {50, 2}, {525, 1.25f}, {1000, 0.5f}, {3000, 0.5f}};
    GameEffectEmitter& emitter =
        Start(Load("far", Sprites("white", 4).Bool("particle.SpriteDistanceScale", true)));
    for (const auto& [distance, scale] : cases) {
        Spawn(emitter, At(0, distance, 0));
        emitter.Simulate(0.01f);
        EXPECT_NEAR(DataOf<SpriteDraw>(emitter, First(emitter)).sizeX, 4 * scale, 1e-3f)
            << distance;
    }
}

TEST_F(DrawTest, AngleFadeFollowsTheEffectsTurnFromTheCamera)
{
    SetMainView(new StillView);
    Mat44 tilted = MatrixIdentity();
    MatrixRotateXSinCos(tilted, std::sin(DegreesToRadians(60)), std::cos(DegreesToRadians(60)));
    // The first angle of the range is where the sprite is opaque, the second where it is gone, and
    // beyond them alpha is held. The default is gone when facing and opaque at 60 degrees. From 0
    // to 90 the fade follows the cosine, not the angle: cos 60 is 0.5, hence alpha 0.5, where a
    // fade by angle would give a third.
    const struct {
        const char* name;
        Keywords settings;
        float alphaFacing;
        float alphaTilted;
    } cases[] = {
        // The range of a type that names none is 1 to 0 degrees.
        {"default", Sprites("white").Bool("particle.SpriteAngleFade", true), 0, 1},
        {"ninety",
         Sprites("white")
             .Bool("particle.SpriteAngleFade", true)
             .Floats("particle.SpriteAngleFade.TSpriteAngleFade", {0, 90}),
         1, 0.5f},
    };
    for (const auto& [name, settings, alphaFacing, alphaTilted] : cases) {
        GameEffectEmitter& emitter = Start(Load(name, settings));
        Spawn(emitter, At(0, 0, kDepth));
        emitter.Simulate(0.01f);
        EXPECT_NEAR(DataOf<SpriteDraw>(emitter, First(emitter)).colour.w, alphaFacing, 1e-4f)
            << name;
        // The same particle is read again after the turn: alpha is worked out anew in the update,
        // from the effect's current transform.
        emitter.SetTransform(tilted);
        emitter.Simulate(0.01f);
        EXPECT_NEAR(DataOf<SpriteDraw>(emitter, First(emitter)).colour.w, alphaTilted, 1e-4f)
            << name;
    }
}

/// Its colour's channels beyond their range are held at their ends, as a sprite's are.
TEST_F(DrawTest, ALineJoinsAParticleToWhereItWasBeforeItsLastMove)
{
    const std::vector<float> colours[] = {{255, 255, 0, 255}, {300, 256, -20, 255}};
    int index = 0;
    for (const std::vector<float>& colour : colours) {
        const Keywords settings = Keywords()
                                      .Bool("particle.LineDraw", true)
                                      .Floats("particle.LineDraw.TLineColor", colour);
        GameEffectEmitter& emitter = Start(Load("streak" + std::to_string(index++), settings));
        // Half a pixel up, along the middle of the row above the centre.
        constexpr int kRow = kCentreY - 1;
        Spawn(emitter, At(-30, 0.5f, kDepth), {300, 0, 0, 0});
        EXPECT_THAT(Show(emitter).At(kCentreX - 30, kRow), IsColour(kBlack))
            << "nothing before it has moved";
        // One step, since the line reaches back over the last move alone: 300 for 0.2 seconds
        // takes it from -30 to 30. Two steps of 0.1 would leave a line from 0 to 30.
        emitter.Simulate(0.2f);
        const Image picture = Show(emitter);
        for (const int x : {-25, 0, 25}) {
            EXPECT_THAT(picture.At(kCentreX + x, kRow), IsColour({255, 255, 0}, 40))
                << index << " " << x;
        }
        EXPECT_THAT(picture.At(kCentreX - 40, kRow), IsColour(kBlack));
        EXPECT_THAT(picture.At(kCentreX + 40, kRow), IsColour(kBlack));
    }
}

TEST_F(DrawTest, AModelParticleDrawsItsModelAtItsScale)
{
    LoadModels();
    // A pixel 8 out lies between the cube's reach of 5 at scale 1 and 10 at scale 2.
    const struct {
        float scale;
        bool reachesEight;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& [scale, reachesEight] : cases) {
        const Keywords settings = Keywords()
                                      .Bool("particle.ModelDraw", true)
                                      .Name("particle.ModelDraw.TModel", "cube")
                                      .Floats("particle.ModelDraw.TInitScale", {scale, scale});
        GameEffectEmitter& emitter = Start(Load("block" + std::to_string(scale), settings));
        Spawn(emitter, At(0, 0, kDepth));
        const Image picture = Show(emitter);
        EXPECT_THAT(picture.At(kCentreX, kCentreY), IsColour({255, 0, 0})) << scale;
        EXPECT_EQ(testing::Value(picture.At(kCentreX + 8, kCentreY), IsColour({255, 0, 0})),
                  reachesEight)
            << scale;
    }
}

TEST_F(DrawTest, AModelThatIsNotLoadedKeepsItsPlaceInTheList)
{
    LoadModels();
    // "nothing" is never loaded, yet it is not dropped from the list: some particles get it and so
    // have no model.
    GameEffectEmitter& emitter =
        Start(Load("some", Keywords()
                               .Bool("particle.ModelDraw", true)
                               .Name("particle.ModelDraw.TModel", "cube,nothing")));
    std::set<std::string> models;
    for (int i = 0; i < 30; ++i) {
        Spawn(emitter, At(0, 0, kDepth));
        models.insert(ModelOf(emitter, First(emitter)));
        EXPECT_EQ(DataOf<ModelDraw>(emitter, First(emitter)).object != nullptr,
                  models.contains("cube") &&
                      std::string(ModelOf(emitter, First(emitter))) == "cube");
    }
    EXPECT_EQ(models, (std::set<std::string>{"cube", "none"}));
}

TEST_F(DrawTest, TheEffectsExternalModelReplacesTheParticlesOwn)
{
    LoadModels();
    const Keywords settings = Keywords()
                                  .Bool("particle.ModelDraw", true)
                                  .Name("particle.ModelDraw.TModel", "slab")
                                  .Bool("particle.ExternalModel", true);
    GameEffectEmitter& emitter = Start(Load("borrowed", settings));
    Spawn(emitter, At(0, 0, kDepth));
    EXPECT_STREQ(ModelOf(emitter, First(emitter)), "slab") << "none attached";

    // Set between two births: with none attached the first particle took slab, the next takes
    // cube.
    emitter.GetState().m_externalModel = FindModel("cube");
    Spawn(emitter, At(0, 0, kDepth));
    EXPECT_STREQ(ModelOf(emitter, First(emitter)), "cube");
    EXPECT_THAT(Show(emitter).At(kCentreX + 4, kCentreY), IsColour({255, 0, 0}));
}

TEST_F(DrawTest, ChunkModelsChangeTheModelButNotWhatIsDrawn)
{
    LoadModels();
    // "slab, cube" yields three names: the blank after the comma makes an entry of its own, which
    // names no model and gives "none".
    const struct {
        const char* chunks;
        std::set<std::string> models;
    } cases[] = {{"slab", {"slab"}}, {"", {"cube"}}, {"slab, cube", {"slab", "none", "cube"}}};
    int index = 0;
    for (const auto& [chunks, expected] : cases) {
        const Keywords settings = Keywords()
                                      .Bool("particle.ModelDraw", true)
                                      .Name("particle.ModelDraw.TModel", "cube")
                                      .Bool("particle.AlterChunkTexture", true)
                                      .Bool("particle.ChunkModels", true)
                                      .Name("particle.ChunkModels.TChunkModels", chunks);
        GameEffectEmitter& emitter = Start(Load("rubble" + std::to_string(index++), settings));
        std::set<std::string> models;
        for (int i = 0; i < 40; ++i) {
            Spawn(emitter, At(0, 0, kDepth));
            models.insert(ModelOf(emitter, First(emitter)));
        }
        EXPECT_EQ(models, expected) << chunks;
        // Red at 4, past slab's edge, shows that cube is still drawn, also in the case where the
        // data of every particle names slab.
        EXPECT_THAT(Show(emitter).At(kCentreX + 4, kCentreY), IsColour({255, 0, 0})) << chunks;
    }
}

TEST_F(DrawTest, AModelsTextureTrackPlaysOnceAndStops)
{
    LoadModels();
    const Keywords settings =
        Keywords()
            .Bool("particle.ModelDraw", true)
            .Name("particle.ModelDraw.TModel", "frames")
            .Bool("particle.ModelTextureAnimation", true)
            .Floats("particle.ModelTextureAnimation.TTextureAnimSpeed", {10, 10})
            .Bool("particle.ModelTextureAnimation.TTAPlayOnce", true);
    GameEffectEmitter& emitter = Start(Load("lamp", settings));
    Spawn(emitter, At(0, 0, kDepth));
    std::vector<Rgba> shown;
    // Half a frame in, then whole frames: samples at 0.05, 0.15, 0.25 and 0.35 seconds. A track
    // that went round again would show red in the fourth; this one stays on blue.
    emitter.Simulate(0.05f);
    for (int frame = 0; frame < 4; ++frame) {
        shown.push_back(Show(emitter).At(kCentreX, kCentreY));
        emitter.Simulate(0.1f);
    }
    EXPECT_THAT(shown, testing::ElementsAre(IsColour({255, 0, 0}), IsColour({0, 255, 0}),
                                            IsColour({0, 0, 255}), IsColour({0, 0, 255})));
}

TEST_F(DrawTest, AModelsColourFadesOverItsLife)
{
    LoadModels();
    // Both ends of TLifetime are 2, so one second is exactly half a life. No start colour is set;
    // half grey at that point means that it begins at white.
    const Keywords settings = Keywords()
                                  .Bool("particle.Lifetime", true)
                                  .Floats("particle.Lifetime.TLifetime", {2, 2})
                                  .Bool("particle.ModelDraw", true)
                                  .Name("particle.ModelDraw.TModel", "cube")
                                  .Bool("particle.ModelColorChange", true)
                                  .Floats("particle.ModelColorChange.TModelEndColor", {0, 0, 0, 1});
    GameEffectEmitter& emitter = Start(Load("cooling", settings));
    Spawn(emitter, At(0, 0, kDepth));
    emitter.Simulate(1);
    // Half way: the render object's colour, which stands for its parts' own, is half white.
    EXPECT_THAT(Show(emitter).At(kCentreX, kCentreY), IsColour({128, 128, 128}, 12));
}

TEST_F(DrawTest, ParticlesWidenTheEffectsAutomaticBounds)
{
    LoadModels();
    // The given radius of 1 acts as the least: an effect that shows nothing keeps it.
    const Keywords bounds = Keywords()
                                .Bool("effect.BoundingVolume.TBoundAuto", true)
                                .Float("effect.BoundingVolume.TBoundRadius", 1);
    const struct {
        const char* name;
        Keywords settings;
        // The radius must reach this and stay under 10 more. For a sprite of size 10 at 100 that
        // is the square root of 10400, about 102; for the cube it is the distance to its middle.
        float leastRadius;
    } cases[] = {
        // Out to the sprite's corners, and further.
        {"sprites",
         Keywords(bounds)
             .Bool("particle.SpriteDraw", true)
             .Name("particle.SpriteDraw.TSprite", "white")
             .Floats("particle.SpriteDraw.TSpriteScale", {10, 10}),
         std::sqrt(100.0f * 100 + 2 * (100 + 100))},
        {"models",
         Keywords(bounds)
             .Bool("particle.ModelDraw", true)
             .Name("particle.ModelDraw.TModel", "cube"),
         100},
        {"untextured", Keywords(bounds).Bool("particle.SpriteDraw", true), 1},
    };
    for (const auto& [name, settings, leastRadius] : cases) {
        GameEffectEmitter& emitter = Start(Load(name, settings));
        // The particle without a texture is just as far out, yet does not widen the bounds, as it
        // draws nothing.
        Spawn(emitter, At(100, 0, 0));
        emitter.Simulate(0.01f);
        EXPECT_GE(emitter.GetState().m_boundRadius, leastRadius - 1e-3f) << name;
        EXPECT_LT(emitter.GetState().m_boundRadius, leastRadius + 10) << name;
    }
}

}  // namespace
}  // namespace game
