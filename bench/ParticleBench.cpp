/*
 * Times fifty fountain effects as they are refilled, simulated and drawn, and counts the main
 * heap's allocations over the same span. A stage starts the managers, loads one texture and one
 * effect type, and places the instances; each frame then tops up the emitters, updates the effect
 * manager and draws. Frames run untimed first until particles are dying and being replaced, then
 * the timer is opened around the stage's work alone. A last untimed draw counts lit pixels, to
 * show that something was drawn.
 */
#include "core/memory/Heap.h"
#include "core/memory/Memory.h"
#include "effects/EffectInst.h"
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "render/pixmap/Pixmap.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/effects/EffectWriter.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/files/ResourceFixture.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/render/RenderFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace game {
namespace {

using namespace support;

constexpr int kInstances = 50;
constexpr int kParticlesEach = 100;
constexpr float kFrameTime = 1.0f / 60;

/// Sprites that fall, bounce on the floor and fade out over their two seconds.
Keywords Fountain()
{
    return Keywords()
        .Int("effect.MaxParticles", kParticlesEach)
        .Bool("effect.ZCollide", true)
        .Float("effect.ZCollide.TZFloor", 0)
        .Bool("particle.Lifetime", true)
        .Floats("particle.Lifetime.TLifetime", {1.5f, 2.5f})
        .Bool("particle.Gravity", true)
        .Floats("particle.Gravity.TGravity", {0, 0, -400})
        .Bool("particle.ZCollide", true)
        .Bool("particle.CollideEnergy", true)
        .Floats("particle.CollideEnergy.TCollideEnergy", {0.6f, 0.8f})
        .Bool("particle.SpriteDraw", true)
        .Name("particle.SpriteDraw.TSprite", "drop")
        .Floats("particle.SpriteDraw.TSpriteScale", {2, 4})
        .Bool("particle.SpriteColorChange", true)
        .Floats("particle.SpriteColorChange.TSpriteEndColor", {0.2f, 0.4f, 1, 0});
}

/// The effect system with the game's modules, a render device and a texture for the sprites.
class Stage {
public:
    Stage()
    {
        PixmapManager::Create(false);
        MemoryInput texture(WritePixmap(TextureWriter(Image(8, 8, {255, 255, 255}))));
        // Loaded under the name that the effect's TSprite gives, and before the effect itself.
        m_texture = PixmapManager::Get().Load(texture, "drop"_sym);
        EffectManager::Start();
        ParticleManager::Start();
        ParticleManager::Get().SetModuleRegistry(
            OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));
        // Every instance is simulated in every frame.
        EffectManager::Get().SetParticleBudget(kInstances * kParticlesEach * 2);

        MemoryInput effect(WriteEffect(Fountain()));
        m_type = EffectManager::Get().Load(effect, "fountain"_sym);
        EffectType* type = ParticleManager::Get().FindParticleEffect("fountain"_sym);
        for (int i = 0; i < kInstances; ++i) {
            RefPtr<EffectInst>& instance = m_instances.emplace_back(type->CreateInstance());
            Mat44 place = MatrixIdentity();
            // Rows of ten, 100 apart: instance 0 stands at (-450, -200) and instance 49 at (450,
            // 200), all at a depth of -600.
            place.SetTranslation({100.0f * (i % 10) - 450, 100.0f * (i / 10) - 200, -600, 1});
            instance->SetMatrix(place);
            instance->Activate(false);
            instance->Start();
        }
    }

    ~Stage()
    {
        // References go before the managers they came from: instances first, then the effect type,
        // and the texture before the pixmap manager is destroyed.
        m_instances.clear();
        EffectManager::Get().StopAll();
        m_type.Reset();
        ParticleManager::Stop();
        EffectManager::Stop();
        m_texture.Reset();
        PixmapManager::Destroy();
    }

    /// Refills every emitter, simulates a frame and draws it.
    void RunFrame()
    {
        for (const RefPtr<EffectInst>& instance : m_instances) {
            ParticleEmitter& emitter = instance->GetEmitter();
            // Replaces only what has died: a new emitter gets 100 particles, one that has lost
            // three gets three, and a full one none.
            while (emitter.GetParticleCount() < kParticlesEach) {
                // Braces evaluate left to right, so the random draws keep the order x, y, z with
                // any compiler.
                const Vec4 velocity{m_spread(m_random), m_spread(m_random), m_rise(m_random), 0};
                emitter.SpawnParticle(emitter.GetType(), emitter.GetTransform().GetTranslation(),
                                      velocity, emitter.GetParticleClock(), 0);
            }
        }
        EffectManager::Get().Update(kFrameTime);
        Draw();
    }

    void Draw()
    {
        for (const RefPtr<EffectInst>& instance : m_instances) {
            instance->Draw();
        }
    }

private:
    // The fixtures are declared first, so they are ready before the constructor's body runs and
    // outlast the destructor's.
    CoreFixture m_core;
    ResourceFixture m_resources;
    RenderFixture m_render;
    RefPtr<RefCounted> m_texture;
    RefPtr<RefCounted> m_type;
    std::vector<RefPtr<EffectInst>> m_instances;
    // Default seeded, so that every run spawns with the same sequence.
    std::mt19937 m_random;
    std::uniform_real_distribution<float> m_spread{-60, 60};
    std::uniform_real_distribution<float> m_rise{200, 400};
};

/// Fifty fountains of a hundred sprites each, updated and drawn in a scene. The frame's picture is
/// made outside the timing.
void FiftyFountains(benchmark::State& state)
{
    Stage stage;
    RenderDevice& device = RenderDevice::Get();
    uint64_t allocations = 0;
    const auto frame = [&](bool timed) {
        device.BeginFrame();
        SceneParams scene = RenderFixture::WorldScene();
        device.DrawScene(scene);
        const uint32_t before = GetMainHeap().GetAllocCount();
        // The timer may be resumed or paused only inside the benchmark's loop, so warm-up frames
        // must pass false.
        if (timed) {
            state.ResumeTiming();
        }
        stage.RunFrame();
        if (timed) {
            state.PauseTiming();
            allocations += GetMainHeap().GetAllocCount() - before;
        }
        device.EndScene();
        device.EndFrame();
    };
    // Into the steady state: every emitter full, and the first particles dead and reborn.
    for (int warmUp = 0; warmUp < 180; ++warmUp) {
        frame(false);
    }

    int64_t frames = 0;
    for (auto _ : state) {
        // The loop enters with the timer running and must leave it so; the frame resumes and
        // pauses it again in between.
        state.PauseTiming();
        frame(true);
        state.ResumeTiming();
        ++frames;
    }
    // The sprites are there to be seen.
    const Image picture = RenderFixture::Render([&] { stage.Draw(); });
    state.counters["lit_pixels"] =
        static_cast<double>(std::ranges::count_if(picture.GetPixels(), [](const Rgba& pixel) {
            // The channels add up as int, so 255 + 1 counts as lit instead of wrapping to 0.
            return pixel.red + pixel.green + pixel.blue > 0;
        }));
    state.counters["heap_allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["particles"] = kInstances * kParticlesEach;
}
// A fixed count, five simulated seconds, spares the library trial runs that would each repeat the
// set-up and warm-up.
BENCHMARK(FiftyFountains)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace game
