/*
 * Plays animation streams from a file held in memory, whose delivery the tests can throttle, and
 * checks the values read at given times. The fake file fills the ring only when the stream asks
 * how much has arrived, so lateness and lack of room are repeatable. One test goes through the
 * real manager and file system instead, to check how a stream drives a reel and when it is closed.
 */
#include "anim/AnimStream.h"
#include "tests/engine/anim/AnimTest.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/FileSystemFixture.h"

#include <numeric>

namespace qelAnim {
namespace {

constexpr float kFrame = 1.0f / 30;

/// Delivers a file as far as the ring has room and `allowed` lets it.
class FakeFile final : public DataStream {
public:
    explicit FakeFile(Bytes bytes) : m_bytes(std::move(bytes)) {}

    int32_t GetSize() override { return m_bytes.size(); }
    bool Start(void* ring, int32_t size) override
    {
        m_ring = {static_cast<uint8_t*>(ring), size_t(size)};
        return true;
    }
    // Copies whatever may arrive now and returns the total since the start, not the amount that is
    // new. Delivery stops one ring's length past the read position, so bytes not yet read are not
    // overwritten.
    int32_t GetDelivered() override
    {
        for (; m_delivered < std::min({allowed, m_bytes.size(), m_read + m_ring.size()});
             ++m_delivered) {
            m_ring[m_delivered % m_ring.size()] = m_bytes[m_delivered];
        }
        return m_delivered;
    }
    Status GetStatus() override { return Status::WaitingForRoom; }
    void SetReadPosition(int32_t position) override { m_read = position; }
    void Close() override {}

    size_t allowed = SIZE_MAX;

private:
    Bytes m_bytes;
    std::span<uint8_t> m_ring;
    size_t m_delivered = 0;
    size_t m_read = 0;
};

/// A raw channel whose value is the frame's number, and a delta channel that rises by 2.
Bytes Counting(size_t frames)
{
    std::vector<float> numbers(frames);
    std::iota(numbers.begin(), numbers.end(), 1.0f);
    // The numbers start at 1. The second channel stores each 2 as a byte with base 0 and scale 1,
    // so a frame takes 4 + 1 bytes.
    return WriteAnimStream({{0, numbers}, {0, std::vector<float>(frames, 2), 0, 1}});
}

class Streams : public AnimTest {
protected:
    Streams()
    {
        LoadPose("idle", 0);
        anim.LoadReel("scene", ReelWriter(61).Streamed(TranslationKey(kHand, kZ), 0));
        Start({{Playing("idle", {"idle"}), Playing("scene", {"scene", 0, 2})}});
    }

    // The stream owns the file, so `file` may be used only while the stream returned last is
    // alive.
    RefPtr<AnimStream> Open(Bytes bytes, size_t allowed = SIZE_MAX)
    {
        file = new FakeFile(std::move(bytes));
        file->allowed = allowed;
        auto stream =
            MakeRef<AnimStream>(AllocKind::AnimReel, std::unique_ptr<DataStream>(file), 2);
        stream->ReportTime(*inst, 0);
        return stream;
    }

