/*
 * Stores a region's graph in four arrays, and edits, searches and loads it. Nodes, links and
 * extras name one another by index, and a record's one `next` field threads it through either a
 * live list or the free list of its array. Adding takes a free record or grows the array; removing
 * resets the record and pushes it back, so an index can later name something else. A connection is
 * a pair of links, one in each node's list, which share a route when there is one. Loading
 * replaces the whole contents and checks the lists before it walks them.
 */
#include "game/planner/PlanNodeDBase.h"

#include "files/resource/ResourceInput.h"
#include "game/app/state/DoorRegistry.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/planner/RegionPlanData.h"

#include <algorithm>

namespace game {
namespace {

constexpr int kInitialNodes = 100;
constexpr int kInitialLinks = 500;
constexpr int kInitialExtras = 100;
// Width of the band that `FindNextNearestNode` skips, so that a repeated search moves outwards and
// does not return the node it has just given.
constexpr float kNextNearestStep = 0.1f;

// What the accessors return for an index out of range. Their list heads and `next` are `kNoIndex`,
// so a loop over a bad node or link ends at once instead of needing a check of its own.
const PlanNode kNoNode;
const PlanLink kNoLink;
const PlanExtra kNoExtra;

// Resets the array to `count` default records, all of them free. With a count of 3 the `next`
// fields become 1, 2 and `kNoIndex`, and the head is 0; with a count of 0 the head is `kNoIndex`.
template <class T>
void ChainFree(std::vector<T>& records, int count, int& head)
{
    records.assign(count, T{});
    for (int i = 0; i < count; ++i) {
        records[i].next = i + 1 < count ? i + 1 : kNoIndex;
    }
    head = count > 0 ? 0 : kNoIndex;
}

/// The first free record, taken off the free list, or a new one at the end.
template <class T>
int TakeFree(std::vector<T>& records, int& head)
{
    // An empty free list is no failure: the array grows by one. That may move the records, so
    // references and pointers into the array do not outlive an allocation.
    if (head == kNoIndex) {
        records.emplace_back();
        return static_cast<int>(records.size()) - 1;
    }
    // The record taken still holds its free-list `next`. `AddNode`, `AddLink` and `ConnectNodes`
    // overwrite the whole record, or that old index would join the free list to a live one.
    const int index = head;
    head = records[index].next;
    return index;
}

// The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
template <class T>
bool InRange(const std::vector<T>& records, int index)
{
    return index >= 0 && static_cast<size_t>(index) < records.size();
}

/// Whether the list from `head` through `next` stays in range, ends, and meets no record that
/// `seen` marks; marks what it meets.
template <class T>
bool WalkList(const std::vector<T>& records, int head, std::vector<bool>& seen)
{
    // The marks also stop a cycle: 3 to 5 and back to 3 fails on the second visit to 3. One `seen`
    // passed to several calls proves that the lists share no record.
    for (int index = head; index != kNoIndex; index = records[index].next) {
        if (!InRange(records, index) || seen[index]) {
            return false;
        }
        seen[index] = true;
    }
    return true;
}

}  // namespace

PlanNodeDBase::PlanNodeDBase()
{
    ChainFree(m_nodes, kInitialNodes, m_firstFreeNode);
    ChainFree(m_links, kInitialLinks, m_firstFreeLink);
    ChainFree(m_extras, kInitialExtras, m_firstFreeExtra);
    m_valid = true;
}

const PlanNode& PlanNodeDBase::Node(int node) const
{
    return InRange(m_nodes, node) ? m_nodes[node] : kNoNode;
}

const PlanLink& PlanNodeDBase::Link(int link) const
{
    return InRange(m_links, link) ? m_links[link] : kNoLink;
}

const PlanExtra& PlanNodeDBase::Extra(int extra) const
{
    return InRange(m_extras, extra) ? m_extras[extra] : kNoExtra;
}

// The pointer holds until the array next grows, so do not keep it across a call that adds nodes.
// The same goes for the link and extra versions.
PlanNode* PlanNodeDBase::EditNode(int node)
{
    return InRange(m_nodes, node) ? &m_nodes[node] : nullptr;
}

PlanLink* PlanNodeDBase::EditLink(int link)
{
    return InRange(m_links, link) ? &m_links[link] : nullptr;
}

PlanExtra* PlanNodeDBase::EditExtra(int extra)
{
    return InRange(m_extras, extra) ? &m_extras[extra] : nullptr;
}

void PlanNodeDBase::SetNodeFlags(int node, uint16_t flags)
{
    if (PlanNode* record = EditNode(node)) {
        record->flags = flags;
    }
}

void PlanNodeDBase::OrNodeFlags(int node, uint16_t flags)
{
    if (PlanNode* record = EditNode(node)) {
        record->flags |= flags;
    }
}

void PlanNodeDBase::ClearNodeFlags(int node, uint16_t flags)
{
    if (PlanNode* record = EditNode(node)) {
        record->flags &= ~flags;
    }
}

void PlanNodeDBase::SetNodeName(int node, const Symbol& name)
{
    if (PlanNode* record = EditNode(node)) {
        record->name = name;
    }
}

void PlanNodeDBase::OrLinkFlags(int link, uint16_t flags)
{
    if (PlanLink* record = EditLink(link)) {
        record->flags |= flags;
    }
}

void PlanNodeDBase::ClearLinkFlags(int link, uint16_t flags)
{
    if (PlanLink* record = EditLink(link)) {
        record->flags &= ~flags;
    }
}

const PlanLinkRoute* PlanNodeDBase::GetRoute(int link) const
{
    // `GetLinkRoute` strips the direction bit, so both links of a pair reach the same route
    // record.
    const int route = GetLinkRoute(link);
    return route != PlanLink::kNoRoute && InRange(m_routes, route) ? &m_routes[route] : nullptr;
}

int PlanNodeDBase::FindLink(int from, int to) const
{
    // Links are directed, so this finds the way from `from` to `to` and says nothing about the way
    // back. New links go to the head of the list; of several to the same target, the last one
    // added is found.
    for (int link = GetFirstLink(from); link != kNoIndex; link = GetNextLink(link)) {
        if (GetLinkTarget(link) == to) {
            return link;
        }
    }
    return kNoIndex;
}

int PlanNodeDBase::CountLinks(int node) const
{
    int count = 0;
    ForEachLink(node, [&count](int) { ++count; });
    return count;
}

float PlanNodeDBase::NodeDistance(int a, int b) const
{
    return Distance(GetNodePosition(a), GetNodePosition(b));
}

int PlanNodeDBase::FindNearestNode(const Vec4& point) const
{
    // No node is excluded here, and `kUnset` serves as the distance limit. The result is
    // `kNoIndex` when the used list is empty.
    return FindNearestNodeWithin(point, kNoIndex, PlanBlockCell::kUnset);
}

int PlanNodeDBase::FindNearestNodeWithin(const Vec4& point, int excluded, float limit) const
{
    int best = kNoIndex;
    float bestDistance = limit;
    ForEachUsedNode([&](int node) {
        const float distance = Distance(point, GetNodePosition(node));
        // The comparison is strict: a node exactly at `limit` is not taken, and of equal distances
        // the first in the used list wins.
        if (node != excluded && distance < bestDistance) {
            best = node;
            bestDistance = distance;
        }
    });
    return best;
}

int PlanNodeDBase::FindNearestNodeTo(int node, float limit) const
{
    // The node itself is excluded, since at distance 0 it would win for any positive limit.
    return FindNearestNodeWithin(GetNodePosition(node), node, limit);
}

int PlanNodeDBase::FindNextNearestNode(const Vec4& point, float& distance) const
{
    int best = kNoIndex;
    float bestDistance = PlanBlockCell::kUnset;
    ForEachUsedNode([&](int node) {
        const float d = Distance(point, GetNodePosition(node));
        // With `distance` at 5, a node at 5.05 is passed over and one at 5.2 can be returned,
        // which makes `distance` 5.2 for the next call. Nodes closer together than the step can
        // therefore be skipped.
        if (d > distance + kNextNearestStep && d < bestDistance) {
            best = node;
            bestDistance = d;
        }
    });
    // When nothing lies further out, `distance` keeps its value and the result is `kNoIndex`,
    // which ends a caller's loop.
    if (best != kNoIndex) {
        distance = bestDistance;
    }
    return best;
}

int PlanNodeDBase::FindKNearestNodes(const Vec4& point, int count, int excluded,
                                     std::vector<int>& out) const
{
    std::vector<std::pair<float, int>> found;
    ForEachUsedNode([&](int node) {
        if (node != excluded) {
            // Squared distances sort in the same order as true ones and save the square root. The
            // index is the second sort key, so equal distances come out lowest index first.
            found.emplace_back(DistanceSquared(point, GetNodePosition(node)), node);
        }
    });
    // A negative count becomes 0 before the cast to unsigned, and the result never exceeds the
    // nodes found; the caller gets the real number back.
    const size_t kept = std::min(found.size(), static_cast<size_t>(std::max(count, 0)));
    std::partial_sort(found.begin(), found.begin() + kept, found.end());
    out.clear();
    for (size_t i = 0; i < kept; ++i) {
        out.push_back(found[i].second);
    }
    return static_cast<int>(kept);
}

void PlanNodeDBase::FindNearestNodes(const Vec4& point, int count, float radius,
                                     std::vector<int>& out) const
{
    out.clear();
    const PlanBlock* block = GetBlock();
    if (!block) {
        return;
    }
    // The box reaches `radius` along each axis and no distance test follows. With a radius of 10,
    // a corner of the box is about 17.3 away, so a result can lie further off than `radius`.
    const Vec4 reach = {radius, radius, radius, 0};
    std::vector<std::pair<float, int>> found;
    block->ForEachNode({point - reach, point + reach}, [&](int node) {
        found.emplace_back(DistanceSquared(point, GetNodePosition(node)), node);
    });
    // Equal distances keep the cells' order, so that runs repeat.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < found.size() && static_cast<int>(i) < count; ++i) {
        out.push_back(found[i].second);
    }
}

