/*
 * Loads level maps by name and keeps them until they are unloaded, and holds the model and the
 * visibility of each icon. Callers get plain pointers, while the list's references keep the maps
 * alive.
 */
#include "world/map/LevelMapManager.h"

#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "files/StreamInput.h"
#include "world/models/ModelManager.h"

namespace qelScene {

namespace {

constexpr int32_t kReadBufferSize = 128 << 10;

RefPtr<LevelMap> ReadMap(const Symbol& name)
{
    const String path = "vantorel/map/" + SymbolConcat(name, ".mp2");
    const auto input = FileSystem::GetDefaultMount()->LoadToInput(path, kReadBufferSize);
    if (!input) {
        return nullptr;
    }
    RefPtr<LevelMap> map = LevelMap::ReadFile(*input);
    // A file of another type or version gives null without failing the input, so it is not logged.
    if (input->HasFailed()) {
        LogChannel(Channel::RsrcMgr).Printf("The level map '%s' is damaged\n", path.CStr());
    }
    return map;
}

}  // namespace

LevelMap* LevelMapManager::Load(const Symbol& name)
{
    if (name.IsEmpty()) {
        return nullptr;
    }
    if (LevelMap* loaded = Find(name)) {
        return loaded;
    }
    // A failed read leaves nothing behind, so the next call for this name tries the file again.
    const RefPtr<LevelMap> map = ReadMap(name);
    if (map) {
        m_maps.PushBack(map);
        if (s_loadedHook) {
            s_loadedHook(*map);
        }
    }
    return map;
}

void LevelMapManager::Unload(const Symbol& name)
{
    if (LevelMap* map = Find(name)) {
        m_maps.RemoveAtUnordered(m_maps.IndexOf(map));
    }
}

LevelMap* LevelMapManager::Find(const Symbol& name) const
{
    // Compares the name stored in the map's file, not the one by which the file was opened.
    const auto found = std::ranges::find(m_maps, name, &LevelMap::GetName);
    return name && found != m_maps.end() ? found->Get() : nullptr;
}

void LevelMapManager::LoadMapIcons()
{
    for (size_t i = 0; i < kMapIconCount; ++i) {
        // Calling this again replaces the models and leaves the visible flags as they are.
        m_icons[i].model = ModelManager::Get().GetModel(Symbol(kMapIconModels[i]));
    }
}

Model* LevelMapManager::GetIcon(MapIcon icon) const
{
    // Sections pass on icon numbers from their files unchecked, so one out of range must be caught
    // here.
    const auto index = static_cast<size_t>(icon);
    return index < kMapIconCount ? m_icons[index].model.Get() : nullptr;
}

bool LevelMapManager::IsIconVisible(MapIcon icon) const
{
    const auto index = static_cast<size_t>(icon);
    return index < kMapIconCount && m_icons[index].visible;
}

void LevelMapManager::SetIconVisible(MapIcon icon, bool visible)
{
    if (const auto index = static_cast<size_t>(icon); index < kMapIconCount) {
        m_icons[index].visible = visible;
    }
}

}  // namespace qelScene
