#pragma once

#include "anim/AnimTypes.h"

namespace qelAnim {

/// Smooth gradient noise, scaled, offset and clamped. An amplitude of 0 gives 0, not the offset.
float Noise(float time, float amplitude, float offset, float min, float max, float frequency);

/// A draw from [-1, 1), scaled, offset and clamped.
float RandomRange(float amplitude, float offset, float min, float max);

/// `RandomRange` on each axis.
struct RandomVector3 {
    Vec4 Evaluate() const;

    Vec4 amplitude, offset, min, max;
};

/// `Noise` on each axis.
struct NoiseVector3 {
    float Evaluate(float time, int axis) const;
    Vec4 Evaluate(float time) const;

    Vec4 amplitude, offset, min, max, frequency;
};

/// Procedural motion that a clip adds to one bone.
struct BoneNoise {
    enum class Mode { Noise, Sine, Cosine, SetScale };
    static constexpr int kModeBits = 4;

    Mode GetMode(int axis) const
    {
        return static_cast<Mode>(modes >> axis * kModeBits & ((1 << kModeBits) - 1));
    }
    void Apply(BoneTransform& transform, float time) const;

    uint16_t boneId = 0;
    uint16_t modes = 0;  ///< That of x in the lowest bits.
    NoiseVector3 noise;
};

}  // namespace qelAnim
