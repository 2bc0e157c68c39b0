#pragma once

#include "core/math/Vec4.h"
#include "core/object/RefCounted.h"

#include <array>

namespace qelAnim {

class AnimationDef;
class AnimationInst;
class AnimLayerPlayer;
class AnimManager;
class AnimReel;
class AnimStream;

/// Whatever is being animated, normally a creature. It is only handed on to the functions that a
/// definition names, and may be null.
using AnimOwner = RefCounted;

inline constexpr int kLayerCount = 10;

/// The bits of what a layer did in an update.
enum LayerResult : uint8_t {
    kClipStarted = 1,
    kSequenceEnded = 2,
    kNothingPlaying = 4,
};

using LayerResults = std::array<uint8_t, kLayerCount>;

/// A bone's place in its parent's frame.
struct BoneTransform {
    Vec4 translation;
    Vec4 rotation;  ///< Euler angles.
    Vec4 scale = g_vecOne;
};

/// What the root bone did in one update: how far it moved and turned, and the scale it arrived at.
struct RootMotion {
    Vec4 translation;
    Vec4 rotation;  ///< Euler angles.
    Vec4 scale = g_vecOne;

    RootMotion operator*(float share) const
    {
        return {translation * share, rotation * share, scale * share};
    }
};

/// Moves an object by a motion that is given in its own frame.
inline void ApplyRootMotion(const RootMotion& motion, Vec4& angles, Vec4& position,
                            Vec4* scale = nullptr)
{
    Vec4 step = AsDirection(motion.translation);
    VectorRotateX(step, angles.x);
    VectorRotateY(step, angles.y);
    VectorRotateZ(step, angles.z);
    position += step;
    angles += AsDirection(motion.rotation);
    if (scale) {
        *scale = motion.scale;
    }
}

/// A bone's animated box.
struct Bounds {
    Vec4 centre;
    Vec4 halfExtents;
};

/// For objects that point into their owner, and so must not wait in a deferred-release set.
class PromptlyDeleted : public RefCounted {
protected:
    void OnLastRelease() final { delete this; }
};

}  // namespace qelAnim
