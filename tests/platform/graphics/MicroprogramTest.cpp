#include "platform/graphics/Vu1.h"
#include "platform/graphics/gs/Synthesizer.h"
#include "platform/graphics/microprograms/Programs.h"
#include "platform/graphics/microprograms/Vu1Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace host {
namespace {

/// Keeps what the programs kick, in place of the GS.
class PacketRecorder : public Vu1 {
public:
    PacketRecorder() : Vu1(GetSynthesizer()) {}

    void Kick(std::span<const Qword> packets) override
    {
        m_packets.insert(m_packets.end(), packets.begin(), packets.end());
    }

    const std::vector<Qword>& GetPackets() const { return m_packets; }
    std::vector<Qword> TakePackets() { return std::exchange(m_packets, {}); }

private:
    static gs::Synthesizer& GetSynthesizer()
    {
        static gs::Synthesizer s_unused;
        return s_unused;
    }

    std::vector<Qword> m_packets;
};

constexpr Microprogram kPrograms[] = {
    vu::DrawRigid,
    vu::BeginSkinned,
    vu::DrawAnimatedMaterial,
    vu::DrawBending,
    vu::BeginSkinnedBending,
    vu::DrawScreenCopy,
    vu::BeginSkinnedScreenCopy,
    vu::DrawAnimatedScreenCopy,
    vu::DrawShadowReceiver,
};
constexpr const char* kProgramNames[] = {
    "rigid",           "skinned",     "animated material",   "bending",
    "skinned bending", "screen copy", "skinned screen copy", "animated screen copy",
    "shadow receiver",
};
static_assert(std::size(kPrograms) == std::size(kProgramNames));

/// Where `program` lies in `kPrograms`.
uint32_t FindProgram(Microprogram program)
{
    return uint32_t(std::ranges::find(kPrograms, program) - std::begin(kPrograms));
}

constexpr uint32_t kTop = kSkinnedBuffers.base;
constexpr uint32_t kMaxVertices =
    (PartData::kObjectMatrix - BatchData::kPosition) / BatchData::kVertexSize;

/// The programs run on the buffer at `kTop`.
Qword& Input(Vu1& vu, uint32_t offset)
{
    return vu.At(kTop + offset);
}

/// Fills data memory with numbers that the arithmetic finds hard, or with plain ones.
class AwkwardData {
public:
    AwkwardData(uint32_t seed, bool wild) : m_random(seed), m_wild(wild) {}

    void Fill(Vu1& vu, uint32_t count, uint32_t batchFlags, uint32_t objectFlags)
    {
        for (uint32_t address = 0; address < Vu1::kDataSize; ++address) {
            for (uint32_t& word : vu.At(address).word) {
                word = std::bit_cast<uint32_t>(MakeFloat());
            }
        }
        // Vertices and their arrays hold integers.
        for (uint32_t offset = BatchData::kPosition; offset < PartData::kObjectMatrix; ++offset) {
            for (uint32_t& word : Input(vu, offset).word) {
                word = static_cast<uint32_t>(MakeInteger());
            }
        }
        Input(vu, BatchData::kHeader) =
            MakeBatchHeader(count, Pick(2) == 0, Pick(2) == 0, batchFlags);
        Input(vu, PartData::kPositionScale).word[3] = objectFlags;
        for (const uint32_t integers : {PartData::kColour, PartData::kScroll,
                                        PartData::kScreenCopyColour, PartData::kAmbient}) {
            for (uint32_t& word : Input(vu, integers).word) {
                word = static_cast<uint32_t>(MakeInteger());
            }
        }
        // Neighbours mostly share their bones. Their array follows the vertices and the normals.
        const uint32_t bones =
            BatchData::kPosition +
            (BatchData::kVertexSize + bool(batchFlags & BatchFlag::kNormals)) * count;
        for (uint32_t index = 1; index < count; ++index) {
            if (Pick(4) != 0) {
                Input(vu, bones + index) = Input(vu, bones + index - 1);
            }
        }
        // A world to clip space that is the identity puts small whole positions on the planes, and
        // a shadow's volume that is the identity does the same for a receiver.
        if (Pick(2) == 0) {
            SetIdentity(vu, kTop + PartData::kObjectMatrix);
            SetIdentity(vu, SceneData::kWorldToClip);
            SetIdentity(vu, kTop + ReceiverData::kObjectMatrix);
            SetIdentity(vu, kTop + ReceiverData::kShadowClip);
            Input(vu, PartData::kPositionScale) = Qword::FromFloats(1, 1, 1, 0);
            Input(vu, PartData::kPositionScale).word[3] = objectFlags;
            Input(vu, ReceiverData::kPositionScale) = Qword::FromFloats(1, 1, 1, 0);
        }
    }

