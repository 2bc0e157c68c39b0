/*
 * Checks the buffering between a device and its readers. SectorStream and BufferedFile run on a
 * FakeFile, which serves bytes from memory and logs the reads, so a test can compare exactly what
 * was asked for. The DiscStream tests read a file from the fixture's disc through StreamInput,
 * with delays, short reads and errors. A FakeFile and its requests only refer to their FakeDisk,
 * which must outlive them.
 */
#include "files/StreamInput.h"
#include "files/device/BufferedFile.h"
#include "files/device/SectorStream.h"
#include "tests/support/files/FileSystemFixture.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

using support::MakePattern;
using Status = DataStream::Status;

/// What a FakeFile holds, and what has been asked of it.
struct FakeDisk {
    std::string bytes;
    // Worked out from the bytes above, which must therefore be declared first. It does not follow
    // later writes, and a test can set it higher to get a file that ends too early.
    int32_t claimedSize = static_cast<int32_t>(bytes.size());
    // Compared with the start of a transfer only: with 24,576, a read of 8192 bytes at 16,384
    // still succeeds and the next one fails.
    int32_t failFrom = INT32_MAX;
    // Offset and size as requested, not as delivered; failed reads are logged too.
    std::vector<std::pair<int32_t, int32_t>> reads;
    int cancels = 0;
};

/// Each transfer is over as soon as it is asked about.
class FakeFile final : public AsyncFile {
public:
    static AsyncFilePtr Open(FakeDisk& disk, OpenMode mode = OpenMode::Read)
    {
        return AsyncFilePtr(new FakeFile(disk, mode));
    }

    OpenMode GetMode() const override { return m_mode; }
    AsyncStatus GetStatus() override { return AsyncStatus::Done; }
    int32_t GetSize() override { return m_disk.claimedSize; }
    void Close() override { delete this; }

    AsyncRequestPtr Read(int32_t offset, int32_t size, void* buffer) override
    {
        m_disk.reads.emplace_back(offset, size);
        // std::string::copy throws for a start beyond the end, so the offset is limited. Such a
        // read then succeeds with 0 bytes.
        const size_t start = std::min<size_t>(offset, m_disk.bytes.size());
        return Answer(offset, m_disk.bytes.copy(static_cast<char*>(buffer), size, start));
    }

    AsyncRequestPtr Write(int32_t offset, int32_t size, const void* buffer) override
    {
        // A failing write leaves the bytes alone. An offset equal to the current length appends,
        // but replace throws for one beyond it, so writes may leave no gap.
        if (offset < m_disk.failFrom) {
            m_disk.bytes.replace(offset, size, static_cast<const char*>(buffer), size);
        }
        return Answer(offset, size);
    }

private:
    struct Request final : AsyncRequest {
        Request(FakeDisk& disk, int32_t result) : disk(disk), result(result) {}
        AsyncStatus GetStatus() override
        {
            return result < 0 ? AsyncStatus::Failed : AsyncStatus::Done;
        }
        int32_t GetResult() override { return result; }
        bool Cancel() override { return ++disk.cancels; }
        void Release() override { delete this; }

        FakeDisk& disk;
        int32_t result;
    };

    FakeFile(FakeDisk& disk, OpenMode mode) : m_disk(disk), m_mode(mode) {}

    AsyncRequestPtr Answer(int32_t offset, size_t count)
    {
        // The conditional has type size_t, so -1 becomes a huge value here and turns back into -1
        // in the int32_t that Request takes.
        return AsyncRequestPtr(new Request(m_disk, offset < m_disk.failFrom ? count : -1));
    }

    FakeDisk& m_disk;
    OpenMode m_mode;
};

using Reads = decltype(FakeDisk::reads);

std::string ReadText(ResourceInput& input, size_t size)
{
    std::string text(size, 0);
    text.resize(input.Read(text.data(), size));
    return text;
}

TEST(SectorStream, AsksForWholeGranulesAndClosesAtTheEnd)
{
    FakeDisk disk{MakePattern(100)};
    uint8_t ring[4096];
    SectorStream stream(FakeFile::Open(disk));
    ASSERT_TRUE(stream.Start(ring, sizeof(ring)));
    EXPECT_EQ(stream.GetStatus(), Status::Closed);
    EXPECT_EQ(stream.GetDelivered(), 100);
    EXPECT_EQ(disk.reads, (Reads{{0, 4096}}));
    EXPECT_FALSE(stream.Start(ring, sizeof(ring)));
}

