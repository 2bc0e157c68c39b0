/*
 * Collects nodes, links, routes and cells in memory and writes them as nested chunks. Records
 * refer to each other by index, which is their place in the order of adding, so nodes must be
 * added before the links that join them. Write resolves each node's list of links into chains and
 * changes nothing in the writer.
 */
#include "tests/support/planner/PlanWriter.h"

namespace support {

int PlanWriter::Node(float x, float y, float z, std::string name, uint16_t flags)
{
    m_nodes.push_back({x, y, z, std::move(name), flags, {}});
    // The first node gets 0. Link takes these indices as they are.
    return static_cast<int>(m_nodes.size()) - 1;
}

PlanWriter& PlanWriter::Link(int a, int b, uint16_t flags, std::vector<Point> route)
{
    constexpr uint16_t kNoRoute = 0x7fff;
    // The top bit marks the direction and the rest is the route's index. For route 0, a to b holds
    // 0x0000 and b to a 0x8000. Without points both hold 0x7fff, so real indices have to stay
    // below that.
    constexpr uint16_t kReversed = 0x8000;
    uint16_t index = kNoRoute;
    if (!route.empty()) {
        index = static_cast<uint16_t>(m_routes.size());
        m_routes.push_back(std::move(route));
    }
    // Each link is entered at the node it starts from, before the push that gives it this index.
    m_nodes[a].links.push_back(static_cast<int>(m_links.size()));
    m_links.push_back({b, flags, index});
    m_nodes[b].links.push_back(static_cast<int>(m_links.size()));
    m_links.push_back({a, flags, index == kNoRoute ? kNoRoute : uint16_t(index | kReversed)});
    return *this;
}

PlanWriter& PlanWriter::Cell(int x, int y, int z, float value)
{
    m_cells.push_back({x, y, z, value});
    return *this;
}

ChunkWriter PlanWriter::Write() const
{
    const auto count = static_cast<int>(m_nodes.size());
    ChunkWriter out;
    out.BeginChunk("planinfo", m_version);
    if (m_writeNodes) {
        out.BeginChunk("plannode", 1);
        // The first value is the head of the list of used nodes: node 0, or -1 if there are none.
        out.S16(count > 0 ? 0 : -1).S16(-1).S16(-1).S16(-1);
        // Each node's links are chained in the order of adding.
        std::vector<int> nextLink(m_links.size(), -1);
        for (const NodeRecord& node : m_nodes) {
            for (size_t i = 0; i + 1 < node.links.size(); ++i) {
                // After Link(0, 1) and Link(0, 2), node 0 owns links 0 and 2, so the entry for
                // link 0 is 2 and the others stay -1. A link belongs to one node, so a single
                // array serves all chains.
                nextLink[node.links[i]] = node.links[i + 1];
            }
        }
        out.U32(count);
        for (int i = 0; i < count; ++i) {
            const NodeRecord& node = m_nodes[i];
            out.Float(node.x).Float(node.y).Float(node.z);
            // Only the first link is stored with the node; the rest are reached through the chain.
            out.S16(static_cast<int16_t>(node.links.empty() ? -1 : node.links.front()));
            // The middle value leads to the next used node, and the last node ends the list with
            // -1.
            out.S16(-1).S16(static_cast<int16_t>(i + 1 < count ? i + 1 : -1)).U16(node.flags);
            out.Text(node.name);
        }
        out.U32(static_cast<uint32_t>(m_links.size()));
        for (size_t i = 0; i < m_links.size(); ++i) {
            out.S16(static_cast<int16_t>(m_links[i].target));
            out.S16(static_cast<int16_t>(nextLink[i])).U16(m_links[i].flags).S16(-1);
            out.U16(m_links[i].route);
        }
        out.U32(0);
        out.U32(static_cast<uint32_t>(m_routes.size()));
        for (const auto& route : m_routes) {
            out.U32(static_cast<uint32_t>(route.size()));
            for (const Point& point : route) {
                out.Float(point.x).Float(point.y).Float(point.z).U32(point.kind);
            }
        }
        out.Align(4).EndChunk();
    }
    if (m_writeBlock) {
        out.BeginChunk("planblok", 1);
        out.U32(static_cast<uint32_t>(m_cells.size()));
        for (const CellRecord& cell : m_cells) {
            out.S32(cell.x).S32(cell.y).S32(cell.z).Float(cell.value);
        }
        out.EndChunk();
    }
    return std::move(out.EndChunk());
}

}  // namespace support
