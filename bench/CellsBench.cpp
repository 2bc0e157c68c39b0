// Loading a group of ever more rooms, and making each of them resident and absent. The time for one
// cell should not grow with the group, and no step should take over 2 ms.

#include "platform/graphics/Graphics.h"
#include "platform/kernel/Clock.h"
#include "render/device/GsMemory.h"
#include "tests/support/world/CellFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace qelScene {
namespace {

using namespace support;

/// Finds the longest step of a procedure. Each step counts with its best time over all the runs,
/// which leaves out what the machine did besides.
class StepTimer {
public:
    void BeginRun()
    {
        m_next = 0;
        m_run = {};
    }

    template <class Step>
    void Time(Step step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        const Milliseconds time = std::chrono::steady_clock::now() - start;
        m_run += time;
        m_times.resize(std::max(m_times.size(), m_next + 1), time);
        m_times[m_next] = std::min(m_times[m_next], time);
        ++m_next;
    }

    double GetLongest() const { return std::ranges::max(m_times).count(); }
    /// The time that the steps of this run took together, in seconds.
    double GetRunSeconds() const { return std::chrono::duration<double>(m_run).count(); }

private:
    using Milliseconds = std::chrono::duration<double, std::milli>;

    std::vector<Milliseconds> m_times;
    size_t m_next = 0;
    Milliseconds m_run{};
};

/// A row of lit rooms with doors between them and eight solid crates in each.
CellGroupWriter MakeLevel(int cellCount)
{
    constexpr float kSize = 512;
    constexpr int kCratesPerRoom = 8;

    CellGroupWriter level("level");
    level.AddTexture("tiles", TextureWriter(Image(128, 128)));
    const int32_t crate =
        level.AddModel({.render = ModelWriter().Add({Mesh::Box({}, {32, 32, 32}), {"tiles"}}),
                        .collision = CollisionShape().AddFloor({0, 0, 32}, {32, 32, 32})});
    CellSpec* previous = nullptr;
    for (int i = 0; i < cellCount; ++i) {
        const std::string name = "room" + std::to_string(i);
        const Box3 box{{i * kSize, 0, 0}, {(i + 1) * kSize, kSize, 256}};
        CellSpec& room = level.AddRoom(name, box, {.floor = {"tiles"}, .walls = {"tiles"}});
        level.AddLight(MakeOmniLight(box.GetCentre(), ColorWhite, kSize));
        for (int j = 0; j < kCratesPerRoom; ++j) {
            level.AddInstance(
                room, {name + "_" + std::to_string(j), crate, box.min + kAxisX * (60.0f * j)});
        }
        if (previous) {
            Connect(*previous, room);
        }
        previous = &room;
    }
    level.AddBSP();
    return level;
}

/// Ends a frame with nothing drawn, between streaming steps as the game's frames come between them:
/// the device lets go of a dumped cell's textures and models some frames later, and the next cells
/// reuse that memory.
/// It waits until the frame is shown and drawn, so that none of its work falls inside a timed step.
void EndEmptyFrame()
{
    RenderDevice& device = RenderDevice::Get();
    device.BeginFrame();
    device.EndFrame();
    const bool isSecondInLine = !device.CanBeginFrame();
    for (int i = 0; i <= isSecondInLine; ++i) {
        host::WaitForVerticalBlank();
    }
    uint32_t pixel = 0;
    host::ReadGsImage(
        {.block = kBackBufferBlock, .bufferWidth = kScreenBufferWidth, .width = 1, .height = 1},
        std::span(&pixel, 1));
}

/// `cellCount`: the cells that one iteration streams.
void Report(benchmark::State& state, const StepTimer& steps, int64_t cellCount)
{
    using benchmark::Counter;
    state.counters["per_cell"] = Counter(static_cast<double>(cellCount),
                                         Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["longest_step_ms"] = steps.GetLongest();
}

void LoadCellGroup(benchmark::State& state)
{
    const CellFixture fixture;
    BundleWriter bundle;
    MakeLevel(state.range(0)).AddGroupTo(bundle);
    fixture.AddDiscFile("level.bg2", bundle.GetBytes());

    StepTimer steps;
    for (auto _ : state) {
        steps.BeginRun();
        const std::unique_ptr<StreamLoader> stream = StreamManager::Get().OpenBigfile("level.bg2");
        while (!stream->IsFinished()) {
            steps.Time([&] { stream->Update(); });
        }
        if (std::ssize(CellManager::Get().GetCells()) != state.range(0)) {
            state.SkipWithError("the group did not load");
        }
    }
    Report(state, steps, state.range(0));
}
BENCHMARK(LoadCellGroup)->RangeMultiplier(4)->Range(8, 128)->Unit(benchmark::kMillisecond);

/// Makes every `stride`th cell of a level of `range(0)` rooms resident and then absent, one after
/// another, and times the streaming steps alone: the frames between them are the game's.
void StreamCells(benchmark::State& state, int stride)
{
    CellFixture fixture;
    const RefPtr<CellGroup> level = fixture.LoadGroup(MakeLevel(state.range(0)));

    StepTimer steps;
    const auto streamUntil = [&](Cell& cell, CellState goal) {
        while (cell.GetState() != goal) {
            steps.Time([&] { cell.Stream(); });
        }
    };
    const auto& cells = level->GetCells();
    for (auto _ : state) {
        steps.BeginRun();
        for (uint32_t i = 0; i < cells.GetCount(); i += stride) {
            Cell& cell = *cells[i];
            cell.RequestLoad();
            streamUntil(cell, CellState::Resident);
            if (!cell.GetInstances().Front()->GetRenderObject()) {
                state.SkipWithError("a cell did not load");
            }
            cell.RequestDump();
            streamUntil(cell, CellState::Absent);
            EndEmptyFrame();
        }
        state.SetIterationTime(steps.GetRunSeconds());
    }
    Report(state, steps, state.range(0) / stride);
}

/// The disc data of one pass grows with the level, from 650 KB at 8 rooms to 10.5 MB at 128: the
/// host's copies of it out of its file cache stay cheap as long as it stays in the processor's
/// shared cache from one pass to the next, which it does while the frames between the steps touch
/// little memory besides.
void StreamEveryCell(benchmark::State& state)
{
    StreamCells(state, 1);
}
BENCHMARK(StreamEveryCell)
    ->RangeMultiplier(4)
    ->Range(8, 128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// Eight cells spread over ever larger levels. Each iteration touches the same amount of disc data
/// and cell objects whatever the level's size, so, unlike the benchmark above, this one keeps the
/// caches out of the growth: its time should not grow at all.
void StreamEightCells(benchmark::State& state)
{
    constexpr int kStreamed = 8;
    StreamCells(state, static_cast<int>(state.range(0) / kStreamed));
}
BENCHMARK(StreamEightCells)
    ->RangeMultiplier(4)
    ->Range(8, 128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelScene
