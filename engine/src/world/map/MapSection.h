#pragma once

#include "core/math/Bounds.h"
#include "core/object/WeakPtr.h"
#include "render/RenderTypes.h"
#include "world/models/RenderData.h"

#include <optional>

namespace qelScene {

class LevelMap;

enum class MapIcon : uint16_t {
    Marker,
    Animals,
    Powerup,
    Door,
    Switch,
    Security,
    Enemy,
    Mouse,
    Signal,
    MapStation,
};

inline constexpr size_t kMapIconCount = static_cast<size_t>(MapIcon::MapStation) + 1;

/// A place at which the map can be opened. The map itself uses neither its kind nor its values.
struct MapMarker {
    Symbol kind;
    Symbol name;
    uint16_t values[2] = {};
    Vec4 position = kOrigin;
    Vec4 rotation;  ///< Euler angles.
};

/// Something that the map shows by an icon. It uses only the icon and the position.
struct MapItem {
    Symbol kind;
    Symbol name;
    MapIcon icon = MapIcon::Marker;  ///< From the file, so perhaps none of the known ones.
    uint16_t value = 0;
    Vec4 position = kOrigin;
};

/// A section's outline.
class MapGeometry {
public:
    /// The radius of whatever has no model to measure.
    static constexpr float kDefaultRadius = 10.0f;

    void Read(ResourceInput& input);

    const Mat44& GetMatrix() const { return m_matrix; }
    BoundingSphere GetBounds() const;
    void Draw(const Vec4& colour) const;

private:
    Mat44 m_matrix;
    std::unique_ptr<RenderModel, RenderModelReleaser> m_model;  ///< May be null.
};

/// The lines that are drawn over a section, in world space.
class MapEdges {
public:
    void Read(ResourceInput& input);

    /// About the middle of their box, as seen from `origin`. It is as wide as the box's longest
    /// side, so it leaves out the corners.
    BoundingSphere GetBounds(const Vec4& origin) const;
    void Draw() const;

private:
    RenderBlock<LineVertex[]> m_vertices;  ///< Two to a segment.
    uint32_t m_segmentCount = 0;
};

/// Those of a section's outline, by its state. The first that applies is taken.
struct MapOutlineColours {
    Vec4 selected{1, 1, 1, 1};
    Vec4 current{1, 0, 0, 1};
    Vec4 visited{0, 0, 1, 1};
    Vec4 other{0, 1, 0, 1};
};

inline MapOutlineColours g_mapOutlineColours;

/// A piece of a level map, which shows once the player has been in one of its cells.
class MapSection final : public RefCounted {
public:
    enum Flag : uint16_t {
        kSecret = 0x0002,  ///< Revealing the map does not show it.
        // The user interface sets these two.
        kSelected = 0x0100,
        kCurrent = 0x0200,
    };

    explicit MapSection(LevelMap& owner);

    /// Fails the input when the record is damaged, or its render data cannot be made.
    void Read(ResourceInput& input);

    const Symbol& GetName() const { return m_name; }
    /// The key of the text that the player sees as its name.
    const Symbol& GetNameKeyword() const { return m_nameKeyword; }

    bool HasFlag(Flag flag) const { return m_flags & flag; }
    void SetFlag(Flag flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }

    /// Never while the map has no bit for it.
    bool IsVisited() const;
    void SetVisited(bool visited);
    bool IsShown() const;

    /// That of its outline; the origin without one.
    Vec4 GetPosition() const;
    /// Relative to its position.
    const BoundingSphere& GetBounds() const { return m_bounds; }

    std::span<const MapMarker> GetMarkers() const { return m_markers; }
    std::span<const MapItem> GetItems() const { return m_items; }
    /// The first of that name, or null.
    const MapMarker* FindMarker(const Symbol& name) const;

    // Neither draws a section that is not shown.
    void DrawOutline() const;
    /// The edges, the markers and the items.
    void DrawContents() const;

private:
    void ReadMarkers(ResourceInput& input);
    void ReadItems(ResourceInput& input);
    BoundingSphere ComputeBounds() const;
    const Vec4& GetOutlineColour() const;
    void DrawIcon(MapIcon icon, const Mat44& matrix) const;

    WeakPtr<LevelMap> m_owner;
    Symbol m_name;
    Symbol m_nameKeyword;
    uint16_t m_flags = 0;
    uint16_t m_visitBit = 0;
    std::optional<MapGeometry> m_geometry;
    std::optional<MapEdges> m_edges;
    Array<MapMarker> m_markers{AllocKind::LevelMap};
    Array<MapItem> m_items{AllocKind::LevelMap};
    BoundingSphere m_bounds;
};

}  // namespace qelScene
