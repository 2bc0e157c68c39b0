/*
 * Tests sound streams opened as archives, either as loose disc files or as entries packed in
 * "everything.rkv". Read queues a request, and Update hands finished ones to a callback, which the
 * fixture uses to collect text in "delivered". Packed entries are read through a server, which has
 * to be set up with IopFile::Init once the archive is open. Buffers come from I/O memory and must
 * all be returned by the end of a test.
 */
#include "files/disc/IopFile.h"
#include "files/streams/StreamManager.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/files/FileSystemFixture.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

using Deliveries = std::vector<std::string>;

struct SoundStreamFile : testing::Test, support::FileSystemFixture {
    SoundStreamFile()
    {
        StreamManager::Create();
        AddDiscFile("soundstreams/loose theme.str", "loose");
    }

    ~SoundStreamFile() override
    {
        // Checked before Close, so the buffers must have been returned one by one and not by
        // closing the connection.
        EXPECT_EQ(host::GetFreeIoMemory(), freeAtFirst);
        IopFile::Close();
        StreamManager::Destroy();
    }

    void OpenPackedArchive() const
    {
        support::ArchiveWriter archive;
        // Moves the next entry away from the start of the archive, so offsets must be counted from
        // the entry.
        archive.Add("filler", support::Bytes(5000, 'f'));
        archive.Add("soundstreams/packed.str", {'p', 'a', 'c', 'k'}, archive.kSoundStreamType);
        AddDiscFile("everything.rkv", archive.GetBytes());
        StreamManager::Get().OpenArchive("everything.rkv"_sym, "english"_sym);
    }

    /// Notes what the read delivers, or "none" when it comes without a buffer.
    void Read(ArchiveFile& file, int32_t offset, int32_t size)
    {
        // Captures nothing, so the list to add to comes in through the user pointer.
        const auto note = [](host::IoAddress buffer, int32_t size, void* user) {
            const auto* bytes =
                reinterpret_cast<char*>(host::ResolveIoAddress(buffer, kSectorSize));
            static_cast<Deliveries*>(user)->push_back(bytes ? std::string(bytes, size) : "none");
        };
        file.Read(offset, size, note, &delivered);
    }

    const uint32_t freeAtFirst = host::GetFreeIoMemory();
    Deliveries delivered;
};

TEST_F(SoundStreamFile, DeliversInOrderAndPadsWithSilence)
{
    EXPECT_FALSE(GetDisc().OpenArchive("soundstreams/missing.str"));
    const auto file = GetDisc().OpenArchive("SoundStreams/Loose Theme.str");
    EXPECT_EQ(file->GetSize(), 5);

    Faults() = {.discDelay = 1, .maxReadSize = 2};
    Read(*file, 1, 1);
    Read(*file, 2, 4);
    file->Update();
    EXPECT_EQ(delivered, Deliveries{});
    file->Update();
    file->Update();
    // Offset 2 leaves 3 of the 5 bytes, so a read of 4 is filled up with one zero. The explicit
    // length keeps that zero in the string.
    EXPECT_EQ(delivered, (Deliveries{"o", std::string("ose\0", 4)}));
}

TEST_F(SoundStreamFile, EntriesShareTheArchiveButCancelApart)
{
    OpenPackedArchive();
    IopFile::Init();
    EXPECT_FALSE(GetDisc().OpenArchive("soundstreams/loose theme.str"));
    auto cancelled = GetDisc().OpenArchive("/SoundStreams\\Packed.str");
    const auto other = GetDisc().OpenArchive("soundstreams/packed.str");
    EXPECT_EQ(other->GetSize(), 4);

    Faults().discDelay = 1000;
    Read(*cancelled, 0, 1);
    Read(*other, 1, 3);
    cancelled->Cancel();
    cancelled->Update();
    Read(*cancelled, 0, 1);
    cancelled.reset();

    Faults() = {};
    other->Update();
    // The cancelled read comes back as one byte of silence, while the read pending when its file
    // was closed comes without a buffer. The other file still gets its bytes 1 to 3.
    EXPECT_EQ(delivered, (Deliveries{std::string(1, 0), "none", "ack"}));
}

TEST_F(SoundStreamFile, GivesBackOnlyTheBuffersItWasGiven)
{
    OpenPackedArchive();
    IopFile::Init();
    const int32_t handle = IopFile::GetHandle();
    // The test's own read on the shared handle, which the file must leave alone. Request numbers
    // follow one another, so the file's read gets the next one.
    const int32_t before = host::StreamFileRead(handle, 0, 0, kSectorSize);
    auto file = GetDisc().OpenArchive("soundstreams/packed.str");
    Read(*file, 0, 4);
    file.reset();
    EXPECT_EQ(delivered, Deliveries{"none"});

    // The server still has the read that the file abandoned, and finishes it when asked.
    const int32_t abandoned = before + 1;
    const host::IoAddress buffer = host::StreamFileGetBuffer(handle, abandoned);
    EXPECT_NE(buffer, 0u);
    // The file never received this buffer and so did not free it. Without this call the destructor
    // would find I/O memory missing.
    host::StreamFileFreeBuffer(handle, abandoned, buffer);
    host::StreamFileFreeBuffer(handle, before, host::StreamFileGetBuffer(handle, before));
}

TEST_F(SoundStreamFile, ReadsThatTheServerRejectsEndWithACancel)
{
    OpenPackedArchive();  // But not for the server.
    const auto file = GetDisc().OpenArchive("soundstreams/packed.str");
    Read(*file, 0, 4);
    // A rejected read is not reported by Update alone; its callback runs only after Cancel and
    // another Update.
    file->Update();
    EXPECT_EQ(delivered, Deliveries{});
    file->Cancel();
    file->Update();
    EXPECT_EQ(delivered, Deliveries{"none"});
}

}  // namespace
}  // namespace qelResource
