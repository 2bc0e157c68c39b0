#pragma once

#include "core/text/String.h"
#include "game/planner/PlanBlock.h"

#include <vector>

namespace game {

class RegionPlanData;

struct PlanNodeFlag {
    enum : uint16_t {
        kOpen = 0x01,  ///< In the current graph search.
        kClosed = 0x02,
        kClear = 0x08,        ///< Passed the clearance test of the last obstacle-aware request.
        kNearBarrier = 0x10,  ///< Not clear of planning barriers; its links are disabled.
        kDisabled = 0x20,     ///< Never entered.
    };
};

struct PlanLinkFlag {
    enum : uint16_t {
        kDirect = 0x001,
        kPassable = 0x002,  ///< Followed by obstacle-aware requests.
        kNamed = 0x004,
        kCleared = 0x008,
        kStoredDisabled = 0x010,
        kDisabled = 0x020,
        kBlocked = 0x040,
        kLegVerified = 0x080,
        kTestObstruction = 0x200,
        kDoor = 0x400,
    };
};

struct PlanExtraFlag {
    enum : uint16_t { kDoorName = 0x08 };
};

struct alignas(16) PlanNode {
    Vec4 position = {PlanBlockCell::kUnset, PlanBlockCell::kUnset, PlanBlockCell::kUnset, 1};
    int firstLink = kNoIndex;
    int next = kNoIndex;
    int firstExtra = kNoIndex;
    uint16_t flags = 0;
    Symbol name;
};

struct PlanLink {
    static constexpr uint16_t kNoRoute = 0x7fff;
    static constexpr uint16_t kReversed = 0x8000;

    int target = kNoIndex;
    int next = kNoIndex;
    int firstExtra = kNoIndex;
    uint16_t flags = 0;
    uint16_t route = kNoRoute;
    /// Between the two nodes' positions, kept for the search; nodes do not move.
    float length = 0;
};

struct PlanExtra {
    uint16_t flags = 0;
    uint16_t value = 0;
    int next = kNoIndex;
    Symbol name;
};

/// The intermediate points of a link, shared by both of its directions.
struct PlanLinkRoute {
    std::vector<PlanWaypoint> points;
    String name;
};

/// A region's graph of plan nodes and directed links, in arrays with free lists so that nodes and
/// links come and go at run time. Indices are checked on every access: one out of range reads as
/// a default record and writes nothing. The `RegionPlanData` owns it.
class PlanNodeDBase {
public:
    /// An empty database: free lists of 100 nodes, 500 links and 100 extras.
    PlanNodeDBase();

    // Records. Out of range: a default record, writes skipped.
    const PlanNode& Node(int node) const;
    const PlanLink& Link(int link) const;
    const PlanExtra& Extra(int extra) const;
    PlanNode* EditNode(int node);
    PlanLink* EditLink(int link);
    PlanExtra* EditExtra(int extra);

    Vec4 GetNodePosition(int node) const { return Node(node).position; }
    int GetFirstLink(int node) const { return Node(node).firstLink; }
    int GetNextNode(int node) const { return Node(node).next; }
    uint16_t GetNodeFlags(int node) const { return Node(node).flags; }
    bool TestNodeFlags(int node, uint16_t mask) const { return Node(node).flags & mask; }
    void SetNodeFlags(int node, uint16_t flags);
    void OrNodeFlags(int node, uint16_t flags);
    void ClearNodeFlags(int node, uint16_t flags);
    const Symbol& GetNodeName(int node) const { return Node(node).name; }
    void SetNodeName(int node, const Symbol& name);

    int GetLinkTarget(int link) const { return Link(link).target; }
    int GetNextLink(int link) const { return Link(link).next; }
    uint16_t GetLinkFlags(int link) const { return Link(link).flags; }
    bool TestLinkFlags(int link, uint16_t mask) const { return Link(link).flags & mask; }
    void OrLinkFlags(int link, uint16_t flags);
    void ClearLinkFlags(int link, uint16_t flags);
    float GetLinkLength(int link) const { return Link(link).length; }
    int GetLinkRoute(int link) const { return Link(link).route & PlanLink::kNoRoute; }
    bool IsLinkReversed(int link) const { return Link(link).route & PlanLink::kReversed; }
    /// Null for a link without a route, or one whose route is out of the table.
    const PlanLinkRoute* GetRoute(int link) const;

