/*
 * Builds a binary tree of boxes over a set of bodies. Box centres are gathered once, then the
 * range is halved again and again along the longest axis of its centres, and the halves are joined
 * on the way back up. Leaf and body point at each other, and whichever dies first clears the
 * other's pointer.
 */
#include "collision/BoxTree.h"

#include "collision/ClosestPairSet.h"

namespace qelScene {
namespace {

/// Ranges this short are built from the bottom up, by merging the closest boxes.
constexpr size_t kMergedRangeSize = 1;

struct BuildItem {
    Vec4 centre;
    Collideable* body;
};

BoxTree BuildRange(std::span<BuildItem> items)
{
    // The limit has to be at least 1, since a range of one would halve into nothing and itself
    // without end. An empty range ends here too, as a null tree.
    if (items.size() <= kMergedRangeSize) {
        ClosestPairSet leaves(static_cast<uint32_t>(items.size()));
        for (const BuildItem& item : items) {
            leaves.Insert(BoxTreeNode::MakeLeaf(*item.body));
        }
        return leaves.MergeAll();
    }

    Box3 centres = Box3::Empty();
    for (const BuildItem& item : items) {
        centres.AddPoint(item.centre);
    }
    const int axis = GetLongestAxis(centres);
    std::ranges::stable_sort(items, {},
                             [axis](const BuildItem& item) { return item.centre[axis]; });

    // The cut is by count and not by position, so bodies that share a centre still divide: 5 items
    // give 2 and 3.
    BoxTree lower = BuildRange(items.first(items.size() / 2));
    return BoxTreeNode::Join(std::move(lower), BuildRange(items.subspan(items.size() / 2)));
}

}  // namespace

BoxTree BoxTreeNode::MakeLeaf(Collideable& body)
{
    assert(!body.m_leaf);
    body.m_leaf =
        new (AllocKind::CollTerrTree) BoxTreeNode{.box = body.GetWorldBounds(), .body = &body};
    return BoxTree(body.m_leaf);
}

BoxTree BoxTreeNode::Join(BoxTree first, BoxTree second)
{
    const Box3 box = UniteBoxes(first->box, second->box);
    return BoxTree(new (AllocKind::CollTerrTree)
                       BoxTreeNode{box, std::move(first), std::move(second)});
}

BoxTreeNode::~BoxTreeNode()
{
    // Null in a joined node, and in a leaf that outlived its body.
    if (body) {
        body->m_leaf = nullptr;
    }
}

BoxTree BuildBodyTree(std::span<Collideable* const> bodies)
{
    Array<BuildItem> items(AllocKind::CollTemp);
    items.Reserve(static_cast<uint32_t>(bodies.size()));
    for (Collideable* body : bodies) {
        items.PushBack({body->GetWorldBounds().GetCentre(), body});
    }
    return BuildRange(items);
}

}  // namespace qelScene
