/*
 * Writes the sample's particle effects into a bundle, together with the textures and stone models
 * that they name. An effect is a set of keywords, built by passing one Keywords value through
 * small helpers that each switch on a feature and fill in its settings; what is special to one
 * effect is set in its own function. Effects refer to textures, models and one another by name
 * alone, so those names must match the ones under which the bundle gets them.
 */
#include "sample/art/Effects.h"

#include "sample/art/Paint.h"
#include "tests/support/effects/EffectWriter.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

/// Lowest and highest.
using Range = std::array<float, 2>;

constexpr const char* kGlowTexture = "fx_glow";
constexpr const char* kPuffTexture = "fx_puff";
constexpr const char* kChunkModels[] = {"fx_chunk1", "fx_chunk2"};
constexpr int kTextureSize = 32;
constexpr float kGravity = -400;

// The distance of a pixel's middle from the texture's middle, scaled so that 1 is the circle that
// touches the edges. The corners lie outside it: pixel (0, 0) gives about 1.37.
float RadiusAt(int x, int y)
{
    const float u = (x + 0.5f) / kTextureSize - 0.5f;
    const float v = (y + 0.5f) / kTextureSize - 0.5f;
    return 2 * std::sqrt(u * u + v * v);
}

void AddTextures(BundleWriter& bundle)
{
    // White at the heart and black at the rim, to be added to the picture.
    const Image glow = Image::Make(kTextureSize, kTextureSize, [](int x, int y) {
        // Cut off at 0 before squaring; otherwise a corner at 1.37 would give -0.37 squared, about
        // 0.14, and the sprite would show its square outline.
        const float falloff = std::max(1 - RadiusAt(x, y), 0.0f);
        return ToRgba(Grey(falloff * falloff));
    });
    // White, and transparent towards the rim: the sprite's colour tints it.
    const Image puff = Image::Make(kTextureSize, kTextureSize, [](int x, int y) {
        // Opaque up to a radius of 0.2 and fully transparent from 1 outwards, which covers the
        // corners too.
        return ToRgba(WithW(Grey(1), SmoothStep(1, 0.2f, RadiusAt(x, y))));
    });
    bundle.Add("texture", kGlowTexture, WritePixmap(TextureWriter(glow)));
    bundle.Add("texture", kPuffTexture, WritePixmap(TextureWriter(puff)));
}

void AddChunkModels(BundleWriter& bundle)
{
    const Colour stones[] = {Rgb(0.55f, 0.5f, 0.45f), Rgb(0.4f, 0.38f, 0.36f)};
    for (int i = 0; i < 2; ++i) {
        // Half the length of the stone. The first measures 6 by 4.2 by 3 units, the second 8 by
        // 5.6 by 4. The loop's count has to agree with both `stones` and kChunkModels.
        const float size = 3.0f + i;
        const ModelWriter stone = ModelWriter().Add(
            {Mesh::Box({-size, -size * 0.7f, -size * 0.5f}, {size, size * 0.7f, size * 0.5f})
                 .Painted(stones[i])});
        bundle.Add(ModelManager::kTag, kChunkModels[i], ModelSpec{stone}.Payload());
    }
}

/// Sprites of the glow texture, added to the picture.
Keywords Glowing(Keywords keywords, Range size, const Colour& from, const Colour& to)
{
    // The setters change `keywords` in place and can be chained. The fourth number of a colour is
    // its opacity; most callers let it end at 0, so that a sprite fades out instead of vanishing
    // at once.
    return keywords.Bool("particle.SpriteDraw", true)
        .Name("particle.SpriteDraw.TSprite", kGlowTexture)
        .Int("particle.SpriteDraw.TSpriteBlend", 1)
        .Floats("particle.SpriteDraw.TSpriteScale", {size[0], size[1]})
        .Floats("particle.SpriteDraw.TSpriteColor", {from.x, from.y, from.z, from.w})
        .Bool("particle.SpriteColorChange", true)
        .Floats("particle.SpriteColorChange.TSpriteEndColor", {to.x, to.y, to.z, to.w});
}

Keywords Lasting(Keywords keywords, float shortest, float longest)
{
    return keywords.Bool("particle.Lifetime", true)
        .Floats("particle.Lifetime.TLifetime", {shortest, longest});
}

