/*
 * Measures how long a region takes to load as its actors or rooms grow in number, and finds the
 * slowest single step of streaming one in and out. InstallRegion builds the content once, before
 * timing, and each iteration then loads it, dumps it and releases the leftovers, so that the next
 * iteration can load it again.
 */
#include "tests/support/regions/RegionFixture.h"
#include "world/cells/CellScheduler.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace qelScene {
namespace {

using namespace support;

constexpr float kRoomSize = 400;

/// A row of rooms, with scripted actors of eight classes spread evenly over them.
void InstallRegion(RegionFixture& world, int actorCount, int cellCount)
{
    constexpr int kClassCount = 8;

    BundleWriter bundle;
    CellGroupWriter cells("vault");
    // Still used after the next AddRoom, so adding a room must leave references to earlier ones
    // valid.
    CellSpec* previous = nullptr;
    for (int i = 0; i < cellCount; ++i) {
        const Box3 box{{kRoomSize * i, 0, 0}, {kRoomSize * (i + 1), kRoomSize, kRoomSize}};
        CellSpec& room = cells.AddRoom("room" + std::to_string(i), box);
        if (previous) {
            Connect(*previous, room);
        }
        previous = &room;
    }
    cells.AddBSP();
    world.AddCellGroup(bundle, cells);

    world.scripts.Package("vault").Class("rat", "creaturescript");
    world.scripts.AddTo(bundle, "vault");
    // Wraps around, so actor 9 gets the class of actor 1, "rat1_".
    const auto getClass = [](int i) { return "rat" + std::to_string(i % kClassCount) + "_"; };
    for (int i = 0; i < kClassCount; ++i) {
        world.AddCreatureClass(bundle, getClass(i), {.scriptClass = "vault/rat"});
    }

    RegionWriter region("vault");
    region.Package("vault").CellGroup("vault");
    for (int i = 0; i < actorCount; ++i) {
        // The half centres each actor in its share of the row: four actors in one room stand at x
        // = 50, 150, 250 and 350.
        region.Actor(getClass(i), "", {kRoomSize * cellCount * (i + 0.5f) / actorCount, 200, 50});
    }
    world.Install(region, bundle);
}

void LoadRegion(benchmark::State& state, int actorCount, int cellCount)
{
    RegionFixture world({}, true);
    InstallRegion(world, actorCount, cellCount);
    for (auto _ : state) {
        if (!world.LoadRegion("vault")) {
            state.SkipWithError("the region did not load");
        }
        // Only loading is timed.
        state.PauseTiming();
        world.DumpRegion("vault");
        world.ReleaseLeftovers();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    // Seconds per actor or room: 30 iterations of 400 actors divide the total time by 12,000.
    state.counters["each"] =
        Counter(state.range(0), Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void LoadRegionByActors(benchmark::State& state)
{
    LoadRegion(state, state.range(0), 1);
}
BENCHMARK(LoadRegionByActors)->Arg(100)->Arg(400)->Arg(1600)->Iterations(30);

void LoadRegionByCells(benchmark::State& state)
{
    // With no actors, the division by their count is never reached.
    LoadRegion(state, 0, state.range(0));
}
BENCHMARK(LoadRegionByCells)->Arg(8)->Arg(32)->Arg(128)->Iterations(30);

/// Loads and dumps the largest region one step at a time. Each step counts with its best time, so
/// that a busy machine does not show.
void LongestStreamingStep(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;

    RegionFixture world({}, true);
    InstallRegion(world, 1600, 128);
    // Creatures do not run meanwhile, so a frame's time is the step's.
    TimeGroups::Get().SetPaused(true);
    std::vector<Clock::duration> steps;
    for (auto _ : state) {
        size_t step = 0;
        for (const auto request : {RequestRegionLoad, RequestRegionDump}) {
            // The step number runs on from load to dump, so each step of both has its own slot.
            for (const auto thread = request("vault", false); thread->IsRunning(); ++step) {
                CellScheduler::Get().SetBudget(1);
                const Clock::time_point start = Clock::now();
                Scheduler::Get().Update(0);
                const Clock::duration time = Clock::now() - start;
                Scheduler::Get().PostUpdate();
                // A new slot starts at the maximum, so its first measured time always replaces it.
                steps.resize(std::max(steps.size(), step + 1), Clock::duration::max());
                steps[step] = std::min(steps[step], time);
            }
        }
        world.ReleaseLeftovers();
    }
    // The slowest step by best times, in seconds.
    state.counters["longest"] = std::chrono::duration<double>(std::ranges::max(steps)).count();
    state.counters["steps"] = steps.size();
}
BENCHMARK(LongestStreamingStep)->Iterations(5);

}  // namespace
}  // namespace qelScene
