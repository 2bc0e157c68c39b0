/*
 * Loads a region bundle in one blocking call and keeps its resources alive through
 * g_heldResources. That one reference is also the open state: setting it opens the bundle, and
 * resetting it closes it.
 */
#include "regions/RegionBigfile.h"

#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamLoader.h"
#include "files/streams/StreamManager.h"

namespace qelScene {

namespace {

/// All other files come in bundles and in the archive.
constexpr std::string_view kLooseFileEndings[] = {
    ".bg2", ".ini",    ".rdb",     ".rdb.tmp", ".erg", ".xvu", ".mp2", ".dir", ".dem",
    ".san", "log.txt", "list.txt", ".str",     ".rkv", ".pss", ".icn", ".dat",
};

RefPtr<BigfileResourceList> g_heldResources;

bool IsLooseFile(const String& path)
{
    // Compares the end of the whole path, case included: "errorlog.txt" passes by way of
    // "log.txt", while "game.INI" does not.
    return std::ranges::any_of(kLooseFileEndings,
                               [&](std::string_view end) { return path.View().ends_with(end); });
}

}  // namespace

String GetRegionBigfilePath(const String& regionName)
{
    ResourcePathManager& paths = ResourcePathManager::Get();
    String path = paths.MakePath(PathKind::Region, regionName);
    const String extension = paths.GetDefaultExtension(PathKind::Region);
    const std::string_view replacement = GetRegionBigfileExtension();
    return path.Replace(path.FindCStr(extension.CStr()), extension.GetLength(), replacement.data(),
                        replacement.size());
}

void OpenRegionBigfile(const String& name)
{
    const String path = ResourcePathManager::Get().GetRoot() + name + GetRegionBigfileExtension();
    // Stays in force even if the open below fails, and closing does not lift it.
    FileSystem::GetDefaultMount()->SetFilter(IsLooseFile);

    const std::unique_ptr<StreamLoader> stream = StreamManager::Get().OpenBigfile(path);
    if (!stream) {
        LogError("Cannot find bigfile '%s'\n", path.CStr());
        CloseRegionBigfile();
        return;
    }
    // Nothing else advances the stream during this wait, so the loop drives the manager itself.
    while (!stream->IsFinished()) {
        StreamManager::Get().Update();
    }
    // The previous bundle is held until this assignment, so both sets of resources can be in
    // memory while streaming.
    g_heldResources = stream->GetResourceList();
}

void CloseRegionBigfile()
{
    g_heldResources.Reset();
}

bool IsRegionBigfileOpen()
{
    return static_cast<bool>(g_heldResources);
}

}  // namespace qelScene
