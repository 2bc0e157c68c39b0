/*
 * Keeps the paths of requested modules in a list that a reboot empties; a module's id is its index
 * there, so loading a path again gives the same id.
 */
#include "platform/kernel/IoProcessor.h"

#include "platform/kernel/GameThread.h"

#include <algorithm>
#include <string>
#include <vector>

namespace host {
namespace {

std::vector<std::string> g_modules;
bool g_failing = false;

}  // namespace

bool RebootIoProcessor(std::string_view imagePath)
{
    g_modules.clear();
    return !imagePath.empty();
}

int LoadIoModule(std::string_view path, std::string_view)
{
    if (g_failing) {
        return -1;
    }
    // The list outlives the call, so its storage must come from `malloc`, not the engine's heap.
    const HostHeapScope hostHeap;
    auto module = std::ranges::find(g_modules, path);
    if (module == g_modules.end()) {
        module = g_modules.emplace(module, path);
    }
    return static_cast<int>(module - g_modules.begin());
}

bool IsIoModuleLoaded(std::string_view name)
{
    return std::ranges::any_of(
        g_modules, [name](const std::string& path) { return path.find(name) != path.npos; });
}

void SetIoModulesFailing(bool failing)
{
    g_failing = failing;
}

}  // namespace host