    int GetFirstUsedNode() const { return m_firstUsed; }
    /// How many nodes the used list holds; 0 after a read that left the database invalid.
    int GetUsedNodeCount() const { return m_usedCount; }
    /// How many records the arrays hold, used or free.
    uint32_t GetNodeCapacity() const { return static_cast<uint32_t>(m_nodes.size()); }
    uint32_t GetLinkCapacity() const { return static_cast<uint32_t>(m_links.size()); }
    uint32_t GetExtraCapacity() const { return static_cast<uint32_t>(m_extras.size()); }
    const std::vector<PlanLinkRoute>& GetRoutes() const { return m_routes; }
    /// The used nodes, in list order.
    template <class Visit>
    void ForEachUsedNode(Visit&& visit) const;
    /// A node's links, in list order.
    template <class Visit>
    void ForEachLink(int node, Visit&& visit) const;

    // Queries.
    int FindLink(int from, int to) const;
    bool HasLink(int from, int to) const { return FindLink(from, to) != kNoIndex; }
    int CountLinks(int node) const;
    float NodeDistance(int a, int b) const;
    int FindNearestNode(const Vec4& point) const;
    int FindNearestNodeWithin(const Vec4& point, int excluded, float limit) const;
    int FindNearestNodeTo(int node, float limit) const;
    /// The nearest node more than 0.1 further than `distance`, which it then receives.
    int FindNextNearestNode(const Vec4& point, float& distance) const;
    int FindKNearestNodes(const Vec4& point, int count, int excluded, std::vector<int>& out) const;
    /// The nodes of the block cells within `radius` of the point, nearest first, at most `count`.
    void FindNearestNodes(const Vec4& point, int count, float radius, std::vector<int>& out) const;
    void GetNeighbours(int node, std::vector<int>& out, int maximum, bool includeDisabled) const;
    /// Whether the door that the link passes is locked now. A door that is not registered
    /// clears the link's door flag for good.
    bool IsDoorLocked(int link);
    /// The waypoints that take one from `from` to `to`; empty without such a link.
    WaypointList GetLinkWaypoints(int from, int to) const;

    // Edits.
    int AddNode(const Vec4& position);
    /// Returns the node that followed it in the used list.
    int RemoveNode(int node);
    void ConnectNodes(int a, int b, const WaypointList& points, uint16_t flags, const Symbol& name,
                      const Symbol& doorName);
    void RemoveLinkPair(int node, int link);
    void DisconnectNodes(int a, int b);
    void SetLinkName(int link, const String& name);
    void Compact();

    bool IsValid() const { return m_valid; }
    RegionPlanData* GetOwner() const { return m_owner; }
    void SetOwner(RegionPlanData* owner) { m_owner = owner; }
    /// The block table of the owning record; null without one.
    PlanBlock* GetBlock() const;

    /// Fills it from a "plannode" payload, and marks it valid unless the input failed or an index
    /// or a list in it is out of order.
    void Read(qelResource::ResourceInput& input);

private:
    int AllocNode();
    int AllocLink();
    int AllocExtra();
    void FreeLink(int link);
    void FreeExtras(int first);
    /// Pushes the link at the head of the node's list.
    int AddLink(int from, int to, uint16_t flags);
    /// Whether every index names a record and every list ends.
    bool CheckLists() const;

    int m_firstUsed = kNoIndex;
    int m_usedCount = 0;
    int m_firstFreeNode = kNoIndex;
    int m_firstFreeLink = kNoIndex;
    int m_firstFreeExtra = kNoIndex;
    std::vector<PlanNode> m_nodes;
    std::vector<PlanLink> m_links;
    std::vector<PlanExtra> m_extras;
    std::vector<PlanLinkRoute> m_routes;
    bool m_valid = false;
    RegionPlanData* m_owner = nullptr;
};

template <class Visit>
void PlanNodeDBase::ForEachUsedNode(Visit&& visit) const
{
    for (int node = m_firstUsed; node != kNoIndex; node = Node(node).next) {
        visit(node);
    }
}

template <class Visit>
void PlanNodeDBase::ForEachLink(int node, Visit&& visit) const
{
    for (int link = Node(node).firstLink; link != kNoIndex; link = Link(link).next) {
        visit(link);
    }
}

}  // namespace game
