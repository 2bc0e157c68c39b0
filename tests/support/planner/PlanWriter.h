#pragma once

#include "tests/support/files/ChunkWriter.h"

#include <string>
#include <vector>

namespace support {

/// Writes a planning file ("planinfo" version 37): a graph of nodes joined by link pairs, and the
/// block cells that planning creatures refine.
class PlanWriter {
public:
    struct Point {
        float x = 0;
        float y = 0;
        float z = 0;
        uint32_t kind = 5;
    };

    /// Returns the node's index. Nodes are listed as used in the order of adding.
    int Node(float x, float y, float z, std::string name = {}, uint16_t flags = 0);
    /// A pair of links, a to b and b to a. With points, the pair shares one route, which b to a
    /// walks backwards.
    PlanWriter& Link(int a, int b, uint16_t flags = 0x001, std::vector<Point> route = {});
    PlanWriter& Cell(int x, int y, int z, float value);
    /// Leaves out the one part, to show what a file without it gives.
    PlanWriter& WithoutNodes() { return m_writeNodes = false, *this; }
    PlanWriter& WithoutBlock() { return m_writeBlock = false, *this; }
    PlanWriter& Version(int32_t version) { return m_version = version, *this; }

    /// The resource's payload.
    ChunkWriter Write() const;

private:
    struct NodeRecord {
        float x, y, z;
        std::string name;
        uint16_t flags;
        std::vector<int> links;
    };
    struct LinkRecord {
        int target;
        uint16_t flags;
        uint16_t route;
    };

    std::vector<NodeRecord> m_nodes;
    std::vector<LinkRecord> m_links;
    std::vector<std::vector<Point>> m_routes;
    struct CellRecord {
        int x, y, z;
        float value;
    };
    std::vector<CellRecord> m_cells;
    bool m_writeNodes = true;
    bool m_writeBlock = true;
    int32_t m_version = 37;
};

}  // namespace support