void PlanNodeDBase::GetNeighbours(int node, std::vector<int>& out, int maximum,
                                  bool includeDisabled) const
{
    out.clear();
    ForEachLink(node, [&](int link) {
        const bool disabled =
            TestLinkFlags(link, PlanLinkFlag::kDisabled | PlanLinkFlag::kStoredDisabled);
        if (static_cast<int>(out.size()) < maximum && (includeDisabled || !disabled)) {
            out.push_back(GetLinkTarget(link));
        }
    });
}

// Not const, because the query can drop the link's door flag.
bool PlanNodeDBase::IsDoorLocked(int link)
{
    if (!TestLinkFlags(link, PlanLinkFlag::kDoor)) {
        return false;
    }
    // A link may carry a chain of extras; the first with the door name flag gives the door. A link
    // without one counts as unlocked.
    int extra = Link(link).firstExtra;
    while (extra != kNoIndex && !(Extra(extra).flags & PlanExtraFlag::kDoorName)) {
        extra = Extra(extra).next;
    }
    if (extra == kNoIndex) {
        return false;
    }
    ScriptObject* door = DoorRegistry::Get().Find(Extra(extra).name);
    if (!door) {
        // Clears this link alone. The opposite link has its own flag and loses it when it is asked
        // about in turn.
        ClearLinkFlags(link, PlanLinkFlag::kDoor);
        return false;
    }
    return ZubCreatureScript::Call_islocked(*door);
}

