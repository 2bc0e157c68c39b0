#include "tests/support/anim/AnimFixture.h"
#include "tests/support/files/ResourceFixture.h"

#include <benchmark/benchmark.h>

namespace qelAnim {
namespace {

using namespace support;

constexpr int kInstances = 100;
constexpr uint16_t kBones = 40;

/// Five limbs on one root.
std::unique_ptr<Skeleton> MakeBody()
{
    std::vector<JointSpec> joints{{0}};
    for (uint16_t bone = 1; bone < kBones; ++bone) {
        joints.push_back({bone, std::max(bone - 5, 0), {bone * 0.1f, 0, 1}});
    }
    return MakeSkeleton(joints);
}

/// Three kinds of channel for each bone's rotation, and a fourth for its translation.
ReelWriter MakeMotion(int frames, float phase)
{
    ReelWriter reel(frames);
    const std::vector<ReelWriter::LineSegment> lines((frames - 1) / 10, {10, 3});
    for (uint16_t bone = 0; bone < kBones; ++bone) {
        reel.Ramp(RotationKey(bone, kX), phase, phase + 1)
            .LineSegments(RotationKey(bone, kY), 0, 0.01f, phase, lines)
            .Cubic(RotationKey(bone, kZ), {{frames, {phase, 1, -1, 0.5f}}})
            .Quantised(TranslationKey(bone, kX), 0, 0.01f, Bytes(frames, 9));
    }
    return reel;
}

/// Two layers share each skeleton, and loop clips that spend half their time blending in. The
/// argument is the reels' frame count: the short ones are cached, the long ones are not.
void HundredSkeletonsOnTwoLayers(benchmark::State& state)
{
    const ResourceFixture resources;
    AnimFixture anim;
    const std::unique_ptr<Skeleton> skeleton = MakeBody();
    anim.LoadReel("legs", MakeMotion(state.range(), 0));
    anim.LoadReel("arms", MakeMotion(state.range(), 0.5f));
    const MaskSpec upperBody{1, std::vector<int8_t>(kBones / 2, -1)};
    AnimationDef& definition = anim.LoadDef(
        "body", {{Playing("legs", {.reel = "legs", .blend = BlendSpec{1}}),
                  Playing("arms", {.reel = "arms", .blend = BlendSpec{1, 2}, .mask = upperBody})}});

    std::vector<RefPtr<AnimationInst>> crowd;
    for (int i = 0; i < kInstances; ++i) {
        AnimationInst& inst =
            *crowd.emplace_back(AnimationInst::Create(definition, skeleton.get()));
        inst.PlaySequence(1, nullptr, 1);
        float headStart = i * 0.01f;
        inst.Update(headStart, nullptr, nullptr);
    }

    for (auto _ : state) {
        for (AnimationInst* inst : crowd) {
            float dt = 1.0f / 60;
            RootMotion motion;
            inst->Update(dt, &motion, nullptr);
            inst->UpdateSkeleton(&g_identityMatrix);
            for (const Bone& bone : skeleton->GetBones()) {
                benchmark::DoNotOptimize(inst->GetBoneMatrix(bone.ref));
            }
        }
    }
}
BENCHMARK(HundredSkeletonsOnTwoLayers)->Arg(31)->Arg(121)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelAnim
