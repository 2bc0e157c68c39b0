/*
 * Reads a tree of dividing planes from a resource and walks it to mark the cells that a sphere or
 * a box reaches. `ReadChunk` checks the version, then `ReadNode` builds the tree depth first, each
 * plane node owning its two children. A node that cannot be read drops the whole tree, so a
 * finished one has no null children and queries need not test for them.
 */
#include "world/cells/CellBSP.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"

namespace qelScene {
namespace {

enum class NodeKind : uint8_t { Leaf, Plane };

constexpr uint32_t kVersionWithoutTree = 0;
constexpr uint32_t kVersion = 1;
/// Bounds the recursion, whatever limit the file asks for.
constexpr int32_t kGreatestDepth = 256;

using NodePtr = std::unique_ptr<CellBSPNode>;

// Returns `nullptr_t` so that both `ReadChunk` and `ReadNode` can hand it straight back, though
// their pointer types differ.
std::nullptr_t Reject(const char* reason)
{
    LogError("CellBSP: %s\n", reason);
    return nullptr;
}

class CellBSPLeaf final : public CellBSPNode {
public:
    static constexpr int16_t kNoCell = -1;

    static bool IsValidIndex(int16_t index)
    {
        // Accepts -1 to 127. Every value but -1 is a bit position in the mask, so `Query` can set
        // it without a range check.
        return index >= kNoCell && index < static_cast<int>(CellMask().size());
    }

    explicit CellBSPLeaf(int16_t cellIndex) : m_cellIndex(cellIndex) {}

    void Query(const BSPQuery&, CellMask& cells) const override
    {
        if (m_cellIndex != kNoCell) {
            cells[m_cellIndex] = true;
        }
    }

    void Print(int indent) const override
    {
        LogPrintf("%*sLeaf Node: cell index = %d\n", indent, "", m_cellIndex);
    }

    BSPStats CountStats() const override { return {.leafCount = 1, .depth = 1}; }

private:
    int16_t m_cellIndex;
};

class CellBSPPlaneNode final : public CellBSPNode {
public:
    CellBSPPlaneNode(const Vec4& normal, float distance, NodePtr front, NodePtr back)
        : m_normal(normal), m_distance(distance), m_front(std::move(front)), m_back(std::move(back))
    {
    }

    void Query(const BSPQuery& query, CellMask& cells) const override
    {
        const float height = Dot(query.centre, m_normal);
        const float extent = query.GetExtent(m_normal);
        // A shape may go down both sides. With the plane at 10, a height of 9 and an extent of 2
        // give 10 < 11 and 7 < 10, so both children are asked. At a height of 12 only the front
        // is, as 10 < 10 fails.
        if (m_distance < height + extent) {
            m_front->Query(query, cells);
        }
        if (height - extent < m_distance) {
            m_back->Query(query, cells);
        }
    }

    void Print(int indent) const override
    {
        LogPrintf("%*sNonleaf Node: plane = (%g)x + (%g)y + (%g)z = %g\n", indent, "", m_normal.x,
                  m_normal.y, m_normal.z, m_distance);
        LogPrintf("%*sFront child:\n", indent, "");
        m_front->Print(indent + 1);
        LogPrintf("%*sBack child:\n", indent, "");
        m_back->Print(indent + 1);
    }

    BSPStats CountStats() const override
    {
        const BSPStats front = m_front->CountStats();
        const BSPStats back = m_back->CountStats();
        return {front.leafCount + back.leafCount, std::max(front.depth, back.depth) + 1};
    }

private:
    Vec4 m_normal;
    float m_distance;
    NodePtr m_front;
    NodePtr m_back;
};

}  // namespace

RefPtr<CellBSP> CellBSP::ReadChunk(ResourceInput& input)
{
    // Taken before the first read, so that a damage report points to the start of the payload.
    const uint32_t offset = input.GetPosition();
    const uint32_t version = input.ReadU32();
    if (version == kVersionWithoutTree) {
        return nullptr;
    }
    if (version != kVersion) {
        input.ReportDamage(kUnreadTree, offset);
        return Reject("Unrecognized chunk format");
    }
    input.ReadU32();  // A count, which the tree gives anyway.
    NodePtr root = ReadNode(input, std::min(input.ReadS32(), kGreatestDepth));
    // Nodes can look complete although a read failed on the way, so the state of the input counts
    // too.
    if (!root || input.HasFailed()) {
        input.ReportDamage(kUnreadTree, offset);
        return Reject("Error reading chunk");
    }
    return MakeRef<CellBSP>(AllocKind::Cell, std::move(root));
}

NodePtr CellBSP::ReadNode(ResourceInput& input, int32_t depthBudget)
{
    if (depthBudget <= 0) {
        return Reject("Depth on load exceeded maximum expected.");
    }
    if (!input.HasMore()) {
        return Reject("Unexpected end of chunk");
    }
    const auto kind = static_cast<NodeKind>(input.ReadU8());
    if (kind == NodeKind::Leaf) {
        const int16_t index = input.ReadS16();
        // A bad index gives null without a message of its own; `ReadChunk` logs the failure once
        // the null has come up.
        return NodePtr(CellBSPLeaf::IsValidIndex(index) ? new (AllocKind::Cell) CellBSPLeaf(index)
                                                        : nullptr);
    }
    if (kind != NodeKind::Plane) {
        return Reject("Encountered invalid node type");
    }

    Vec4 normal;
    input.ReadVector3(normal);
    const float distance = input.ReadFloat();
    NodePtr front = ReadNode(input, depthBudget - 1);
    // The back subtree starts where the front one ended, so after a failed front there is no known
    // place to read it from.
    NodePtr back = front ? ReadNode(input, depthBudget - 1) : nullptr;
    if (!back) {
        return nullptr;
    }
    return NodePtr(new (AllocKind::Cell)
                       CellBSPPlaneNode(normal, distance, std::move(front), std::move(back)));
}

void CellBSP::FindCell(const Vec4& centre, float radius, CellMask& cells) const
{
    m_root->Query({.centre = centre, .radius = radius}, cells);
}

void CellBSP::FindCellsInBox(const Box3& box, CellMask& cells) const
{
    m_root->Query({.centre = box.GetCentre(), .halfSize = (box.max - box.min) * 0.5f}, cells);
}

}  // namespace qelScene
