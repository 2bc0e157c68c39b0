/*
 * Times the signal volumes over a region built in memory, a row of ten prisms placed as instances
 * of one model. One benchmark times the loading of the region's volumes, the other a frame in
 * which a hundred creatures are moved and tested against them. Both install the region in a
 * fixture, load it and hand it to SignalVolumes, whose static state they clear with RemoveAll
 * before they return.
 */
#include "game/bindings/GameNativeTypes.h"
#include "game/creatures/level/SignalVolumes.h"
#include "tests/support/regions/RegionFixture.h"
#include "tests/support/world/CellGroupWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace game {
namespace {

using namespace support;

constexpr int kVolumeCount = 10;
constexpr int kCreatureCount = 100;
constexpr float kSpacing = 300;
constexpr float kRadius = 100;
constexpr float kHeight = 100;

/// An upright prism of `sides` sides, whose faces all lie in planes of their own: 4 * sides - 4
/// triangles.
CollisionShape MakePrism(int sides)
{
    // `i` may equal `sides`, a full turn, which closes the last side face where corner 0 lies.
    const auto corner = [sides](int i, float z) {
        const float angle = 2 * kPi * float(i) / float(sides);
        return Vec4(kRadius * std::cos(angle), kRadius * std::sin(angle), z, 1);
    };
    CollisionShape prism;
    for (int i = 0; i < sides; ++i) {
        prism.AddQuad(corner(i, 0), corner(i + 1, 0), corner(i + 1, kHeight), corner(i, kHeight));
    }
    // Fans from corner 0 close both ends with sides - 2 triangles apiece. The bottom takes its
    // corners in the opposite order to the top, so that its faces point down, out of the solid.
    for (int i = 1; i + 1 < sides; ++i) {
        prism.AddTriangle(corner(0, 0), corner(i + 1, 0), corner(i, 0));
        prism.AddTriangle(corner(0, kHeight), corner(i, kHeight), corner(i + 1, kHeight));
    }
    return prism;
}

/// A row of marked prisms that share a script, with this many faces in all.
void InstallRegion(RegionFixture& world, int faceCount)
{
    // Solves 4 * sides - 4 for one prism's share, rounding down: 500 faces are 50 a prism, (50 +
    // 4) / 4 = 13 sides, and so 48 triangles. Fewer than three sides enclose nothing.
    const int sides = std::max(3, (faceCount / kVolumeCount + 4) / 4);
    world.scripts.Package("vault")
        .Class("alarm", "signalvolumescript")
        .Body()
        .Set("m_enabled", true);
    BundleWriter bundle;
    world.scripts.AddTo(bundle, "vault");
    CellGroupWriter cells("vault");
    CellSpec& hall =
        cells.AddCell("hall", Box3{{-500, -500, -500}, {kSpacing * kVolumeCount, 500, 500}});
    ModelSpec prism{.collision = MakePrism(sides)};
    prism.attributes.Int("SignalVolume", 1).Name("GroupName", "alarm");
    const int32_t model = cells.AddModel(prism);
    for (int i = 0; i < kVolumeCount; ++i) {
        cells.AddInstance(hall, {"box" + std::to_string(i), model, {kSpacing * i, 0, 0}});
    }
    world.AddCellGroup(bundle, cells);
    world.Install(RegionWriter("vault").Package("vault").CellGroup("vault"), bundle);
}

/// The planes and the tree of a region's volumes, as each load of it builds them.
void BuildSignalVolumes(benchmark::State& state)
{
    RegionFixture world({GetGameNativeTypes()});
    InstallRegion(world, int(state.range(0)));
    const RegionDBase* region = world.LoadRegion("vault");
    size_t planes = 0;
    for (auto _ : state) {
        SignalVolumes::LoadRegion(*region);
        // The clock stops here so that LoadRegion alone is timed. The planes are counted before
        // the unload, while the volumes still exist.
        state.PauseTiming();
        planes = SignalVolumes::GetVolumes()[0]->GetPlanes().size();
        SignalVolumes::UnloadRegion(*region);
        state.ResumeTiming();
    }
    state.counters["planes_per_volume"] = double(planes);
    SignalVolumes::RemoveAll();
}
BENCHMARK(BuildSignalVolumes)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000);

/// One frame of walkers that move through the row of volumes.
void TestCreaturesAgainstSignalVolumes(benchmark::State& state)
{
    RegionFixture world({GetGameNativeTypes()});
    InstallRegion(world, int(state.range(0)));
    SignalVolumes::LoadRegion(*world.LoadRegion("vault"));
    std::vector<Creature*> walkers;
    std::vector<std::unique_ptr<WalkerSignalVolumeState>> states;
    for (int i = 0; i < kCreatureCount; ++i) {
        walkers.push_back(&world.Birth());
        states.push_back(std::make_unique<WalkerSignalVolumeState>());
        states.back()->SetEnabled(true);
    }
    SignalVolumeListener listener;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kCreatureCount; ++i) {
            // Walkers start 31 units apart and move 7 a frame, wrapping at 3000, the row's length.
            // In frame 1 walker 99 gets 7 + 3069 = 3076 and so stands at 76, inside the first
            // prism.
            const float x = std::fmod(float(frame * 7 + i * 31), kSpacing * kVolumeCount);
            walkers[i]->SetPosition({x, 0, kHeight / 2, 1});
            SignalVolumes::UpdateCreature(*states[i], walkers[i], listener);
        }
    }
    states.clear();
    SignalVolumes::RemoveAll();
}
BENCHMARK(TestCreaturesAgainstSignalVolumes)->Arg(500);

}  // namespace
}  // namespace game