/// Launched at a speed within a cone about the emitter's direction.
Keywords Launched(Keywords keywords, Range speed, Range angle)
{
    // Angles are in degrees away from the direction: {0, 10} is a narrow jet, {25, 70} leaves the
    // middle of the cone empty, and {0, 180} goes all ways.
    return keywords.Bool("particle.InitVelocity", true)
        .Floats("particle.InitVelocity.TInitVel", {speed[0], speed[1]})
        .Bool("particle.Angle", true)
        .Floats("particle.Angle.TAngle", {angle[0], angle[1]});
}

Keywords Falling(Keywords keywords, float gravity = kGravity)
{
    // Gravity acts along z and is negative for down; a positive value would make particles rise.
    return keywords.Bool("particle.Gravity", true)
        .Floats("particle.Gravity.TGravity", {0, 0, gravity});
}

/// A floor at the effect's own height.
Keywords Floored(Keywords keywords)
{
    // Collision is switched on for the effect and for its particles. The bounce, spawn and death
    // settings of the fountain and the chunks build on it.
    return keywords.Bool("effect.ZCollide", true)
        .Bool("effect.ZCollide.TZFloorRel", true)
        .Bool("particle.ZCollide", true);
}

Keywords Streaming(Keywords keywords, Range interval, int count = 1)
{
    // Sets no end to the emission, so each caller also gives a "MaxParticles" to bound the number
    // alive. As a guide, that number is about lifetime divided by interval: the smoke has at most
    // 4 / 0.15, some 27, under its limit of 40.
    return keywords.Bool("effect.EmitInterval", true)
        .Floats("effect.EmitInterval.TEmitInterval", {interval[0], interval[1]})
        .Int("effect.EmitInterval.TEmitIntervalCount", count);
}

/// All at once at the start; the effect ends with its last particle.
Keywords Bursting(Keywords keywords, int count)
{
    // The same count serves as the first emission and as the limit of all emissions, so nothing
    // follows the burst.
    return keywords.Bool("effect.EmitStart", true)
        .Int("effect.EmitStart.TInitEmissions", count)
        .Int("effect.MaxEmissions", count)
        .Bool("effect.StopWhenEmpty", true);
}

// It has no emission settings of its own: the fountain's drops spawn it by name where they hit the
// floor, and say how many particles to make.
Keywords Splash()
{
    Keywords keywords = Lasting(Keywords(), 0.3f, 0.6f);
    keywords = Launched(std::move(keywords), {40, 90}, {25, 70});
    keywords = Falling(std::move(keywords));
    return Glowing(std::move(keywords), {1.5f, 2.5f}, {0.6f, 0.8f, 1, 1}, {0.3f, 0.5f, 1, 0});
}

Keywords Fountain()
{
    // At the average interval of 0.0225 and lifetime of 2.75 about 122 drops are alive, so the
    // limit of 160 only bites when short intervals pile up.
    Keywords keywords = Keywords().Int("effect.MaxParticles", 160);
    keywords = Streaming(std::move(keywords), {0.015f, 0.03f});
    keywords = Lasting(std::move(keywords), 2.5f, 3);
    // Under a gravity of 400 these speeds carry a drop some 45 to 66 units up. It is back down
    // after at most 2 * 230 / 400 = 1.15 seconds, well within its shortest life of 2.5, so it
    // reaches the floor and splashes before it expires.
    keywords = Launched(std::move(keywords), {190, 230}, {0, 10});
    keywords = Floored(Falling(std::move(keywords)));
    // The chain's result can be dropped here, because the setters have already changed `keywords`
    // itself.
    keywords.Bool("effect.CircleEmitter", true)
        .Float("effect.CircleEmitter.TCircleRadius", 4)
        .Bool("particle.CollideSpawn", true)
        .Name("particle.CollideSpawn.TCollideSpawnRes", effects::kSplash)
        .Int("particle.CollideSpawn.TCollideSpawnCount", 3)
        .Float("particle.CollideSpawn.TCollideSpawnProb", 100)
        .Bool("particle.CollideEnergy", true)
        .Floats("particle.CollideEnergy.TCollideEnergy", {0.3f, 0.4f})
        .Bool("particle.CollideDeath", true)
        .Int("particle.CollideDeath.TMaxCollisions", 2);
    return Glowing(std::move(keywords), {2, 3}, {0.7f, 0.85f, 1, 1}, {0.4f, 0.6f, 1, 0.3f});
}

