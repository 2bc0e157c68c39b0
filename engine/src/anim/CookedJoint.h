#pragma once

#include "core/containers/Array.h"
#include "core/math/Vec4.h"
#include "core/text/String.h"

#include <span>

namespace qelResource {
class ResourceInput;
}

namespace qelAnim {

/// A joint as a model file gives it.
struct CookedJoint {
    static constexpr uint32_t kStoredSize = 104;

    void Read(ResourceInput& input);

    String name;
    uint32_t flags = 0;
    uint16_t id = 0;
    uint32_t index = 0;
    int32_t parent = -1;  ///< An index; negative for none.
    uint16_t attributes = 0;
    Vec4 pivot = kOrigin;
};

/// Whether the first joint is a root and every other one leads up to a root.
bool FormsBoneTree(std::span<const CookedJoint> joints);

/// Reads the payload of a "modlskel" chunk. Joints that form no tree fail the input.
void ReadCookedJoints(Array<CookedJoint>& joints, ResourceInput& input);

}  // namespace qelAnim