WaypointList PlanNodeDBase::GetLinkWaypoints(int from, int to) const
{
    WaypointList points;
    const int link = FindLink(from, to);
    if (link == kNoIndex) {
        return points;
    }
    const bool door = TestLinkFlags(link, PlanLinkFlag::kDoor);
    const WaypointStyle& start = door ? WaypointStyles::kDoorStart : WaypointStyles::kStart;
    const WaypointStyle& end = door ? WaypointStyles::kDoorEnd : WaypointStyles::kEnd;
    const PlanLinkRoute* route = GetRoute(link);
    // A direct link stores no points, so the two node positions stand for its route. If it has a
    // route record at all, that holds just a name, which goes into the style of the first
    // waypoint.
    if (TestLinkFlags(link, PlanLinkFlag::kDirect)) {
        WaypointStyle first = start;
        if (TestLinkFlags(link, PlanLinkFlag::kNamed) && route) {
            first = {WaypointKind::NamedLinkStart,
                     static_cast<uint8_t>(door ? WaypointFlag::kPinned : 0), Symbol(route->name)};
        }
        points.emplace_back(GetNodePosition(from), first);
        points.emplace_back(GetNodePosition(to), end);
        return points;
    }
    if (!route) {
        points.emplace_back(GetNodePosition(from), start);
        points.emplace_back(GetNodePosition(to), end);
        return points;
    }
    // Points are stored in the order of the forward link, so that one takes them as they are.
    if (!IsLinkReversed(link)) {
        points.assign(route->points.begin(), route->points.end());
        return points;
    }
    // Walked backwards, each stretch keeps the style of the point that starts it in stored order,
    // so the stored first point, where the walk ends, takes the end style. That is the plain one
    // even through a door, as the stored last point ends the walk forwards.
    const std::vector<PlanWaypoint>& stored = route->points;
    // Stored points A, B, C with styles s0, s1, s2 come out as C with s1, B with s0 and A with the
    // end style; s2 is not used. Counting down with `i-- > 0` also copes with an empty route.
    for (size_t i = stored.size(); i-- > 0;) {
        const WaypointStyle& style = i > 0 ? stored[i - 1].GetStyle() : WaypointStyles::kEnd;
        points.emplace_back(stored[i].position, style);
    }
    return points;
}

