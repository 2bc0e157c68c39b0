#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"

namespace qelAnim {

/// How much a layer wants each bone, by bone id. A bone goes to the layer that wants it most.
struct BoneMask {
    int8_t GetValue(uint32_t boneId) const
    {
        return boneId < values.GetCount() ? values[boneId] : defaultValue;
    }

    /// Bones that the mask grows over get the default.
    void SetValue(uint32_t boneId, int8_t value)
    {
        values.Resize(std::max(values.GetCount(), boneId + 1), defaultValue);
        values[boneId] = value;
    }

    int8_t defaultValue = 0;
    /// A clip with this mask drives only the bones that its reel has channels for.
    bool animatedBonesOnly = false;
    /// The mask only names another, which the instance's definition supplies.
    bool isName = false;
    Symbol name;
    Array<int8_t> values{AllocKind::Animation};
};

}  // namespace qelAnim
