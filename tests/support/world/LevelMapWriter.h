#pragma once

#include "tests/support/render/ModelWriter.h"
#include "world/map/MapSection.h"

#include <deque>

namespace support {

/// One section of a level map. Its outline stands at `position`; all else is in world space.
struct MapSectionWriter {
    struct Marker {
        std::string name;
        Vec4 position;
        Vec4 rotation;
    };
    struct Item {
        MapIcon icon;
        Vec4 position;
    };

    /// Adds the lines round a polygon.
    MapSectionWriter& EdgeLoop(const std::vector<Vec4>& corners);

    std::string name;
    std::string nameKeyword;
    bool secret = false;
    /// The section's place in the map, unless it is set.
    std::optional<uint16_t> visitBit;
    std::vector<std::string> cells;

    /// With neither a position nor an outline, the section has no geometry.
    std::optional<Vec4> position;
    Vec4 rotation;
    std::optional<ModelWriter> outline;
    std::vector<Vec4> edgePoints;  ///< Two to a line.
    std::vector<Marker> markers;
    /// The first is never drawn.
    std::vector<Item> items;
};

/// Writes a level map file (".mp2").
///
///     LevelMapWriter map("vault");
///     map.Add({.name = "hall", .cells = {"hall", "stairs"}, .outline = floorPlan});
///     files.AddDiscFile(map.GetPath(), map.GetBytes());
class LevelMapWriter {
public:
    explicit LevelMapWriter(std::string name) : m_name(std::move(name)) {}

    MapSectionWriter& Add(MapSectionWriter section);

    /// Where the game looks for it on the disc.
    std::string GetPath() const { return "vantorel/map/" + m_name + ".mp2"; }
    Bytes GetBytes() const;

private:
    void WriteMap(ChunkWriter& out) const;

    std::string m_name;
    std::deque<MapSectionWriter> m_sections;
};

}  // namespace support
