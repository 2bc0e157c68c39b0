#include "platform/graphics/Vu1.h"
#include "platform/graphics/gs/Synthesizer.h"
#include "platform/graphics/microprograms/Programs.h"
#include "platform/graphics/microprograms/Vu1Layout.h"

#include <benchmark/benchmark.h>

#include <random>

namespace host {
namespace {

/// Counts what the programs kick, in place of the GS.
class PacketCounter : public Vu1 {
public:
    PacketCounter() : Vu1(GetSynthesizer()) {}

    void Kick(std::span<const Qword> packets) override { m_qwords += packets.size(); }

    uint64_t GetQwordCount() const { return m_qwords; }

private:
    static gs::Synthesizer& GetSynthesizer()
    {
        static gs::Synthesizer s_unused;
        return s_unused;
    }

    uint64_t m_qwords = 0;
};

constexpr Microprogram kPrograms[] = {vu::DrawRigid, vu::BeginSkinned, vu::DrawShadowReceiver};
constexpr uint32_t kReceiverProgram = 2;
constexpr uint32_t kTop = kSkinnedBuffers.base;
constexpr uint32_t kVertices = 58;
constexpr uint32_t kBones = 10;
/// Neighbours in a strip mostly share their bones.
constexpr uint32_t kVerticesToABone = 12;

void SetFloats(Vu1& vu, uint32_t address, float x, float y, float z, float w)
{
    vu.At(address) = Qword::FromFloats(x, y, z, w);
}

void SetIntegers(Vu1& vu, uint32_t address, int32_t x, int32_t y, int32_t z, int32_t w)
{
    vu.At(address) = {{uint32_t(x), uint32_t(y), uint32_t(z), uint32_t(w)}};
}

/// A matrix that scales by one and moves by (x, 0, 0), with a w of `w`.
void SetMatrix(Vu1& vu, uint32_t address, float x, float w)
{
    SetFloats(vu, address, 1, 0, 0, 0);
    SetFloats(vu, address + 1, 0, 1, 0, 0);
    SetFloats(vu, address + 2, 0, 0, 1, 0);
    SetFloats(vu, address + 3, x, 0, 0, w);
}

/// A lit, one-sided strip within the view, whose vertices have two bones each when it is skinned.
void FillBatch(Vu1& vu, bool skinned)
{
    using namespace BatchData;
    std::mt19937 random(7);
    const auto between = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };

    uint32_t flags = BatchFlag::kOneSided | BatchFlag::kLit | BatchFlag::kNormals;
    flags |= skinned ? BatchFlag::kBones | BatchFlag::kWeights : 0;
    vu.At(kTop + kHeader) = MakeBatchHeader(kVertices, true, false, flags);
    for (uint32_t i = 0; i < kVertices; ++i) {
        const uint32_t at = kTop + kPosition + i * kVertexSize;
        SetIntegers(vu, at, between(-1500, 1500), between(-1500, 1500), between(-1500, 1500), 0);
        SetIntegers(vu, at + kTexture - kPosition, between(0, 4096), between(0, 4096), 0, 0);
        SetIntegers(vu, at + kColour - kPosition, 126, 126, 126, 127);
        const uint32_t arrays = kTop + kPosition + kVertexSize * kVertices + i;
        SetIntegers(vu, arrays, between(-127, 127), between(-127, 127), between(-127, 127), 0);
        const auto bone = static_cast<int32_t>(i / kVerticesToABone % kBones);
        SetIntegers(vu, arrays + kVertices, bone, (bone + 1) % kBones, 0, 0);
        SetIntegers(vu, arrays + 2 * kVertices, 64, 64, 0, 0);
    }
    for (uint32_t bone = 0; bone < kBones; ++bone) {
        SetMatrix(vu, BoneData::kMatrices + bone * kMatrixQwords, 0.01f * float(bone), 1);
    }

