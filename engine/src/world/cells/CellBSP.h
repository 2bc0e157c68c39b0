#pragma once

#include "core/math/Bounds.h"
#include "core/object/RefPtr.h"

#include <bitset>
#include <memory>

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

/// A bit for each cell of a group, in the order of its list.
using CellMask = std::bitset<128>;

/// A sphere, or a box about the same centre.
struct BSPQuery {
    /// How far the shape reaches from its centre along a unit vector.
    float GetExtent(const Vec4& direction) const
    {
        return radius + Dot(Abs(halfSize), Abs(direction));
    }

    Vec4 centre;
    Vec4 halfSize;
    float radius = 0;
};

struct BSPStats {
    int leafCount = 0;
    int depth = 0;  ///< The most nodes on one path.
};

class CellBSPNode {
public:
    virtual ~CellBSPNode() = default;

    /// Sets the bits of the cells that the shape reaches.
    virtual void Query(const BSPQuery& query, CellMask& cells) const = 0;
    /// Into the log.
    virtual void Print(int indent) const = 0;
    virtual BSPStats CountStats() const = 0;
};

/// Divides the space of a cell group by planes, down to its cells.
class CellBSP final : public RefCounted {
public:
    /// What the input is told of a tree that `ReadChunk` rejects. A failed input hears nothing, so
    /// the caller tells it again once it has cleared the failure.
    static constexpr const char* kUnreadTree =
        "a damaged tree of cells, which the group does without";

    /// Reads the payload of a "cellbsp" chunk. Null when it holds no tree, or a damaged one, which
    /// is logged.
    static RefPtr<CellBSP> ReadChunk(ResourceInput& input);

    explicit CellBSP(std::unique_ptr<CellBSPNode> root)
        : m_root(std::move(root)), m_stats(m_root->CountStats())
    {
    }

    const CellBSPNode& GetRoot() const { return *m_root; }
    const BSPStats& GetStats() const { return m_stats; }

    // These only set bits. Touching a plane does not count as reaching across it.
    void FindCell(const Vec4& centre, float radius, CellMask& cells) const;
    void FindCellsInBox(const Box3& box, CellMask& cells) const;

private:
    static std::unique_ptr<CellBSPNode> ReadNode(ResourceInput& input, int32_t depthBudget);

    std::unique_ptr<CellBSPNode> m_root;
    BSPStats m_stats;
};

}  // namespace qelScene