Keywords Sparks()
{
    Keywords keywords = Bursting(Keywords(), 40);
    keywords = Lasting(std::move(keywords), 0.4f, 0.8f);
    // The cone opens to 100 degrees, a little past sideways, so some sparks start slightly
    // backwards.
    keywords = Launched(std::move(keywords), {150, 320}, {0, 100});
    // A weaker pull than the default, which together with the short lives keeps the sparks' paths
    // fairly straight.
    keywords = Falling(std::move(keywords), -300);
    keywords.Bool("effect.SphereEmitter", true)
        .Float("effect.SphereEmitter.TSphereRadius", 3)
        .Bool("particle.Resistance", true)
        .Floats("particle.Resistance.TResistance", {1.5f, 3})
        .Bool("particle.SpriteTrail", true)
        .Int("particle.SpriteTrail.TSpriteTrailCount", 4)
        .Float("particle.SpriteTrail.TSpriteTrailSpacing", 0.012f)
        .Float("particle.SpriteTrail.TSpriteTrailScale", 0.85f);
    return Glowing(std::move(keywords), {2, 3.5f}, {1, 0.95f, 0.6f, 1}, {1, 0.3f, 0.05f, 0});
}

Keywords Trail()
{
    Keywords keywords = Streaming(Keywords().Int("effect.MaxParticles", 60), {0.03f, 0.05f});
    keywords = Lasting(std::move(keywords), 0.8f, 1.2f);
    // Slow and without gravity: even the fastest mote drifts less than 10 units in its life, so
    // the motes stay near where they were let go and mark the path.
    keywords = Launched(std::move(keywords), {2, 8}, {0, 90});
    keywords.Bool("effect.TrackCreature", true)
        .Bool("particle.SpriteScale", true)
        .Floats("particle.SpriteScale.TSpriteScaleEnd", {1, 1.5f});
    return Glowing(std::move(keywords), {3, 4}, {1, 0.9f, 0.5f, 1}, {0.6f, 0.3f, 1, 0});
}

Keywords Smoke()
{
    // Does not go through Glowing, which would add the sprites to the picture: smoke has to cover
    // what is behind it, so it uses the puff texture with its transparency and sets the sprite
    // keys itself.
    Keywords keywords = Streaming(Keywords().Int("effect.MaxParticles", 40), {0.15f, 0.3f});
    keywords = Lasting(std::move(keywords), 3, 4);
    keywords = Launched(std::move(keywords), {20, 35}, {0, 15});
    keywords.Bool("effect.CircleEmitter", true)
        .Float("effect.CircleEmitter.TCircleRadius", 8)
        .Bool("particle.Resistance", true)
        .Floats("particle.Resistance.TResistance", {0.2f, 0.4f})
        .Bool("particle.Jitter", true)
        .Float("particle.Jitter.TJitter", 12)
        .Bool("particle.SpriteDraw", true)
        .Name("particle.SpriteDraw.TSprite", kPuffTexture)
        .Floats("particle.SpriteDraw.TSpriteScale", {8, 12})
        .Floats("particle.SpriteDraw.TSpriteRot", {0, 360})
        .Floats("particle.SpriteDraw.TSpriteColor", {0.75f, 0.75f, 0.75f, 0.8f})
        .Bool("particle.SpriteSpin", true)
        .Floats("particle.SpriteSpin.TSpriteSpinStart", {-60, 60})
        .Floats("particle.SpriteSpin.TSpriteSpinEnd", {0, 0})
        .Bool("particle.SpriteScale", true)
        .Floats("particle.SpriteScale.TSpriteScaleEnd", {5, 7})
        .Bool("particle.SpriteColorChange", true)
        .Floats("particle.SpriteColorChange.TSpriteEndColor", {0.35f, 0.35f, 0.4f, 0});
    return keywords;
}

