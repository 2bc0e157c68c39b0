/*
 * Serialises joints as a model file holds them and can build a skeleton by reading those bytes
 * back, so the real reader is exercised too.
 */
#include "tests/support/anim/SkeletonWriter.h"

#include "tests/support/files/MemoryInput.h"

namespace support {

void WriteJoints(ChunkWriter& out, std::span<const JointSpec> joints)
{
    out.U32(joints.size());
    uint32_t index = 0;
    for (const JointSpec& joint : joints) {
        // Joints are numbered by position, and `parent` is written unchecked as such a number.
        out.U32(out.AddSymbol("joint")).U32(0).U32(0).U32(joint.id).U32(index++).S32(joint.parent);
        out.Zeros(4 * sizeof(uint32_t)).U16(joint.attributes).U16(0);
        out.Vector3(joint.pivot).Zeros(12 * sizeof(float));
    }
}

std::unique_ptr<Skeleton> MakeSkeleton(const std::vector<JointSpec>& joints)
{
    ChunkWriter out;
    WriteJoints(out, joints);
    MemoryInput input(out);
    Array<CookedJoint> cooked;
    ReadCookedJoints(cooked, input);
    return Skeleton::Create(cooked);
}

}  // namespace support
