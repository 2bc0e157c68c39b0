#include "core/memory/Heap.h"
#include "core/memory/Memory.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/ui/parts/UIScreenScript.h"
#include "platform/kernel/Clock.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/render/RenderFixture.h"

#include <benchmark/benchmark.h>

namespace game {
namespace {

using namespace support;

constexpr int kGroups = 4;
constexpr int kPartsPerGroup = 9;

/// A HUD's classes: parts whose "drawprim" handlers draw their border through the native, and a
/// screen that holds them.
void AssembleHud(NativeWorld& world)
{
    world.Class("plainpart", "uipartscript");
    world.Class("hudpart", "uipartscript")
        .Member("drawn", kInt)
        .Event("drawprim")
        .Increment("drawn")
        .Invoke(Opcode::CallClass, "drawprim");
    world.Class("hudscreen", "uiscreenscript")
        .Event("drawprim")
        .Invoke(Opcode::CallClass, "drawprim");
    world.Class("hudmanager", "uimanagerscript");
}

/// 41 visible parts (the screen, four groups of nine leaves and the groups themselves), each
/// drawn through its script's handler, which draws its border: one frame of the walk. With the
/// argument 0 the leaves have no handler, which leaves the walk alone: each call of a handler
/// costs the interpreter its frame.
void HudOf40PartsInAFrame(benchmark::State& state)
{
    const char* leafClass = state.range(0) ? "hudpart" : "plainpart";
    NativeWorld world{{GetGameNativeTypes()}};
    AssembleHud(world);
    RenderFixture render;
    auto& screen = static_cast<UIScreenScript&>(world.Start("hudscreen"));
    UIPartScript::s_width(screen) = 1;
    UIPartScript::s_height(screen) = 1;
    for (int group = 0; group < kGroups; ++group) {
        auto& box = static_cast<UIPartScript&>(world.Start("hudpart"));
        screen.AddSubpart(&box);
        for (int i = 0; i < kPartsPerGroup; ++i) {
            auto& leaf = static_cast<UIPartScript&>(world.Start(leafClass));
            UIPartScript::s_x(leaf) = 0.02f + 0.1f * float(i);
            UIPartScript::s_y(leaf) = 0.02f + 0.2f * float(group);
            UIPartScript::s_width(leaf) = 0.08f;
            UIPartScript::s_height(leaf) = 0.05f;
            UIPartScript::s_borderLineColor(leaf) = NTColor{1, 1, 1, 1};
            box.AddSubpart(&leaf);
        }
    }

    RenderDevice& device = RenderDevice::Get();
    uint64_t allocations = 0;
    for (auto _ : state) {
        SceneParams scene = RenderFixture::ScreenScene();
        device.BeginFrame();
        device.DrawScene(scene);
        const uint32_t before = GetMainHeap().GetAllocCount();
        screen.Render();
        allocations += GetMainHeap().GetAllocCount() - before;
        device.EndScene();

        state.PauseTiming();
        device.EndFrame();
        host::WaitForVerticalBlank();
        state.ResumeTiming();
    }
    state.counters["parts"] = 1 + kGroups * (1 + kPartsPerGroup);
    state.counters["heap_allocations_per_frame"] = {static_cast<double>(allocations),
                                                    benchmark::Counter::kAvgIterations};
}
BENCHMARK(HudOf40PartsInAFrame)->Arg(1)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);

/// Binding the interface's three native classes, as the loader does when it links them.
void BindTheInterfaceClasses(benchmark::State& state)
{
    NativeWorld world{{GetGameNativeTypes()}};
    AssembleHud(world);
    world.Load();
    ScriptClass* classes[] = {&world.GetLoadedClass("uipartscript"),
                              &world.GetLoadedClass("uiscreenscript"),
                              &world.GetLoadedClass("uimanagerscript")};
    bool bound = true;
    for (auto _ : state) {
        for (ScriptClass* scriptClass : classes) {
            bound = scriptClass->GetDescriptor()->Bind(scriptClass) && bound;
        }
    }
    state.counters["classes"] = std::size(classes);
    state.counters["bound"] = bound;
}
BENCHMARK(BindTheInterfaceClasses)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game
