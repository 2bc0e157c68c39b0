#pragma once

#include "anim/AnimTypes.h"
#include "anim/CookedJoint.h"
#include "core/math/Mat44.h"

#include <memory>

namespace qelAnim {

/// Names a bone both ways: by the id that data and scripts use, and by its place in one skeleton.
struct BoneRef {
    /// The id bits that select a category of tracks other than bones.
    static constexpr uint16_t kCategoryBits = 0x7000;

    int16_t id = -1;
    int16_t index = -1;

    bool IsValid() const { return index >= 0; }
    /// The id without its category bits.
    uint16_t GetNumber() const { return static_cast<uint16_t>(id & ~kCategoryBits); }

    bool operator==(const BoneRef&) const = default;
};

inline constexpr BoneRef kRootBone{0, 0};

struct Bone {
    enum Flags : uint32_t {
        kScaleIsUndone = 1 << 13,      ///< By some child.
        kUndoesParentScale = 1 << 14,  ///< Does not inherit its parent's scale.
        kMarked = 1 << 15,             ///< In the model file.
    };

    /// Where the bone is when nothing animates it.
    BoneTransform GetRestTransform() const { return {.translation = AsDirection(pivot)}; }

    Vec4 pivot = kOrigin;  ///< The joint, in model space.
    uint32_t flags = 0;
    BoneRef ref = kRootBone;
    uint16_t attributes = 0;
    const Bone* parent = nullptr;
    const Bone* firstChild = nullptr;
    const Bone* nextSibling = nullptr;
};

/// The bones of a model, which owns it. Bone 0 is the root.
class Skeleton {
public:
    /// Null without joints, or when they form no tree.
    static std::unique_ptr<Skeleton> Create(std::span<const CookedJoint> joints);
    /// One bone with id 0, for models that have none.
    static const Skeleton& GetDefault();

    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    int GetCount() const { return static_cast<int>(m_bones.size()); }
    std::span<const Bone> GetBones() const { return m_bones; }
    const Bone& GetBone(int index) const
    {
        assert(index >= 0 && index < GetCount());
        return m_bones[index];
    }
    /// Null when no bone has the id.
    const Bone* FindBone(int id) const;

private:
    Skeleton(std::span<const Bone> bones, std::span<const int16_t> idToIndex)
        : m_bones(bones), m_idToIndex(idToIndex)
    {
    }
    explicit Skeleton(std::span<const CookedJoint> joints);

    void LinkBones(std::span<const CookedJoint> joints);
    void IndexBones();

    // The default skeleton has no storage of its own.
    Array<Bone> m_ownBones{AllocKind::Model};
    Array<int16_t> m_ownIdToIndex{AllocKind::Model};
    std::span<const Bone> m_bones;
    std::span<const int16_t> m_idToIndex;  ///< -1 for unused ids.
};

/// The matrix that scales and turns about the bone's pivot and then puts the pivot at the
/// translation. `inverseScales`, one for each bone, carries a scale to the children that undo it.
Mat44 BuildBoneMatrix(const Bone& bone, const Mat44& rotation, const Vec4& translation,
                      const Vec4& scale, std::span<Vec4> inverseScales);
Mat44 BuildBoneMatrix(const Bone& bone, const BoneTransform& transform,
                      std::span<Vec4> inverseScales);

}  // namespace qelAnim