TEST(SectorStream, AFileThatFillsTheRingClosesOnceTheConsumerMovesOn)
{
    FakeDisk disk{MakePattern(4096)};
    uint8_t ring[4096];
    SectorStream stream(FakeFile::Open(disk));
    stream.Start(ring, sizeof(ring));
    EXPECT_EQ(stream.GetStatus(), Status::WaitingForRoom);
    // The whole file is already in the ring, but the stream closes only when a granule of 2048
    // bytes becomes free. It does so without another read.
    stream.SetReadPosition(2048);
    EXPECT_EQ(stream.GetStatus(), Status::Closed);
    EXPECT_EQ(disk.reads, (Reads{{0, 4096}}));
}

TEST(SectorStream, ResumesWhenSmallStepsEnterAnotherGranule)
{
    FakeDisk disk{MakePattern(20'000)};
    uint8_t ring[4096];
    SectorStream stream(FakeFile::Open(disk));
    stream.Start(ring, sizeof(ring));
    // All these positions lie in the first granule, so no whole granule is free yet. Position 2048
    // frees one, and SetReadPosition itself then asks for the 2048 bytes at 4096.
    for (const int32_t position : {0, 512, 1024, 1536, 2047}) {
        stream.SetReadPosition(position);
        EXPECT_EQ(stream.GetStatus(), Status::WaitingForRoom) << position;
    }
    stream.SetReadPosition(2048);
    EXPECT_EQ(disk.reads, (Reads{{0, 4096}, {4096, 2048}}));
}

TEST(SectorStream, DoesNotFetchWhatIsSkipped)
{
    FakeDisk disk{MakePattern(100'000)};
    uint8_t ring[4096];
    SectorStream stream(FakeFile::Open(disk));
    stream.Start(ring, sizeof(ring));
    stream.SetReadPosition(10 * 2048 + 5);  // With a read in flight.
    EXPECT_EQ(disk.cancels, 1);
    EXPECT_EQ(stream.GetStatus(), Status::Reading);
    EXPECT_EQ(stream.GetStatus(), Status::WaitingForRoom);
    // Without a read in flight the stream goes on where it was.
    stream.SetReadPosition(30 * 2048 + 5);
    // Position 20,485 is rounded down to its granule, 10 * 2048, and the cancelled read is
    // replaced by one from there. That read ends at 12 * 2048, where the stream goes on even
    // though the consumer has jumped to granule 30.
    EXPECT_EQ(disk.reads, (Reads{{0, 4096}, {10 * 2048, 4096}, {12 * 2048, 4096}}));
}

TEST(StreamInput, AFileShorterThanItClaimsBreaksTheSource)
{
    FakeDisk disk{MakePattern(5000), 9000};
    StreamInput input(std::make_unique<SectorStream>(FakeFile::Open(disk)), 0);
    EXPECT_EQ(ReadText(input, 9000), disk.bytes);
    EXPECT_TRUE(input.IsSourceBroken());
}

struct DiscStream : testing::Test, support::FileSystemFixture {
    DiscStream() { AddDiscFile("a.bin", contents); }

    // The length is no multiple of 2048, so the last granule is only partly filled: 146 * 2048 +
    // 993.
    const std::string contents = MakePattern(300'001);
};

TEST_F(DiscStream, DeliversTheRightBytesWhateverTheRingAndTheDevice)
{
    const host::StorageFaults devices[] = {
        {}, {.discDelay = 3}, {.maxReadSize = 777}, {.discDelay = 1, .maxReadSize = 5000}};
    for (const host::StorageFaults& faults : devices) {
        for (const int32_t ringSize : {4096, 16'384, 1 << 19}) {
            Faults() = faults;
            const auto input = GetDisc().LoadToInput("a.bin", ringSize);
            for (uint32_t step = 1; input->HasMore(); ++step) {
                const uint32_t position = input->GetPosition();
                // Gives uneven sizes from 131 and 524 up to at most 9000, more than the smallest
                // ring holds. The limit to what remains lets the loop end exactly at the end of
                // the file.
                const uint32_t size = std::min(step * step * 131 % 9001, input->GetRemaining());
                if (step % 3 == 0) {
                    input->Skip(size);
                } else {
                    ASSERT_TRUE(ReadText(*input, size) == contents.substr(position, size))
                        << "ring " << ringSize << ", at " << position;
                }
            }
            EXPECT_FALSE(input->HasFailed());
        }
    }
}

TEST_F(DiscStream, APayloadLargerThanTheRingCountsAsArrivedOnceTheRingIsFull)
{
    EXPECT_EQ(GetDisc().LoadToInput("a.bin", 4000)->GetRingSize(), 4096);
    EXPECT_FALSE(GetDisc().LoadToInput("missing", 0));

    Faults().discDelay = 4;
    const auto input = GetDisc().LoadToInput("a.bin", 5000);
    // Ring sizes are rounded up: 4000 became 4096 above, and 5000 becomes 8192.
    EXPECT_EQ(input->GetRingSize(), 8192);
    EXPECT_EQ(input->GetAvailable(), 0u);
    input->GetAvailable();
    // Asking moves the stream on, so the number of calls matters. The third reports all 300,001
    // bytes although the ring holds 8192, so this is no count of bytes in memory.
    EXPECT_EQ(input->GetAvailable(), contents.size());

    const ByteBuffer bytes = input->ReadInto(20'000);
    EXPECT_TRUE(std::string(bytes.GetData(), bytes.GetData() + bytes.GetSize()) ==
                contents.substr(0, 20'000));
}

TEST_F(DiscStream, AReadErrorEndsReadingAndWaiting)
{
    Faults().failReadsFrom = 4096;
    const auto reading = GetDisc().LoadToInput("a.bin", 0);
    EXPECT_EQ(ReadText(*reading, 10'000).size(), 4096u);
    EXPECT_TRUE(reading->IsSourceBroken());

    EXPECT_EQ(GetDisc().LoadToInput("a.bin", 0)->ReadInto(10'000).GetSize(), 4096u);

    const auto waiting = GetDisc().LoadToInput("a.bin", 1 << 16);
    // Only 4096 bytes arrived, but a broken source counts as buffered, or a caller waiting for
    // this would never stop. The caller has to check IsSourceBroken as well.
    EXPECT_TRUE(waiting->IsBuffered(10'000));
    EXPECT_TRUE(waiting->IsSourceBroken());
}

TEST(BufferedFile, ReadsBlockByBlockAndCountsOnlyWhatItGot)
{
    FakeDisk empty;
    EXPECT_FALSE(BufferedFile::Create(FakeFile::Open(empty)));

    FakeDisk disk{MakePattern(30'000)};
    const auto file = BufferedFile::Create(FakeFile::Open(disk));
    std::string text(20'000, 0);
    EXPECT_EQ(file->Write(1, "x"), 0);
    EXPECT_EQ(file->Read(20'000, text.data()), 20'000);
    EXPECT_TRUE(text == disk.bytes.substr(0, 20'000));
    EXPECT_EQ(disk.reads, (Reads{{0, 8192}, {8192, 8192}, {16'384, 8192}}));

    disk.failFrom = 24'576;
    // The third block ends at 24,576, so 4576 bytes come from the buffer before the next block
    // fails. The later call asks for that block again and gets the rest.
    EXPECT_EQ(file->Read(10'000, text.data()), 24'576 - 20'000);
    disk.failFrom = INT32_MAX;
    EXPECT_EQ(file->Read(10'000, text.data()), 30'000 - 24'576);
    EXPECT_EQ(disk.reads.back().first, 24'576);

    EXPECT_EQ(file->Seek(SeekOrigin::End, 1), 1);
    EXPECT_EQ(file->Seek(SeekOrigin::Current, -40'000), 0);
    EXPECT_EQ(file->Tell(), 0);
}

TEST(BufferedFile, WritesKeepTheOtherBytesAndCountOnlyWhatWasAccepted)
{
    FakeDisk disk{"0123456789"};
    auto file = BufferedFile::Create(FakeFile::Open(disk, OpenMode::Append));
    file->Write(2, "ab");
    file->Seek(SeekOrigin::Start, 3);
    file->Write(2, "__");
    // Closing writes out what is still buffered, so the bytes are compared only afterwards. The
    // first write landed at the end because the file was opened to append.
    file.reset();
    EXPECT_EQ(disk.bytes, "012__56789ab");

    FakeDisk failing{.failFrom = 8192};
    file = BufferedFile::Create(FakeFile::Open(failing, OpenMode::Write));
    EXPECT_EQ(file->Write(20'000, MakePattern(20'000).data()), 8192);
    EXPECT_EQ(file->GetSize(), 8192);
    // The disk was declared after the file and would be destroyed first, so the file must be
    // closed here.
    file.reset();
    EXPECT_TRUE(failing.bytes == MakePattern(8192));
}

}  // namespace
}  // namespace qelResource