    uint32_t Pick(uint32_t choices) { return m_random() % choices; }

private:
    static void SetIdentity(Vu1& vu, uint32_t address)
    {
        for (uint32_t row = 0; row < 4; ++row) {
            for (uint32_t column = 0; column < 4; ++column) {
                vu.At(address + row).word[column] =
                    std::bit_cast<uint32_t>(row == column ? 1.0f : 0.0f);
            }
        }
    }

    float MakeFloat()
    {
        constexpr float kAwkward[] = {0,      -0.0f, 1,      -1,      0.5f,   1e30f,
                                      -1e30f, 3e38f, 1e-40f, -1e-40f, 1e-20f, 2048};
        if (m_wild && Pick(3) == 0) {
            return kAwkward[Pick(std::size(kAwkward))];
        }
        return std::uniform_real_distribution<float>(-2, 2)(m_random);
    }

    int32_t MakeInteger()
    {
        constexpr int32_t kAwkward[] = {0,   1,   -1,  2,       -2,      127,
                                        128, 255, 254, INT_MAX, INT_MIN, 1 << 24};
        if (m_wild && Pick(3) == 0) {
            return kAwkward[Pick(std::size(kAwkward))];
        }
        // Mostly small: on the clip planes, and edges of strips that cross them.
        return Pick(2) == 0 ? int32_t(Pick(5)) - 2 : int32_t(Pick(4001)) - 2000;
    }

    std::mt19937 m_random;
    bool m_wild;
};

/// The packets with every NaN among their texture coordinates made the same. A NaN comes in only
/// with words that are no floats, which of two NaNs an operation passes on is the compiler's
/// choice, and the GS draws them alike.
std::vector<Qword> WithPlainNaNs(std::vector<Qword> packets)
{
    constexpr uint32_t kPlainNaN = 0x7fc0'0000;
    for (size_t at = 0; at < packets.size();) {
        const GifTag tag = GifTag::FromQword(packets[at++]);
        const auto registers = static_cast<uint32_t>(tag.registerCount);
        for (uint32_t i = 0; i < tag.loops * registers && at < packets.size(); ++i, ++at) {
            const auto name = GifRegister(tag.registers >> i % registers * 4 & 0xf);
            for (uint32_t& word : packets[at].word) {
                if (name == GifRegister::St && std::isnan(std::bit_cast<float>(word))) {
                    word = kPlainNaN;
                }
            }
        }
    }
    return packets;
}

/// Runs a program on a batch, and returns what it kicked.
std::vector<Qword> RunProgram(uint32_t program, VertexLaneCount lanes, uint32_t seed, bool wild,
                              uint32_t count, uint32_t batchFlags, uint32_t objectFlags)
{
    PacketRecorder vu;
    vu.SetVertexLaneCount(lanes);
    AwkwardData(seed, wild).Fill(vu, count, batchFlags, objectFlags);
    vu.LoadInstruction(0, microcode::Marker(program));
    EXPECT_TRUE(vu.Call(0, kTop));
    return WithPlainNaNs(vu.GetPackets());
}

TEST(Microprograms, GiveTheSamePacketsFourVerticesAtATimeAsOneByOne)
{
    SetMicroprograms(kPrograms);
    constexpr uint32_t kFlagChoices[] = {
        BatchFlag::kOneSided, BatchFlag::kLit,     BatchFlag::kGlows, BatchFlag::kNormals,
        BatchFlag::kBones,    BatchFlag::kWeights, BatchFlag::kBends, BatchFlag::kWaves};
    constexpr uint32_t kObjectFlagChoices[] = {ObjectFlag::kSHLit, ObjectFlag::kGlow};
    constexpr uint32_t kCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 23, kMaxVertices};