    // Clip space is the model's, with a w of 2.
    SetMatrix(vu, kTop + PartData::kObjectMatrix, 0, 1);
    SetMatrix(vu, SceneData::kWorldToClip, 0, 2);
    SetFloats(vu, kTop + PartData::kScreenScale, 2048, 2048, 0x7f'ffff, 0);
    SetFloats(vu, kTop + PartData::kScreenOffset, 2048, 2048, 0x7f'ffff, 255);
    SetFloats(vu, kTop + PartData::kPositionScale, 0.001f, 0.001f, 0.001f, 0);
    for (uint32_t row = 0; row < 4; ++row) {
        SetFloats(vu, kTop + PartData::kLights + row, 0.6f, -0.3f, 0.5f, 0);
        SetFloats(vu, kTop + PartData::kLights + PartData::kDirectionalLightsSize / 2 + row, 0.3f,
                  0.3f, 0.3f, 0);
    }
    SetIntegers(vu, kTop + PartData::kAmbient, 40, 40, 40, 0);
    SetIntegers(vu, kTop + PartData::kColour, 128, 128, 128, 128);
    SetIntegers(vu, kTop + PartData::kScroll, 0, 0, 0, 0);
}

/// Runs `program` once an iteration over the batch that `fill(vu)` writes, `lanes` vertices at a
/// time through its steps.
template <typename FillData>
void CallProgram(benchmark::State& state, uint32_t program, int64_t lanes, FillData fill)
{
    SetMicroprograms(kPrograms);
    PacketCounter vu;
    vu.SetVertexLaneCount(static_cast<VertexLaneCount>(lanes));
    fill(vu);
    vu.LoadInstruction(0, microcode::Marker(program));
    for (auto _ : state) {
        vu.Call(0, kTop);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
    state.counters["qwords"] = {static_cast<double>(vu.GetQwordCount()),
                                benchmark::Counter::kAvgIterations};
    SetMicroprograms({});
}

/// Arguments: skinned or not, and how many vertices go through the steps at once.
void MicroprogramStrip(benchmark::State& state)
{
    const bool skinned = state.range(0) != 0;
    CallProgram(state, skinned, state.range(1), [&](Vu1& vu) { FillBatch(vu, skinned); });
}
BENCHMARK(MicroprogramStrip)->ArgsProduct({{0, 1}, {1, 4}});

/// A strip of ground two rows high, a shadow's volume over the middle seventh of it.
void FillReceiver(Vu1& vu)
{
    using namespace ReceiverData;
    constexpr float kScale = 0.001f;
    constexpr float kStep = 100;  // Between columns, before the scale.
    constexpr float kShadowCentre = kStep * kVertices / 4 * kScale;
    constexpr float kShadowReach = kShadowCentre / 7;

    vu.At(kTop + BatchData::kHeader) =
        MakeBatchHeader(kVertices, true, false, BatchFlag::kOneSided);
    for (uint32_t i = 0; i < kVertices; ++i) {
        const uint32_t at = kTop + BatchData::kPosition + i * BatchData::kVertexSize;
        SetIntegers(vu, at, int32_t(i / 2 * kStep), int32_t(i % 2 * kStep), 0, 0);
        SetIntegers(vu, at + BatchData::kColour - BatchData::kPosition, 126, 126, 126, 127);
    }
    vu.At(kTop + kGifTag) = vu.At(kTop + BatchData::kHeader);
    SetFloats(vu, kTop + kPositionScale, kScale, kScale, kScale, 0);
    SetMatrix(vu, kTop + kObjectMatrix, 0, 1);
    SetMatrix(vu, kTop + kProjector, 0, 1);
    // The volume spans -1 to 1 around the shadow's centre.
    SetFloats(vu, kTop + kShadowClip, 1 / kShadowReach, 0, 0, 0);
    SetFloats(vu, kTop + kShadowClip + 1, 0, 1 / kShadowReach, 0, 0);
    SetFloats(vu, kTop + kShadowClip + 2, 0, 0, 1 / kShadowReach, 0);
    SetFloats(vu, kTop + kShadowClip + 3, -kShadowCentre / kShadowReach, 0, 0, 1);
    SetMatrix(vu, SceneData::kWorldToClip, -kShadowCentre, 2);
    SetFloats(vu, SceneData::kViewToClipLastRow, 0, 0, 1, 0);
    SetFloats(vu, kTop + kScreenScale, 2048, 2048, 0x7f'ffff, 0);
    SetFloats(vu, kTop + kScreenOffset, 2048, 2048, 0x7f'ffff, 255);
}

/// Argument: how many vertices are placed in the shadow's volume at once.
void MicroprogramShadowReceiver(benchmark::State& state)
{
    CallProgram(state, kReceiverProgram, state.range(0), FillReceiver);
}
BENCHMARK(MicroprogramShadowReceiver)->Arg(1)->Arg(4);

}  // namespace
}  // namespace host
