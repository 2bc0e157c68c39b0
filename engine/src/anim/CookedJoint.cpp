/*
 * Reads the joints of a model file and checks that their parent links form trees, so that code
 * which follows parents is sure to end.
 */
#include "anim/CookedJoint.h"

#include "core/text/SymbolTable.h"
#include "files/resource/ResourceInput.h"

namespace qelAnim {
namespace {

/// Bone matrices are computed by recursion towards the root.
constexpr int kDeepestTree = 256;

bool LeadsToRoot(std::span<const CookedJoint> joints, const CookedJoint& joint)
{
    int32_t ancestor = joint.parent;
    // The depth limit also ends cycles: a joint that is its own parent fails after 256 steps.
    for (int depth = 0; ancestor >= 0; ++depth) {
        if (ancestor >= std::ssize(joints) || depth == kDeepestTree) {
            return false;
        }
        ancestor = joints[ancestor].parent;
    }
    return true;
}

}  // namespace

void CookedJoint::Read(ResourceInput& input)
{
    // The fields read and skipped add up to `kStoredSize`: 44 bytes up to the pivot, 12 for it and
    // 48 after it make 104.
    name = input.ToSymbol(input.ReadS32()).ToString();
    flags = input.ReadU32();
    input.Skip(sizeof(uint32_t));
    id = static_cast<uint16_t>(input.ReadU32());
    index = input.ReadU32();
    parent = input.ReadS32();
    input.Skip(4 * sizeof(uint32_t));
    attributes = input.ReadU16();
    input.Skip(sizeof(uint16_t));
    input.ReadVector3(pivot);
    input.Skip(12 * sizeof(float));
}

bool FormsBoneTree(std::span<const CookedJoint> joints)
{
    const auto leadsToRoot = [&](const CookedJoint& joint) { return LeadsToRoot(joints, joint); };
    return joints.empty() || (joints.size() <= INT16_MAX && joints[0].parent < 0 &&
                              std::ranges::all_of(joints, leadsToRoot));
}

void ReadCookedJoints(Array<CookedJoint>& joints, ResourceInput& input)
{
    joints.Resize(input.ReadCount(CookedJoint::kStoredSize));
    for (CookedJoint& joint : joints) {
        joint.Read(input);
    }
    // Checked last, since a parent may come after its child.
    input.Require(FormsBoneTree(joints));
}

}  // namespace qelAnim
