/*
 * Checks the DMA lists that a frame is built from by reading their quadwords back. The FrameList
 * tests compare tags and register words directly. The residency fixture follows an upload chain
 * from its first tag to the bucket where it must end. The bucket fixture adds draws, calls Sort
 * and only then reads the groups, and one of its tests sends sorted buckets through an emitter
 * into an open list.
 */
#include "render/device/BucketEmitter.h"
#include "tests/engine/render/RenderTest.h"

namespace qelRender {
namespace {

using namespace host;
using testing::ElementsAre;

DmaTag GetTag(const Qword& qword)
{
    return std::bit_cast<DmaTag>(qword.Low());
}

VifCode GetCode(const Qword& qword, int index)
{
    // The tag takes the low two words, which leaves words 2 and 3 for VIF codes, so `index` must
    // be 0 or 1.
    return std::bit_cast<VifCode>(qword.word[2 + index]);
}

TEST(FrameList, AnEmptyFrameCallsTheSetupPacketAndEnds)
{
    const Qword setup{};
    FrameList list(16);
    list.Open(&setup);
    list.Close();

    const Qword* head = list.GetHead();
    EXPECT_EQ(head[0], (Qword{{0x5000'0000, DmaAddress(&setup), 0x8500'0000, 0}}));
    EXPECT_EQ(head[1], (Qword{{0x2000'0000, DmaAddress(head + 2), 0, 0}}));
    EXPECT_EQ(head[2], (Qword{{0x7000'0000, 0, 0, 0x1300'0000}}));
    EXPECT_EQ(head[3], (Qword{{0x7000'0000, 0, 0, 0}}));
}

TEST(FrameList, OverflowsAtItsCapacityUntilItIsOpenedAgain)
{
    FrameList list(16);
    list.Open(nullptr);
    // Open has used one quadword, so these 14 end at 15 of 16. One more would make exactly 16 and
    // is refused by returning the head, and after that even a request for nothing is refused.
    EXPECT_EQ(list.Reserve(14), list.GetHead() + 1);
    EXPECT_FALSE(list.HasOverflowed());
    EXPECT_EQ(list.Reserve(1), list.GetHead());
    EXPECT_EQ(list.Reserve(0), list.GetHead());
    EXPECT_TRUE(list.HasOverflowed());
    list.Open(nullptr);
    EXPECT_FALSE(list.HasOverflowed());
}

TEST(FrameList, MovesThePictureByALineInTheEvenField)
{
    ResetGraphics();
    FrameList list(16);
    Qword write = packed::Addressed(GetCentredOffset(512, 448));
    list.AddFieldWord(&write);
    // The offset is 2048 - 512 / 2 = 1792 across and 2048 - 448 / 2 = 1824 down, in sixteenths of
    // a pixel. The even field adds one line, and the return to 1824 shows that kicks do not build
    // on each other.
    for (const auto& [field, top] : {std::pair(Field::Even, 1825u), {Field::Odd, 1824u}}) {
        list.KickVif(field);
        EXPECT_EQ(write.Low(), uint64_t{top * 16} << 32 | 1792 * 16);
    }
}

class Vu1ResidencyTest : public testing::Test {
protected:
    /// The sizes of the pieces of code that are uploaded for the programs, in the chain's order.
    std::vector<uint32_t> Load(ProgramSet programs)
    {
        std::vector<uint32_t> sizes;
        const Qword* tag = m_residency.MakeResident(programs, &m_bucket, m_list);
        m_waited = GetCode(*tag, 0).GetCommand() == VifCommand::FlushProgram;
        // The walk ends only at the bucket, so the chain must lead there. A Ref tag continues at
        // the next quadword, any other at its address. An upload count of 0 means 256.
        while (tag != &m_bucket) {
            if (GetTag(*tag).id == DmaTagId::Ref) {
                const uint32_t count = GetCode(*tag++, 1).count;
                sizes.push_back(count ? count : 256);
            } else {
                tag = WordToAddress<Qword>(GetTag(*tag).address);
            }
        }
        return sizes;
    }

    FrameList m_list{256};
    Vu1Residency m_residency;
    Qword m_bucket{};
    bool m_waited = false;
};

TEST_F(Vu1ResidencyTest, LoadsWhatIsMissingInPiecesAndStartsOverWhenFull)
{
    EXPECT_THAT(Load(Program::kSkinned | Program::kScreenCopy), ElementsAre(256, 63, 256, 256, 14));
    EXPECT_THAT(Load(Program::kSkinned | Program::kSprites), ElementsAre());
    EXPECT_THAT(Load(Program::kRigid), ElementsAre(256, 256, 29));
    EXPECT_FALSE(m_waited);
    // The loads so far add up to 845 + 541 = 1386 and leave no room for these 163. Everything
    // resident is given up, and the chain must wait for the running program before its code is
    // overwritten.
    EXPECT_THAT(Load(Program::kAnimatedMaterial), ElementsAre(163));
    EXPECT_TRUE(m_waited);
    EXPECT_EQ(m_residency.GetResident(), Program::kAnimatedMaterial);
}

TEST_F(Vu1ResidencyTest, ReloadsTheShadowProgramAfterAnotherTookItsSlots)
{
    Load(Program::kRigid);
    // 541 + 247 is well below the 1386 that fitted in the test above, so this wait comes from
    // shared slots, not from a full memory.
    EXPECT_THAT(Load(Program::kShadow), ElementsAre(247));
    EXPECT_TRUE(m_waited);
    Load(Program::kAnimatedMaterial);
    EXPECT_THAT(Load(Program::kShadow), ElementsAre());
    Load(Program::kSkinned);
    EXPECT_THAT(Load(Program::kShadow), ElementsAre(247));
}

class DrawBucketsTest : public testing::Test {
protected:
    DrawBucketsTest() { m_buckets->Open(NewPacket()); }

    Packet NewPacket() { return &m_packets[m_packetCount++]; }

    std::unique_ptr<DrawBuckets> m_buckets = std::make_unique<DrawBuckets>();
    Qword m_packets[16] = {};
    int m_packetCount = 0;
    RenderTarget m_a{64, 64, {}, 1}, m_b{64, 64, {}, 1}, m_c{64, 64, {}, 1};
};

TEST_F(DrawBucketsTest, BatchesByTextureAndKeyAndGroupsByProgram)
{
    const RenderState rigid{.programs = Program::kRigid}, skinned{.programs = Program::kSkinned};
    m_buckets->AddDraw(NewPacket(), &m_a, rigid, false, 50);
    m_buckets->AddDraw(NewPacket(), &m_a, skinned, false, 30);
    m_buckets->AddDraw(NewPacket(), &m_a, rigid, false, 40);
    m_buckets->AddDraw(NewPacket(), &m_b, rigid, false, DrawBuckets::kNoDepth);
    m_buckets->AddDraw(NewPacket(), &m_c, skinned, false, 0);
    m_buckets->AddDraw(NewPacket(), &m_c, skinned, true, 0);
    m_buckets->Sort();

    std::vector<Texture*> order;
    for (const DrawBucket* bucket : m_buckets->GetOpaque()) {
        order.push_back(bucket->texture);
    }
    ASSERT_THAT(order, ElementsAre(nullptr, &m_c, &m_b, &m_a));
    EXPECT_EQ(m_buckets->GetSecondPass().size(), 1u);
    EXPECT_EQ(m_buckets->GetOpaque()[2]->depth, 0);

    const DrawBucket& chain = *m_buckets->GetOpaque()[3];
    // The bucket takes the smallest of 50, 30 and 40. Packets 1 and 3 share a program and are
    // linked through packet 1's own tag, while packet 2 waits in the next bucket of the chain.
    EXPECT_EQ(chain.depth, 30);
    EXPECT_EQ(GetTag(m_packets[1]).address, DmaAddress(&m_packets[3]));
    EXPECT_EQ(chain.next->packets.first, &m_packets[2]);
    EXPECT_EQ(chain.next->next, nullptr);
}

TEST_F(DrawBucketsTest, SortsBackToFrontAndKeepsTheOrderOfEquals)
{
    for (const float depth : {5, -1, 20, -3, 5}) {
        m_buckets->AddSortedDraw(NewPacket(), nullptr, {}, depth);
    }
    m_buckets->Sort();

    std::vector<int> order;
    for (const DrawBucket* bucket : m_buckets->GetSorted()) {
        order.push_back(bucket->packets.first - m_packets);
    }
    // Opening took packet 0, so packets 1 to 5 carry 5, -1, 20, -3 and 5. The largest goes first,
    // and 1 stays ahead of 5 at equal depth.
    EXPECT_THAT(order, ElementsAre(3, 1, 5, 2, 4));
}

TEST_F(DrawBucketsTest, EachSceneStartsFromTheResetTestAndEachModeWritesItsOwn)
{
    using enum TestMode;
    // Back to front, so that the depth test comes last and is a change.
    const TestMode modes[] = {AlphaAndDepth, DepthReadOnly, None, Depth};
    for (size_t i = 0; i < std::size(modes); ++i) {
        m_buckets->AddSortedDraw(NewPacket(), nullptr, {.test = modes[i]}, 10.0f - i);
    }
    m_buckets->Sort();
    FrameList list{1024};
    list.Open(nullptr);
    const SceneTarget target = SceneTarget::Allocate(list, 64, 64);
    BucketEmitter(list, target, {}, list.GetVramCursor() + 0x400).Emit(*m_buckets);
    list.Close();

    std::vector<uint64_t> writes;
    for (const Qword& qword : std::span(list.GetHead(), 1024)) {
        if (qword.word[2] == uint32_t(gs::Register::Test) && qword.word[3] == 0) {
            writes.push_back(qword.Low());
        }
    }
    EXPECT_THAT(writes, ElementsAre(0x5000c, 0x5040b, 0x51001, 0x30000, 0x50002));
}

TEST_F(DrawBucketsTest, LeavesOutWhatFindsNoRoom)
{
    // The draws can share one packet because they are sorted but not emitted; NewPacket has only
    // 16 to give.
    for (int i = 0; i < 3000; ++i) {
        m_buckets->AddSortedDraw(m_packets, nullptr, {}, i);
    }
    m_buckets->Sort();
    EXPECT_EQ(m_buckets->GetSorted().size(), DrawBuckets::kListCapacity);
}

}  // namespace
}  // namespace qelRender
