#pragma once

#include "core/object/Singleton.h"
#include "world/map/LevelMap.h"
#include "world/models/Model.h"

#include <array>

namespace qelScene {

/// The names of the icons' models, in the order of `MapIcon`.
inline constexpr const char* kMapIconModels[kMapIconCount] = {
    "map/icons/MapItemMarker",     "map/icons/MapItemAnimals", "map/icons/MapItemPowerup",
    "map/icons/MapItemDoor",       "map/icons/MapItemSwitch",  "map/icons/MapItemSecurity",
    "map/icons/MapItemEnemy",      "map/icons/MapItemMouse",   "map/icons/MapItemSignal",
    "map/icons/MapItemMapStation",
};

/// Holds the loaded level maps, and the icons that all of them draw with. Destroyed before the
/// model manager and the render device.
class LevelMapManager : public Singleton<LevelMapManager, AllocKind::LevelMap> {
public:
    using LoadedHook = void (*)(LevelMap& map);

    /// Gets each map that is newly read: the save system restores its visited bits. May be null.
    static void SetLoadedHook(LoadedHook hook) { s_loadedHook = hook; }

    /// Reads the map's file at once, unless the map is loaded. Null when there is no such map.
    LevelMap* Load(const Symbol& name);
    void Unload(const Symbol& name);
    void Clear() { m_maps.Clear(); }
    /// Null when it is not loaded.
    LevelMap* Find(const Symbol& name) const;

    /// Takes the icons from among the loaded models.
    void LoadMapIcons();
    /// Null for one that is missing or unknown.
    Model* GetIcon(MapIcon icon) const;
    /// All are visible at first.
    bool IsIconVisible(MapIcon icon) const;
    void SetIconVisible(MapIcon icon, bool visible);

private:
    friend Singleton;

    struct Icon {
        RefPtr<Model> model;
        bool visible = true;
    };

    LevelMapManager() = default;

    static inline LoadedHook s_loadedHook = nullptr;

    Array<RefPtr<LevelMap>> m_maps{AllocKind::LevelMap};
    std::array<Icon, kMapIconCount> m_icons;
};

}  // namespace qelScene