    FakeFile* file = nullptr;
};

TEST_F(Streams, DeltasAreDecodedAFrameBehindAndSkipTheFirst)
{
    // clang-format off
    const auto stream = Open({
        0, 0, 0, 0,  7, 0, 0, 0,  1, 0, 0, 0,  1, 0, 0, 0,  0, 0, 0xf0, 0x41,  // 7 frames at 30
        0, 0, 0, 0,  0, 0, 0, 0x3f,  0, 0, 0x80, 0x3e,  0, 0, 0, 0,  // base 0.5, scale 0.25
        4, 0, 2, 6, 0, 0});
    // clang-format on
    stream->Update(kFrame / 2);
    // The bytes stand for 0.5 + 0.25b: 1.5, 0.5, 1, 2 and so on. The first is skipped, so the sums
    // run 0, 0, 0, 0.5, 1.5, 3.5 from frame 0, and each expected value lies halfway between two of
    // them.
    for (const float halfwayToNext : {0.0f, 0.0f, 0.25f, 0.5f + 0.5f, 1.5f + 1}) {
        EXPECT_FALSE(stream->WasRead(0));
        EXPECT_NEAR(stream->Evaluate(0), halfwayToNext, 1e-4f);
        EXPECT_TRUE(stream->WasRead(0));
        stream->Update(kFrame);
    }
    // The stream has one channel, and an index past it reads as 0.
    EXPECT_EQ(stream->Evaluate(1), 0);
}

TEST_F(Streams, PlaysThroughARingSmallerThanTheFile)
{
    const auto stream = Open(Counting(3000));
    stream->Update(2.5f * kFrame);
    // The second argument holds the value at the whole frame, where interpolation would give 2.5.
    EXPECT_EQ(stream->Evaluate(0, true), 2);
    while (stream->GetTime() < 99) {
        stream->Update(0.25f);
        const float frame = stream->GetTime() * 30;
        ASSERT_NEAR(stream->Evaluate(0), frame, 0.01f);
        // The deltas trail the raw numbers by two steps: one for the frame's delay and one for the
        // first delta, which is skipped.
        ASSERT_NEAR(stream->Evaluate(1), 2 * (frame - 2), 0.02f);
    }
    stream->Update(50);
    EXPECT_NEAR(stream->Evaluate(0), 3000, 0.01f);
    EXPECT_EQ(stream->GetLength(), 100);
}

TEST_F(Streams, WaitsForLateDataAndThenCatchesUp)
{
    // The header, two channel records and ten frames of five bytes.
    const auto stream = Open(Counting(100), 20 + 2 * 16 + 10 * 5);
    stream->Update(1);
    EXPECT_NEAR(stream->Evaluate(0), 10, 1e-3f);
    file->allowed = SIZE_MAX;
    stream->Update(1);
    // Time went on during the wait: two seconds are 60 frames, although the value stood at 10 for
    // most of the first.
    EXPECT_NEAR(stream->Evaluate(0), 60, 1e-3f);
}

TEST_F(Streams, DrivesAShortReelAndClosesWithItsLastHolder)
{
    const FileSystemFixture files;
    files.AddDiscFile(
        ResourcePathManager::Get().MakePath(PathKind::StreamedAnimation, "levels/hall").View(),
        Counting(60));
    AnimManager& manager = AnimManager::Get();
    RefPtr<AnimStream> first = manager.GetAnimStream("levels/hall"_sym, 32);
    RefPtr<AnimStream> second = manager.GetAnimStream("levels/hall"_sym, 32);
    // Nothing plays the stream yet, so this does not move it. Otherwise the hand would later be at
    // 45 and not at 0.5 * 30 = 15.
    EXPECT_FALSE(first->Update(1));

    inst->SetStream(first);
    const auto handle = AnimSeqHandle::FromName(*inst, "scene"_sym);
    inst->PlaySeqHandle(*handle, nullptr, 0);
    Step(0.5f);
    manager.Update(0.5f);
    EXPECT_NEAR(PositionOf(kHand).z, 15, 1e-3f);

    manager.ReleaseAnimStream(first);
    EXPECT_EQ(StateOf(), "scene");
    // Each request counts as a holder. Only the second release closes the stream, which ends the
    // sequence and clears it from the instance and the handle.
    manager.ReleaseAnimStream(second);
    EXPECT_EQ(StateOf(), "idle");
    EXPECT_EQ(inst->GetStream(), nullptr);
    EXPECT_EQ(handle->GetStream(), nullptr);
    EXPECT_TRUE(manager.GetAnimStream("levels/missing"_sym, 32)->IsInert());
}

TEST_F(Streams, DamageLeavesThemInert)
{
    // Three hundred channels are more than a stream accepts.
    EXPECT_TRUE(
        Open(WriteAnimStream(std::vector<StreamChannelSpec>(300, {0, {1}, 0, 1})))->IsInert());
    // Thirty bytes end inside the first channel record, which runs from 20 to 36.
    EXPECT_TRUE(Open(Counting(5), 30)->IsInert());
    ExpectSurvivesDamage(Counting(5), [&](const Bytes& bytes) {
        const auto stream = Open(bytes);
        // Eight frames run past the five in the file, and the two channels are read in turn.
        for (int frame = 0; frame < 8; ++frame) {
            stream->Update(kFrame);
            stream->Evaluate(frame % 2);
        }
        return !stream->IsInert();
    });
}

}  // namespace
}  // namespace qelAnim
