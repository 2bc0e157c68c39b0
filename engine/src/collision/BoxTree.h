#pragma once

#include "collision/Collideable.h"

namespace qelScene {

inline Box3 UniteBoxes(const Box3& a, const Box3& b)
{
    return {Min(a.min, b.min), Max(a.max, b.max)};
}

struct BoxTreeNode;

/// Destroying a tree leaves its bodies alone.
using BoxTree = std::unique_ptr<BoxTreeNode>;

/// A node of a tree of world-space boxes over bodies that never move.
struct BoxTreeNode {
    static BoxTree MakeLeaf(Collideable& body);
    static BoxTree Join(BoxTree first, BoxTree second);

    ~BoxTreeNode();

    /// Visits the active bodies whose boxes meet or touch `query`, until `visit` returns true.
    /// Returns whether it did.
    template <class Visit>
    bool AnyBodyNear(const Box3& query, Visit&& visit) const
    {
        if (!box.Overlaps(query)) {
            return false;
        }
        if (!first) {
            return body && !body->IsSuspended() && visit(*body);
        }
        return first->AnyBodyNear(query, visit) || second->AnyBodyNear(query, visit);
    }

    Box3 box;
    BoxTree first;
    BoxTree second;
    /// Only in a leaf, and there only while the body lives.
    Collideable* body = nullptr;
};

/// Null without bodies. A body can be in one tree only.
BoxTree BuildBodyTree(std::span<Collideable* const> bodies);

inline void DestroyBodyTree(BoxTree& tree)
{
    tree.reset();
}

}  // namespace qelScene