int PlanNodeDBase::AllocNode()
{
    return TakeFree(m_nodes, m_firstFreeNode);
}

int PlanNodeDBase::AllocLink()
{
    return TakeFree(m_links, m_firstFreeLink);
}

int PlanNodeDBase::AllocExtra()
{
    return TakeFree(m_extras, m_firstFreeExtra);
}

void PlanNodeDBase::FreeExtras(int first)
{
    // `next` must be read before the record is reset, as the reset wipes it. Stops at the first
    // index out of range, which includes `kNoIndex`.
    while (InRange(m_extras, first)) {
        const int next = m_extras[first].next;
        m_extras[first] = PlanExtra{};
        m_extras[first].next = m_firstFreeExtra;
        m_firstFreeExtra = first;
        first = next;
    }
}

// The link must already be out of its node's list: `next` is reused for the free list here, and a
// list still passing through it would run on into free records.
void PlanNodeDBase::FreeLink(int link)
{
    FreeExtras(m_links[link].firstExtra);
    m_links[link] = PlanLink{};
    m_links[link].next = m_firstFreeLink;
    m_firstFreeLink = link;
}

int PlanNodeDBase::AddNode(const Vec4& position)
{
    const int node = AllocNode();
    // Taken after `AllocNode`, which may have moved the array. New nodes go to the head of the
    // used list, so a walk meets the newest first.
    PlanNode& record = m_nodes[node];
    record = PlanNode{};
    record.position = AsPoint(position);
    record.next = m_firstUsed;
    m_firstUsed = node;
    ++m_usedCount;
    // The block's cell must list the node too, as `FindNearestNodes` looks there and not in the
    // used list. Without an owner there is no block, and the node is in the used list alone.
    if (PlanBlock* block = GetBlock()) {
        block->GetCellAt(position).nodes.insert(node);
    }
    return node;
}