    uint32_t drawn = 0, runs = 0;
    for (uint32_t program = 0; program < std::size(kPrograms); ++program) {
        for (const bool wild : {false, true}) {
            for (uint32_t seed = 1; seed <= 6; ++seed) {
                for (const uint32_t count : kCounts) {
                    AwkwardData flags(seed * 7919 + count, false);
                    uint32_t batchFlags = 0, objectFlags = 0;
                    for (const uint32_t flag : kFlagChoices) {
                        batchFlags |= flags.Pick(2) ? flag : 0;
                    }
                    for (const uint32_t flag : kObjectFlagChoices) {
                        objectFlags |= flags.Pick(2) ? flag : 0;
                    }
                    const std::vector<Qword> oneByOne = RunProgram(
                        program, VertexLaneCount::One, seed, wild, count, batchFlags, objectFlags);
                    const std::vector<Qword> inLanes = RunProgram(
                        program, VertexLaneCount::Four, seed, wild, count, batchFlags, objectFlags);
                    EXPECT_EQ(inLanes, oneByOne)
                        << kProgramNames[program] << (wild ? ", wild" : "") << ", seed " << seed
                        << ", " << count << " vertices, flags " << batchFlags << " and "
                        << objectFlags;
                    if (count >= 3) {
                        drawn += !oneByOne.empty();
                        ++runs;
                    }
                }
            }
        }
    }
    // Many batches that can make a triangle draw some of it, or the comparison proves little.
    EXPECT_GT(drawn, runs / 4);
    SetMicroprograms({});
}

/// A vertex as the packets send it: the registers of its loop, its no-draw bit cleared.
using SentVertex = std::vector<Qword>;
using SentTriangle = std::array<SentVertex, 3>;

/// What the GS draws from the packets of strips: the last three vertices at each vertex that
/// draws, its queue emptied at every tag.
struct SentStrips {
    std::vector<SentTriangle> triangles;
    size_t vertices = 0;
};

SentStrips ReadStrips(const std::vector<Qword>& packets)
{
    SentStrips strips;
    for (size_t at = 0; at < packets.size();) {
        const GifTag tag = GifTag::FromQword(packets[at++]);
        const auto registers = static_cast<uint32_t>(tag.registerCount);
        std::vector<SentVertex> queue;
        for (uint32_t loop = 0; loop < tag.loops && at + registers <= packets.size(); ++loop) {
            SentVertex vertex(packets.begin() + at, packets.begin() + at + registers);
            at += registers;
            // The position comes last, with the bit.
            Qword& position = vertex.back();
            const bool draws = !(position.word[3] & packed::kNoDraw);
            position.word[3] &= ~packed::kNoDraw;
            queue.push_back(vertex);
            ++strips.vertices;
            if (draws && queue.size() >= 3) {
                strips.triangles.push_back(
                    {queue[queue.size() - 3], queue[queue.size() - 2], queue.back()});
            }
        }
    }
    return strips;
}

/// Rows of a matrix that takes a point to (x, y, z, w).
void SetPerspectiveFree(Vu1& vu, uint32_t address, float w)
{
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            const float value = row == column ? (row == 3 ? w : 1.0f) : 0.0f;
            vu.At(address + row).word[column] = std::bit_cast<uint32_t>(value);
        }
    }
}

