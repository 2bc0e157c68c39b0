#pragma once

#include "core/math/Bounds.h"

namespace qelScene {

/// The box of a cell or a cell group, which may have none.
struct CellBounds {
    /// Touching does not count.
    bool Meets(const Box3& other) const
    {
        return !isEmpty && box.min.x < other.max.x && other.min.x < box.max.x &&
               box.min.y < other.max.y && other.min.y < box.max.y && box.min.z < other.max.z &&
               other.min.z < box.max.z;
    }

    void Add(const CellBounds& other)
    {
        if (!other.isEmpty) {
            box = isEmpty ? other.box
                          : Box3{Min(box.min, other.box.min), Max(box.max, other.box.max)};
            isEmpty = false;
        }
    }

    Box3 box;
    bool isEmpty = true;
};

}  // namespace qelScene