int PlanNodeDBase::RemoveNode(int node)
{
    if (!InRange(m_nodes, node)) {
        return kNoIndex;
    }
    if (PlanBlock* block = GetBlock()) {
        // Done while the record still has its position, which picks the cell.
        block->GetCellAt(m_nodes[node].position).nodes.erase(node);
    }
    // Each pass removes the head link together with its opposite, so the list shrinks until it is
    // empty and the paired links of the neighbours go as well.
    while (m_nodes[node].firstLink != kNoIndex) {
        RemoveLinkPair(node, m_nodes[node].firstLink);
    }
    FreeExtras(m_nodes[node].firstExtra);
    // Saved before the reset so that a caller can remove nodes while walking the list. In a list
    // 7, 4, 2, removing 4 makes 7 point to 2 and returns 2.
    const int following = m_nodes[node].next;
    if (m_firstUsed == node) {
        m_firstUsed = following;
    } else {
        // The list is linked one way, so the predecessor has to be searched for from the head.
        for (int other = m_firstUsed; other != kNoIndex; other = m_nodes[other].next) {
            if (m_nodes[other].next == node) {
                m_nodes[other].next = following;
                break;
            }
        }
    }
    m_nodes[node] = PlanNode{};
    m_nodes[node].next = m_firstFreeNode;
    m_firstFreeNode = node;
    --m_usedCount;
    return following;
}

// Makes one direction and does not check `from`; `ConnectNodes` has tested both nodes before it
// calls.
int PlanNodeDBase::AddLink(int from, int to, uint16_t flags)
{
    const int link = AllocLink();
    PlanLink& record = m_links[link];
    record = PlanLink{};
    record.target = to;
    record.flags = flags;
    record.length = NodeDistance(from, to);
    record.next = m_nodes[from].firstLink;
    m_nodes[from].firstLink = link;
    return link;
}

void PlanNodeDBase::ConnectNodes(int a, int b, const WaypointList& points, uint16_t flags,
                                 const Symbol& name, const Symbol& doorName)
{
    if (!InRange(m_nodes, a) || !InRange(m_nodes, b)) {
        return;
    }
    // Two points are just the ends, which `GetLinkWaypoints` can rebuild from the nodes, so no
    // route is stored. With 3 points there is one between the ends and the list must be kept, in
    // the order from `a` to `b`.
    if (points.empty() || points.size() == 2) {
        flags |= PlanLinkFlag::kDirect;
    }
    const int forward = AddLink(a, b, flags);
    const int backward = AddLink(b, a, flags);
    // One route serves both links, and the top bit marks the one that walks it backwards. Route 3
    // is stored as 3 in the forward link and as 0x8003 in the backward one; masking with 0x7fff
    // gives 3 again.
    const auto useRoute = [&](PlanLinkRoute route) {
        const auto index = static_cast<uint16_t>(m_routes.size());
        m_routes.push_back(std::move(route));
        m_links[forward].route = index;
        m_links[backward].route = index | PlanLink::kReversed;
        return index;
    };
    int made = kNoIndex;
    if (!(flags & PlanLinkFlag::kDirect)) {
        made = useRoute({{points.begin(), points.end()}, {}});
    }
    // Names live in route records, so a named direct link gets a route without points.
    // `GetLinkWaypoints` shows the name just for links flagged `kNamed`, and that flag comes from
    // the caller.
    if (!name.IsEmpty()) {
        if (made == kNoIndex) {
            made = useRoute({});
        }
        m_routes[made].name = name.ToString();
    }
    if (flags & PlanLinkFlag::kDoor) {
        // Each link gets an extra of its own, because `FreeLink` frees the link's chain; a shared
        // extra would go onto the free list twice.
        for (const int link : {forward, backward}) {
            const int extra = AllocExtra();
            m_extras[extra] = PlanExtra{.flags = PlanExtraFlag::kDoorName, .name = doorName};
            m_links[link].firstExtra = extra;
        }
    }
}

