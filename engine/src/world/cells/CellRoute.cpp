/*
 * Finds a way between two points through the portals of a world's cells. FindCellRoute seeds a
 * RouteSearch with the cells around the start, and Run extends the waiting node with the lowest
 * estimate until it takes one that lies in a cell of the target. Nodes link back to their parents,
 * from which Trace rebuilds the points. SoundPathDistance measures with this how far a sound has
 * to travel, and falls back on the straight line.
 */
#include "world/cells/CellRoute.h"

#include "core/memory/Stack.h"
#include "render/view/RenderWorld.h"
#include "world/cells/Cell.h"
#include "world/cells/CellManager.h"

namespace qelScene {
namespace {

/// Where a way from `from` towards `to` passes the portal.
Vec4 FindCrossing(const Portal& portal, const Vec4& from, const Vec4& to)
{
    constexpr float kParallel = 1e-6f;

    if (portal.GetPoints().empty()) {
        return from;
    }
    Vec4 crossing = from;
    if (const float approach = Dot(portal.GetNormal(), to - from);
        std::fabs(approach) > kParallel) {
        // With `from` 2 units before the portal's plane and `to` 6 units beyond it, height is 2
        // and approach is 8, so the crossing lies at 0.25 of the way. The clamp keeps it between
        // the two points when the plane does not pass between them.
        const float height = Dot(portal.GetNormal(), portal.GetPoints()[0] - from);
        crossing = Lerp(from, to, ClampFloat(height / approach, 0, 1));
    }
    const auto& [centre, radius] = portal.GetSphere();
    // The opening is taken to be the portal's sphere, so a crossing 5 units from the centre of a
    // sphere of radius 2 is drawn in to 2 units.
    return AsPoint(centre + ClampLength(crossing - centre, radius));
}

/// A best-first search that keeps the best way found through each portal. Its nodes lie on the
/// scratch stack.
class RouteSearch {
public:
    RouteSearch(const Vec4& target, float maxLength) : m_target(target), m_maxLength(maxLength) {}

    void AddStart(const Cell& cell, const Vec4& point)
    {
        // A start has no portal, so FindBestThrough never returns it as a rival.
        Add({.point = point, .cell = &cell, .estimate = Distance(point, m_target)});
    }

    bool Run(std::span<Cell* const> targetCells, CellRoute& route)
    {
        while (const Node* node = TakeBest()) {
            if (std::ranges::find(targetCells, node->cell) != targetCells.end()) {
                Trace(*node, route);
                return true;
            }
            for (const Portal* portal : node->cell->GetPortals()) {
                // Skipping the cells on this node's own way keeps a route free of loops; another
                // way may still enter them.
                if (portal->GetDestination() && !node->HasBeenIn(portal->GetDestination())) {
                    Extend(*node, *portal);
                }
            }
        }
        return false;
    }

private:
    struct Node {
        bool HasBeenIn(const Cell* other) const
        {
            return cell == other || (parent && parent->HasBeenIn(other));
        }

        Vec4 point;
        const Node* parent = nullptr;
        const Cell* cell = nullptr;
        const Portal* portal = nullptr;  ///< Into the cell.
        float length = 0;
        float estimate = 0;  ///< With the straight line to the target.
        bool isWaiting = true;
        Node* older = nullptr;
    };

    void Add(const Node& node)
    {
        if (Node* added = m_scratch.Alloc<Node>(1)) {
            // Nodes are linked in place on the scratch stack and stay there for the whole search,
            // so parent pointers remain good.
            std::construct_at(added, node)->older = std::exchange(m_newest, added);
        }
    }

    const Node* TakeBest()
    {
        Node* best = nullptr;
        for (Node* node = m_newest; node; node = node->older) {
            // The list runs from the newest node to the oldest, so `<=` gives a tie to the oldest.
            if (node->isWaiting && (!best || node->estimate <= best->estimate)) {
                best = node;
            }
        }
        if (best) {
            best->isWaiting = false;
        }
        return best;
    }

    Node* FindBestThrough(const Portal& portal) const
    {
        // Extend adds a node through a portal only when it beats the one before, so the newest
        // match is also the best.
        Node* node = m_newest;
        while (node && node->portal != &portal) {
            node = node->older;
        }
        return node;
    }

    void Extend(const Node& node, const Portal& portal)
    {
        const Vec4 crossing = FindCrossing(portal, node.point, m_target);
        const float length = node.length + Distance(node.point, crossing);
        const float estimate = length + Distance(crossing, m_target);
        Node* rival = FindBestThrough(portal);
        // The first way through a portal has to beat the maximum length, and a later one the best
        // so far. A beaten rival only stops waiting and is not removed, since nodes that were
        // extended from it still point to it.
        if (estimate < (rival ? rival->estimate : m_maxLength)) {
            if (rival) {
                rival->isWaiting = false;
            }
            Add({crossing, &node, portal.GetDestination(), &portal, length, estimate});
        }
    }

    void Trace(const Node& last, CellRoute& route) const
    {
        // The estimate includes the last leg to the target, which the node's length leaves out.
        route.length = last.estimate;
        route.points.PushBack(m_target);
        for (const Node* node = &last; node; node = node->parent) {
            route.points.PushBack(node->point);
        }
        std::ranges::reverse(route.points);
    }

    StackScope m_scratch;
    Vec4 m_target;
    float m_maxLength;
    Node* m_newest = nullptr;
};

class SoundPathDistance final : public DistanceMeasurer {
public:
    void Measure(const Vec4& sound, const Vec4& listener) override
    {
        const bool routed =
            CellManager::Exists() && FindCellRoute(m_route, GetMainRenderWorld(), sound, listener);
        // A failed search leaves the route's length at kFloatMax, which must not pass for a
        // distance.
        m_distance = Saturate(routed ? m_route.length : Distance(sound, listener));
    }

    float GetDistance() const override { return m_distance; }

private:
    CellRoute m_route;
    float m_distance = 0;
};

}  // namespace

bool FindCellRoute(CellRoute& route, const RenderWorld* world, const Vec4& from, const Vec4& to,
                   float maxLength)
{
    route.length = kFloatMax;
    route.points.Clear();
    const float straight = Distance(from, to);
    if (straight > maxLength) {
        return false;
    }

    RouteSearch search(to, maxLength);
    // The span is the manager's own list, which the next call overwrites, so the starts are added
    // before the target's cells are looked up.
    std::span<Cell* const> cells = CellManager::Get().FindCellsNear(from, world, 0);
    for (const Cell* cell : cells) {
        search.AddStart(*cell, from);
    }
    if (!cells.empty()) {
        cells = CellManager::Get().FindCellsNear(to, world, 0);
    }
    if (!cells.empty()) {
        return search.Run(cells, route);
    }
    route.length = straight;
    route.points.PushBack(from);
    route.points.PushBack(to);
    return true;
}

std::unique_ptr<DistanceMeasurer> CreateSoundPathDistance()
{
    return std::unique_ptr<DistanceMeasurer>(new (AllocKind::QelSound) SoundPathDistance);
}

}  // namespace qelScene