/// A one-sided batch of `count` vertices for the rigid program and the shadow receiver, spread
/// over 1500 to each side of a view of 2000 and a shadow's volume of 1300, and a sixth of them
/// over 3000: some triangles lie wholly inside, some are cut, some lie outside, and about half
/// face away.
void FillStripBatch(Vu1& vu, uint32_t seed, uint32_t count)
{
    AwkwardData(seed, false).Fill(vu, count, BatchFlag::kOneSided, 0);
    std::mt19937 random(seed);
    const auto pick = [&](int32_t from, int32_t to) {
        return std::uniform_int_distribution<int32_t>(from, to)(random);
    };
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t vertex = BatchData::kPosition + index * BatchData::kVertexSize;
        const int32_t spread = pick(0, 5) == 0 ? 3000 : 1500;
        Input(vu, vertex) = {{uint32_t(pick(-spread, spread)), uint32_t(pick(-spread, spread)),
                              uint32_t(pick(-spread, spread)), 1}};
        const StripColour colour =
            StripColour::Make(200, 100, 50, 127, pick(0, 5) == 0, pick(0, 1) == 0);
        Input(vu, vertex + BatchData::kColour - BatchData::kPosition) = {
            {colour.red, colour.greenAndReversed, colour.blueAndNoDraw, colour.alpha}};
    }
    Input(vu, BatchData::kHeader) = MakeBatchHeader(count, true, false, BatchFlag::kOneSided);
    for (const uint32_t object : {PartData::kObjectMatrix, ReceiverData::kObjectMatrix}) {
        SetPerspectiveFree(vu, kTop + object, 1);
    }
    SetPerspectiveFree(vu, SceneData::kWorldToClip, 2000);
    SetPerspectiveFree(vu, kTop + ReceiverData::kShadowClip, 1300);
    Input(vu, PartData::kPositionScale) = Qword::FromFloats(1, 1, 1, 0);
    Input(vu, ReceiverData::kPositionScale) = Qword::FromFloats(1, 1, 1, 1);
    Input(vu, ReceiverData::kGifTag) = MakeBatchHeader(0, true, false, 0);
}

/// A strip that leaves out triangles, or cuts them, goes on where the GS's strip ends, or starts
/// it again: every triangle is drawn as it is when each is drawn on its own, three vertices at a
/// time.
TEST(Microprograms, DrawEachTriangleOfAStripAsOnItsOwn)
{
    SetMicroprograms(kPrograms);
    const uint32_t kStripPrograms[] = {FindProgram(vu::DrawRigid),
                                       FindProgram(vu::DrawShadowReceiver)};
    constexpr uint32_t kSeeds = 40;
    constexpr VertexLaneCount kLaneCounts[] = {VertexLaneCount::One, VertexLaneCount::Four};
    for (const uint32_t program : kStripPrograms) {
        size_t drawn = 0, sentWhole = 0, sentAlone = 0;
        for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
            for (const VertexLaneCount lanes : kLaneCounts) {
                PacketRecorder whole;
                whole.SetVertexLaneCount(lanes);
                FillStripBatch(whole, seed, kMaxVertices);
                whole.LoadInstruction(0, microcode::Marker(program));
                ASSERT_TRUE(whole.Call(0, kTop));
                const SentStrips strips = ReadStrips(WithPlainNaNs(whole.GetPackets()));

                std::vector<SentTriangle> expected;
                size_t vertices = 0;
                PacketRecorder alone;
                FillStripBatch(alone, seed, kMaxVertices);
                Input(alone, BatchData::kHeader) =
                    MakeBatchHeader(3, true, false, BatchFlag::kOneSided);
                alone.LoadInstruction(0, microcode::Marker(program));
                for (uint32_t last = 2; last < kMaxVertices; ++last) {
                    for (uint32_t corner = 0; corner < 3; ++corner) {
                        for (uint32_t field = 0; field < BatchData::kVertexSize; ++field) {
                            const uint32_t from = BatchData::kPosition + field +
                                                  (last - 2 + corner) * BatchData::kVertexSize;
                            Input(alone, BatchData::kPosition + field +
                                             corner * BatchData::kVertexSize) = Input(whole, from);
                        }
                    }
                    ASSERT_TRUE(alone.Call(0, kTop));
                    const SentStrips own = ReadStrips(WithPlainNaNs(alone.TakePackets()));
                    expected.insert(expected.end(), own.triangles.begin(), own.triangles.end());
                    vertices += own.vertices;
                }
                EXPECT_EQ(strips.triangles, expected)
                    << kProgramNames[program] << ", seed " << seed << ", "
                    << (lanes == VertexLaneCount::Four ? "four" : "one") << " at a time";
                drawn += expected.size();
                sentWhole += strips.vertices;
                sentAlone += vertices;
            }
        }
        // Enough is drawn for the comparison to tell, and a strip sends fewer vertices than its
        // triangles each on its own.
        EXPECT_GT(drawn, kSeeds * std::size(kLaneCounts) * kMaxVertices / 4)
            << kProgramNames[program];
        EXPECT_LT(sentWhole, sentAlone) << kProgramNames[program];
    }
    SetMicroprograms({});
}

}  // namespace
}  // namespace host
