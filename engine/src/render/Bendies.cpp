/*
 * Computes sixteen swinging vectors in each update, eight for each of two sets, and hands them to
 * the device as constants 0 to 15. All follow one clock, which a set's speed scales, while its
 * amplitude scales the length of its vectors.
 */
#include "render/Bendies.h"

#include "core/math/Random.h"
#include "render/RenderDevice.h"

namespace qelRender {
namespace {

struct BendyData {
    float speed = 1;
    float amplitude = 1;
};

/// A vector that swings along `sine` and `cosine` once in `period` ticks.
struct Swing {
    float period;
    float lead;
    Vec4 sine;
    Vec4 cosine;
};

constexpr Swing kSwings[] = {
    {5000, 0, {5, 0, 0}, {0, 50, 0}}, {5500, 2000, {}, {0, 0, 100}},
    {8000, 5, {0, 100, 0}, {}},       {8500, 4000, {}, {0, -100, 100}},
    {6000, 0, {}, {100, 0, 0}},       {6500, 3000, {-100, 0, 100}, {}},
    {7000, -10, {}, {-100, 100, 0}},  {7200, 4000, {100, -100, -100}, {}},
};

constexpr int kSetCount = 2;
constexpr float kTicksPerSecond = 960;
constexpr float kSwingScale = 0.15f;
// In seconds; at 960 ticks a second this is 3 ticks either way.
constexpr float kLargestJitter = 0.003125f;

BendyData s_data[8];
float s_clock = 0;

}  // namespace

void SetBendyData(int index, float speed, float amplitude)
{
    if (index >= 0 && index < std::ssize(s_data)) {
        s_data[index] = {speed, amplitude};
    }
}

void UpdateBendies(float dt)
{
    s_clock += dt + (g_random.NextUnit() * (2 * kLargestJitter) - kLargestJitter);

    int index = 0;
    for (const auto& [speed, amplitude] : std::span(s_data, kSetCount)) {
        // At speed 1 a swing with a period of 5000 comes round in about 5.2 seconds, at speed 2 in
        // half that.
        const float ticks = speed * kTicksPerSecond * s_clock;
        for (const Swing& swing : kSwings) {
            const float angle = 2 * kPi * (ticks + swing.lead) / swing.period;
            const Vec4 bend = swing.sine * std::sin(angle) + swing.cosine * std::cos(angle);
            RenderDevice::Get().SetVu1Constant(index++, bend * (kSwingScale * amplitude));
        }
    }
}

}  // namespace qelRender
