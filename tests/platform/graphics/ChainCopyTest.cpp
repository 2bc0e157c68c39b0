#include "platform/graphics/ChainCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

/// As many quadwords as the copy's index has slots, so that data at its start and data this far on
/// share a slot.
constexpr uint32_t kSameSlot = 4096;
constexpr uint32_t kDamagedTag = 30;

/// Chains must lie in low memory.
Qword g_memory[kSameSlot + 128];

struct Sent {
    uint32_t tag;
    uint32_t data;  ///< Where the data lies, right after the tag for a packet that carries it.
    uint32_t size;

    DmaPacket GetPacket() const
    {
        return {&g_memory[tag], std::span<const Qword>(&g_memory[data], size)};
    }
    bool Holds(uint32_t qword) const
    {
        return qword == tag || (qword >= data && qword < data + size);
    }
};

/// A chain's packets as a walk meets them: some carry their data, others refer to it, some data
/// and some packets more than once, and data that shares its place in the copy's index with
/// other data.
constexpr Sent kChain[] = {
    {0, 1, 2},                // carries its data
    {3, 100, 4},              // refers to data
    {4, 100, 4},              // the same data again
    {5, 102, 4},              // data that overlaps it
    {8, 100, 6},              // more data from the same place
    {6, 100 + kSameSlot, 2},  // data in the same slot of the index
    {7, 100, 4},              // the first data, after that slot went to other data
    {10, 11, 2},              // a packet that the chain calls twice
    {10, 11, 2},
    {13, 50, 0},               // a reference to nothing
    {15, 100 + kSameSlot, 2},  // the data in the same slot again
};

class WalkedChain : public testing::Test {
protected:
    WalkedChain()
    {
        for (uint32_t i = 0; i < std::size(g_memory); ++i) {
            g_memory[i] = Qword{{i, i + 1, i + 2, i + 3}};
        }
        for (const Sent& sent : kChain) {
            const std::optional<ChainCopy::Place> place = copy.Add(sent.GetPacket());
            EXPECT_TRUE(place.has_value());
            places.push_back(place.value_or(ChainCopy::Place{}));
        }
        EXPECT_TRUE(copy.AddDamagedTag(&g_memory[kDamagedTag]));
    }

    ChainCopy copy;
    std::vector<ChainCopy::Place> places;
};

/// Every quadword of every packet counts, once for the list and for each packet that holds it,
/// however often the chain sends it; what no packet holds does not.
TEST_F(WalkedChain, FindsEveryChangeInWhatThePacketsHold)
{
    ASSERT_TRUE(copy.IsInMemory());
    for (uint32_t qword = 0; qword < std::size(g_memory); ++qword) {
        const Qword before = g_memory[qword];
        g_memory[qword].word[2] ^= 1;
        bool held = qword == kDamagedTag;
        for (size_t i = 0; i < std::size(kChain); ++i) {
            held |= kChain[i].Holds(qword);
            EXPECT_EQ(copy.IsInMemory(kChain[i].GetPacket(), places[i]), !kChain[i].Holds(qword))
                << "packet " << i << ", quadword " << qword;
        }
        EXPECT_EQ(copy.IsInMemory(), !held) << qword;
        g_memory[qword] = before;
    }
    EXPECT_TRUE(copy.IsInMemory());
}

/// A chain that loops sends the same packets over and over: it passes the limit as soon as it
/// would if each of them were copied again.
TEST(ChainCopy, CountsEachPacketAsOftenAsTheWalkMeetsIt)
{
    constexpr uint32_t kSize = 127;
    const DmaPacket packet{&g_memory[0], std::span<const Qword>(&g_memory[1], kSize)};
    constexpr uint32_t kFitting = ChainCopy::kMaxQwords / (1 + kSize);
    static_assert(kFitting * (1 + kSize) == ChainCopy::kMaxQwords);

    ChainCopy copy;
    for (uint32_t i = 0; i < kFitting; ++i) {
        ASSERT_TRUE(copy.Add(packet).has_value()) << i;
    }
    EXPECT_FALSE(copy.Add(packet).has_value());
    EXPECT_FALSE(copy.AddDamagedTag(&g_memory[0]));

    // A fresh walk copies the packet afresh.
    copy.Clear();
    EXPECT_TRUE(copy.Add(packet).has_value());
    EXPECT_TRUE(copy.IsInMemory());
    g_memory[1].word[0] ^= 1;
    EXPECT_FALSE(copy.IsInMemory());
    g_memory[1].word[0] ^= 1;
}

}  // namespace
}  // namespace host