Keywords Chunks()
{
    // Both model keys below take a list of names parted by commas, here "fx_chunk1,fx_chunk2". The
    // names must be those that AddChunkModels uses.
    const std::string models = std::string(kChunkModels[0]) + "," + kChunkModels[1];
    Keywords keywords = Bursting(Keywords(), 14);
    // The shortest life has to stay above the colour delay of 1.5 set below. As it is, a stone
    // keeps its look for 1.5 seconds and then has 0.5 to 1 second to fade.
    keywords = Lasting(std::move(keywords), 2, 2.5f);
    keywords = Launched(std::move(keywords), {120, 220}, {0, 60});
    keywords = Floored(Falling(std::move(keywords), -500));
    keywords.Bool("effect.SphereEmitter", true)
        .Float("effect.SphereEmitter.TSphereRadius", 4)
        .Bool("particle.CollideEnergy", true)
        .Floats("particle.CollideEnergy.TCollideEnergy", {0.35f, 0.55f})
        .Bool("particle.ModelDraw", true)
        .Name("particle.ModelDraw.TModel", models)
        .Floats("particle.ModelDraw.TInitScale", {0.6f, 1.2f})
        .Bool("particle.ModelSpin", true)
        .Int("particle.ModelSpin.TSpinAxis", 0)
        .Floats("particle.ModelSpin.TSpinStart", {200, 600})
        .Floats("particle.ModelSpin.TSpinEnd", {0, 0})
        .Bool("particle.ModelColorChange", true)
        .Floats("particle.ModelColorChange.TModelColorDelay", {1.5f, 1.5f})
        .Floats("particle.ModelColorChange.TModelEndColor", {1, 1, 1, 0})
        .Bool("particle.AlterChunkTexture", true)
        .Bool("particle.ChunkModels", true)
        .Name("particle.ChunkModels.TChunkModels", models);
    return keywords;
}

/// A column of gold light that rises from a ring on the floor and fades: the way out of the level.
Keywords Beacon()
{
    // Without gravity a sprite rises at its launch speed, so the column fades out between about 60
    // * 1.5 = 90 and 100 * 2.5 = 250 units up. With an average life of 2 and interval of 0.015
    // some 133 sprites are alive, close to the limit of 150.
    Keywords keywords = Streaming(Keywords().Int("effect.MaxParticles", 150), {0.01f, 0.02f});
    keywords = Lasting(std::move(keywords), 1.5f, 2.5f);
    keywords = Launched(std::move(keywords), {60, 100}, {0, 8});
    keywords.Bool("effect.CircleEmitter", true).Float("effect.CircleEmitter.TCircleRadius", 36);
    return Glowing(std::move(keywords), {7, 10}, {1, 0.9f, 0.45f, 1}, {1, 0.45f, 0.1f, 0});
}

}  // namespace

/// Gold motes that drift slowly out of a ring and fade, without weight: the pause screen's. Its
/// places and speeds are the interface's, in which a unit is the screen's width; in that flat
/// scene the sprites' sizes are pixels.
Keywords Motes()
{
    // Speeds of 0.02 to 0.04 over lives of 2 to 3 seconds carry a mote 0.04 to 0.12 of the
    // screen's width. World-sized speeds like those of the other effects would throw it off the
    // screen at once.
    Keywords keywords = Streaming(Keywords().Int("effect.MaxParticles", 80), {0.03f, 0.06f});
    keywords = Lasting(std::move(keywords), 2, 3);
    keywords = Launched(std::move(keywords), {0.02f, 0.04f}, {0, 180});
    keywords.Bool("effect.CircleEmitter", true).Float("effect.CircleEmitter.TCircleRadius", 0.04f);
    return Glowing(std::move(keywords), {6, 10}, {1, 0.85f, 0.4f, 1}, {1, 0.5f, 0.1f, 0});
}

// The one entry point that fills the bundle. The textures and models go into the same bundle as
// the effects that name them.
void AddParticleEffects(BundleWriter& bundle)
{
    AddTextures(bundle);
    AddChunkModels(bundle);
    // A new effect needs a row here to reach the bundle. The splash has its own row although only
    // the fountain spawns it, because it is looked up by name.
    const std::pair<const char*, Keywords> kinds[] = {
        {effects::kSplash, Splash()}, {effects::kFountain, Fountain()},
        {effects::kSparks, Sparks()}, {effects::kTrail, Trail()},
        {effects::kSmoke, Smoke()},   {effects::kChunks, Chunks()},
        {effects::kMotes, Motes()},   {effects::kBeacon, Beacon()},
    };
    for (const auto& [name, keywords] : kinds) {
        bundle.Add("effect", name, WriteEffect(keywords));
    }
}

}  // namespace sample