void PlanNodeDBase::RemoveLinkPair(int node, int link)
{
    if (!InRange(m_nodes, node) || !InRange(m_links, link)) {
        return;
    }
    // The target and the opposite link are looked up before any unlinking, since freeing the link
    // resets its target.
    const int target = m_links[link].target;
    const auto unlink = [this](int from, int doomed) {
        if (!InRange(m_nodes, from) || doomed == kNoIndex) {
            return;
        }
        // `slot` points at the index that leads to the current link, be it the node's head or a
        // previous link's `next`, so removing the first link needs no special case. A link not in
        // this list leaves the slot at `kNoIndex` and is not freed.
        int* slot = &m_nodes[from].firstLink;
        while (*slot != kNoIndex && *slot != doomed) {
            slot = &m_links[*slot].next;
        }
        if (*slot == doomed) {
            *slot = m_links[doomed].next;
            FreeLink(doomed);
        }
    };
    // For a link from a node to itself, the search could find the very link being removed, so it
    // counts as having no opposite.
    const int back = target != node ? FindLink(target, node) : kNoIndex;
    unlink(node, link);
    unlink(target, back);
}

void PlanNodeDBase::DisconnectNodes(int a, int b)
{
    const int link = FindLink(a, b);
    if (link != kNoIndex) {
        RemoveLinkPair(a, link);
    }
}

void PlanNodeDBase::SetLinkName(int link, const String& name)
{
    PlanLink* record = EditLink(link);
    // An empty name changes nothing, so this cannot erase a name.
    if (!record || name.IsEmpty()) {
        return;
    }
    if (const int route = GetLinkRoute(link);
        route != PlanLink::kNoRoute && InRange(m_routes, route)) {
        // The route is shared by the pair, so the opposite link takes the new name too. Without a
        // route, the one made below belongs to this link alone.
        m_routes[route].name = name;
        return;
    }
    record->route = static_cast<uint16_t>(m_routes.size());
    m_routes.push_back({{}, name});
}

void PlanNodeDBase::Compact()
{
    // Gives back spare capacity only. Free records stay in the arrays and indices keep their
    // meaning.
    m_nodes.shrink_to_fit();
    m_links.shrink_to_fit();
    m_extras.shrink_to_fit();
}

PlanBlock* PlanNodeDBase::GetBlock() const
{
    return m_owner ? m_owner->GetBlock() : nullptr;
}

bool PlanNodeDBase::CheckLists() const
{
    std::vector<bool> seenNodes(m_nodes.size());
    std::vector<bool> seenLinks(m_links.size());
    std::vector<bool> seenExtras(m_extras.size());
    // The used and free node lists share one set of marks, so a node in both fails. This comes
    // first, as the loop below indexes `m_nodes` without a range check.
    if (!WalkList(m_nodes, m_firstUsed, seenNodes) ||
        !WalkList(m_nodes, m_firstFreeNode, seenNodes) ||
        !WalkList(m_links, m_firstFreeLink, seenLinks) ||
        !WalkList(m_extras, m_firstFreeExtra, seenExtras)) {
        return false;
    }
    for (int node = m_firstUsed; node != kNoIndex; node = m_nodes[node].next) {
        if (!WalkList(m_extras, m_nodes[node].firstExtra, seenExtras)) {
            return false;
        }
        // Walked by hand because the fields of each link need testing as well. The marks span all
        // nodes, so a link that sits in two nodes' lists, or in a node's list and the free list,
        // fails.
        for (int link = m_nodes[node].firstLink; link != kNoIndex; link = m_links[link].next) {
            if (!InRange(m_links, link) || seenLinks[link]) {
                return false;
            }
            seenLinks[link] = true;
            const PlanLink& record = m_links[link];
            // Drops the direction bit, so 0x8003 is tested as route 3, and both 0x7fff and 0xffff
            // mean no route.
            const int route = record.route & PlanLink::kNoRoute;
            // The target must be in one of the two node lists walked above, not merely within the
            // array.
            if (!InRange(m_nodes, record.target) || !seenNodes[record.target] ||
                (route != PlanLink::kNoRoute && !InRange(m_routes, route)) ||
                !WalkList(m_extras, record.firstExtra, seenExtras)) {
                return false;
            }
        }
    }
    return true;
}

