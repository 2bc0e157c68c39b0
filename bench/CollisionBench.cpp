/*
 * Times two sorts of collision work on the same generated ground: single sphere sweeps, and whole
 * collision steps with 700 moving spheres. Both build the ground before the timed loop and spread
 * their random positions over its size. The generators keep their default seed, so each run draws
 * the same sequence.
 */
#include "collision/CollisionQueries.h"
#include "tests/support/collision/StageBody.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <random>

namespace qelScene {
namespace {

using namespace support;

/// Rolling ground in a box tree: square patches of 200 triangles and 1,000 units each.
class Level {
public:
    static constexpr float kPatchSize = 1000;

    // The count is rounded to a whole square of patches, so it only comes near the one asked for:
    // 3,000 gives sqrt(15), rounded to 4 across, so 16 patches and 3,200 triangles; 48,000 gives
    // 15 across and 45,000.
    explicit Level(int64_t triangles) : m_patchesAcross(std::lround(std::sqrt(triangles / 200.0)))
    {
        CollisionSystem::Get().BeginStaticBatch();
        for (int patch = 0; patch < m_patchesAcross * m_patchesAcross; ++patch) {
            // Heights depend on the place in the level, not in the patch, so neighbours meet
            // without a gap: i = 10 in one patch is i = 0 in the next.
            const auto point = [&](int i, int j) {
                const float x = kPatchSize * (patch % m_patchesAcross) + 100 * i;
                const float y = kPatchSize * (patch / m_patchesAcross) + 100 * j;
                return Vec4{x, y, 20 * std::sin(x / 170) * std::cos(y / 230)};
            };
            CollisionShape shape;
            for (int tile = 0; tile < 100; ++tile) {
                const int i = tile % 10, j = tile / 10;
                shape.AddQuad(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1));
            }
            m_patches.emplace_back(shape, CollideableMode::Static);
        }
        CollisionSystem::Get().EndStaticBatch(this);
    }

    float GetSize() const { return kPatchSize * m_patchesAcross; }

private:
    CollisionFixture m_collision;
    int m_patchesAcross;
    std::deque<StageBody> m_patches;
};

void SweepThroughLevel(benchmark::State& state)
{
    const Level level(state.range(0));
    std::mt19937 random;
    std::uniform_real_distribution<float> place(0, level.GetSize()), offset(-200, 200);
    CollisionHit hit;
    for (auto _ : state) {
        const Vec4 start = {place(random), place(random), 100, 1};
        // From 100 down to -100, past the ground's whole range of -20 to 20.
        Vec4 end = start + Vec4{offset(random), offset(random), -200};
        benchmark::DoNotOptimize(CollisionSweepSphere(
            start, end, nullptr, &hit, CollisionFlag::kSolid, ProbeMode::kSolid, state.range(1)));
    }
}
BENCHMARK(SweepThroughLevel)
    ->ArgNames({"triangles", "radius"})
    ->ArgsProduct({{3'000, 48'000}, {0, 30}});

/// They roam above the ground, and now and then bump into it or into each other.
void CollisionStepOf700Spheres(benchmark::State& state)
{
    const Level level(48'000);
    std::mt19937 random;
    std::uniform_real_distribution<float> place(0, level.GetSize()), speed(-8, 8);
    std::deque<StageBody> balls;
    for (int i = 0; i < 700; ++i) {
        balls.emplace_back(Vec4{place(random), place(random), 55}, 30).motion.velocity = {
            speed(random), speed(random), -0.05f};
    }
    int frame = 0;
    for (auto _ : state) {
        // Turns the balls back along their horizontal course, so that they do not head ever
        // further off the level. The vertical speed keeps its sign.
        if (++frame % 200 == 0) {
            for (StageBody& ball : balls) {
                ball.motion.velocity = WithZ(-ball.motion.velocity, ball.motion.velocity.z);
            }
        }
        CollisionFixture::Step();
    }
}
// The balls' state carries over from step to step, so a fixed count makes each run time the same
// stretch of motion.
BENCHMARK(CollisionStepOf700Spheres)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace qelScene
