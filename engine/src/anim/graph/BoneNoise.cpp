/*
 * Turns a bone by noise or by a sine or cosine wave, or sets its scale, axis by axis. The mode
 * bits choose the function, and the noise of all bones reads one shared table of random gradients.
 */
#include "anim/graph/BoneNoise.h"

#include "anim/reel/ChannelKey.h"
#include "core/math/Random.h"

namespace qelAnim {
namespace {

float DrawSigned()
{
    return g_random.NextUnit() * 2 - 1;
}

float GradientAt(uint32_t cell)
{
    static const auto gradients = [] {
        std::array<float, 256> table;
        std::ranges::generate(table, DrawSigned);
        return table;
    }();
    return gradients[cell % gradients.size()];
}

}  // namespace

float Noise(float time, float amplitude, float offset, float min, float max, float frequency)
{
    if (amplitude == 0) {
        return 0;
    }
    const float x = Saturate(time * frequency);
    const auto cell = static_cast<uint32_t>(FloatToInt(std::floor(x)));
    const float f = x - std::floor(x);
    // Each gradient is a slope through zero at its end of the cell, and a smooth step mixes the
    // two. With f = 0.5 and gradients 0.4 and -0.2, the slopes give 0.2 and 0.1 and the step 0.5,
    // so the value is 0.15.
    const float value =
        Lerp(f * GradientAt(cell), (f - 1) * GradientAt(cell + 1), f * f * (3 - 2 * f));
    return ClampFloat(value * amplitude + offset, min, max);
}

float RandomRange(float amplitude, float offset, float min, float max)
{
    return ClampFloat(DrawSigned() * amplitude + offset, min, max);
}

Vec4 RandomVector3::Evaluate() const
{
    Vec4 value;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        value[axis] = RandomRange(amplitude[axis], offset[axis], min[axis], max[axis]);
    }
    return value;
}

float NoiseVector3::Evaluate(float time, int axis) const
{
    return Noise(time, amplitude[axis], offset[axis], min[axis], max[axis], frequency[axis]);
}

Vec4 NoiseVector3::Evaluate(float time) const
{
    return {Evaluate(time, 0), Evaluate(time, 1), Evaluate(time, 2)};
}

void BoneNoise::Apply(BoneTransform& transform, float time) const
{
    // With plain noise on every axis, the limits apply to the noise but not to the sum.
    if (modes == 0) {
        transform.rotation += noise.Evaluate(time);
        return;
    }
    for (int axis = 0; axis < kAxisCount; ++axis) {
        const float amplitude = noise.amplitude[axis];
        // An axis without amplitude is left alone: it is neither clamped nor, under SetScale,
        // scaled to 0.
        if (amplitude == 0) {
            continue;
        }
        const float phase = Saturate(time * noise.frequency[axis]);
        // Here the limits hold the sum. With rotation 0.8, noise 0.5 and max 1 this gives 1, where
        // the branch above gives 1.3.
        const auto turnBy = [&](float angle) {
            float& rotation = transform.rotation[axis];
            rotation = ClampFloat(rotation + angle, noise.min[axis], noise.max[axis]);
        };
        // With modes 0x31, x is a sine, y sets the scale and z is noise. Mode numbers above 3
        // match no case and change nothing.
        switch (GetMode(axis)) {
        case Mode::Noise:
            turnBy(noise.Evaluate(time, axis));
            break;
        case Mode::Sine:
            turnBy(amplitude * std::sin(phase) + noise.offset[axis]);
            break;
        case Mode::Cosine:
            turnBy(amplitude * std::cos(phase) + noise.offset[axis]);
            break;
        case Mode::SetScale:
            transform.scale[axis] = amplitude;
            break;
        }
    }
}

}  // namespace qelAnim