void PlanNodeDBase::Read(qelResource::ResourceInput& input)
{
    constexpr uint32_t kNodeRecordSize = 22;  // Three floats, four words and a terminator.
    // Five 16-bit fields, in the order read below.
    constexpr uint32_t kLinkRecordSize = 10;
    constexpr uint32_t kExtraRecordSize = 7;
    constexpr uint32_t kRouteRecordSize = 4;
    // Three floats and the 32-bit kind.
    constexpr uint32_t kRoutePointSize = 16;
    constexpr uint32_t kKindMask = 0xff;

    // Cleared first, so that each early exit leaves the database invalid. The used count stays 0
    // until the lists have passed the check.
    m_valid = false;
    m_routes.clear();
    m_usedCount = 0;
    m_firstUsed = input.ReadS16();
    m_firstFreeNode = input.ReadS16();
    m_firstFreeLink = input.ReadS16();
    m_firstFreeExtra = input.ReadS16();

    m_nodes.assign(input.ReadCount(kNodeRecordSize), PlanNode{});
    for (PlanNode& node : m_nodes) {
        input.ReadVector3(node.position);
        node.position.w = 1;
        node.firstLink = input.ReadS16();
        node.firstExtra = input.ReadS16();
        node.next = input.ReadS16();
        node.flags = input.ReadU16();
        const String name = input.ReadString();
        node.name = name.IsEmpty() ? Symbol() : Symbol(name);
    }
    m_links.assign(input.ReadCount(kLinkRecordSize), PlanLink{});
    for (PlanLink& link : m_links) {
        link.target = input.ReadS16();
        link.next = input.ReadS16();
        link.flags = input.ReadU16();
        link.firstExtra = input.ReadS16();
        link.route = input.ReadU16();
    }
    m_extras.assign(input.ReadCount(kExtraRecordSize), PlanExtra{});
    for (PlanExtra& extra : m_extras) {
        extra.next = input.ReadS16();
        extra.flags = input.ReadU16();
        extra.value = input.ReadU16();
        const String name = input.ReadString();
        extra.name = name.IsEmpty() ? Symbol() : Symbol(name);
    }
    const uint32_t routeCount = input.ReadCount(kRouteRecordSize);
    // Once the input has failed, no more route records are made, whatever count was read.
    for (uint32_t i = 0; i < routeCount && !input.HasFailed(); ++i) {
        PlanLinkRoute& route = m_routes.emplace_back();
        route.points.resize(input.ReadCount(kRoutePointSize));
        for (PlanWaypoint& point : route.points) {
            input.ReadVector3(point.position);
            point.position.w = 1;
            // The low byte alone is the kind: a stored 0x0102 gives 2.
            point.kind = static_cast<WaypointKind>(input.ReadU32() & kKindMask);
        }
    }
    // The walk below relies on this check, since a used list with a cycle would never end.
    if (input.HasFailed() || !CheckLists()) {
        return;
    }
    // Counts the used nodes and sets what the payload does not settle: lengths come from the node
    // positions, and flags of earlier requests are cleared.
    ForEachUsedNode([this](int node) {
        ++m_usedCount;
        m_nodes[node].flags &= ~PlanNodeFlag::kClear;
        ForEachLink(node, [this, node](int link) {
            PlanLink& record = m_links[link];
            record.length = NodeDistance(node, record.target);
            // `kDisabled` is taken from the stored flag alone. Flags 0x060 become 0, while 0x050
            // becomes 0x030: the stored bit stays, the blocked bit goes and the disabled bit is
            // set.
            record.flags &= ~(PlanLinkFlag::kPassable | PlanLinkFlag::kCleared |
                              PlanLinkFlag::kBlocked | PlanLinkFlag::kDisabled);
            if (record.flags & PlanLinkFlag::kStoredDisabled) {
                record.flags |= PlanLinkFlag::kDisabled;
            }
        });
    });
    m_valid = true;
}

}  // namespace game
