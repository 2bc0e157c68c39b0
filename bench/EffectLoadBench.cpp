/*
 * Times the loading of 100 effect types from one template held in memory. The payload and the
 * names are made once, before the loop, so that an iteration covers the loads and not the writing
 * of their input. The managers are started before the first load and stopped in reverse order
 * after the last type has been let go.
 */
#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "game/effects/GameEffectModuleRegistry.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/effects/EffectWriter.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/files/ResourceFixture.h"

#include <benchmark/benchmark.h>

namespace game {
namespace {

constexpr int kTypeCount = 100;

/// A template of middling size: a shape, a schedule, forces, a floor and a stop.
support::ChunkWriter MakeTemplate()
{
    return support::WriteEffect(support::Keywords()
                                    .Int("effect.MaxParticles", 100)
                                    .Bool("effect.SphereEmitter", true)
                                    .Float("effect.SphereEmitter.TSphereRadius", 20)
                                    .Bool("effect.EmitInterval", true)
                                    .Floats("effect.EmitInterval.TEmitInterval", {0.02f, 0.05f})
                                    .Int("effect.EmitInterval.TEmitIntervalCount", 2)
                                    .Bool("effect.CommonGravity", true)
                                    .Floats("effect.CommonGravity.TGravity", {0, 0, -300})
                                    .Bool("effect.ZCollide", true)
                                    .Float("effect.ZCollide.TZFloor", -50)
                                    .Bool("effect.StopAtTime", true)
                                    .Float("effect.StopAtTime.TStopTime", 4)
                                    .Bool("effect.BoundingVolume.TBoundAuto", true));
}

void EffectLoadOf100Types(benchmark::State& state)
{
    const support::CoreFixture core;
    const support::ResourceFixture resources;
    EffectManager::Start();
    ParticleManager::Start();
    // Set before any load, as the template names modules such as SphereEmitter and ZCollide. The
    // pointer takes over the new registry.
    ParticleManager::Get().SetModuleRegistry(
        OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));

    const support::ChunkWriter payload = MakeTemplate();
    std::vector<Symbol> names;
    for (int index = 0; index < kTypeCount; ++index) {
        names.emplace_back(("bench" + std::to_string(index)).c_str());
    }
    // Holds a reference to each type until the whole batch is loaded, so that none is dropped
    // between two loads.
    std::vector<RefPtr<RefCounted>> types(kTypeCount);
    for (auto _ : state) {
        for (int index = 0; index < kTypeCount; ++index) {
            // A new input for each load, so that each one reads the payload from its start.
            support::MemoryInput input(payload);
            types[index] = EffectManager::Get().Load(input, names[index]);
        }
        // Releasing the types is kept out of the time. Left to the next iteration, each assignment
        // to a filled slot would drop the old type inside the timed part. It also leaves no
        // reference here when the managers stop.
        state.PauseTiming();
        std::ranges::fill(types, nullptr);
        state.ResumeTiming();
    }
    ParticleManager::Stop();
    EffectManager::Stop();
}
BENCHMARK(EffectLoadOf100Types)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
