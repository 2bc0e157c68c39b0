/*
 * Tests the file system as a whole, from the mounts present at start-up to what is left after
 * shutdown. In between it covers opening by name, the filter, whole-file reads, seeking in host
 * files, the log, and asynchronous reads that advance by polling. Faults() shortens, delays or
 * breaks transfers, and Restart applies settings that are read at start-up.
 */
#include "core/app/DevicePath.h"
#include "core/log/FileLogDevice.h"
#include "core/util/ByteBuffer.h"
#include "files/StreamInput.h"
#include "files/disc/PS2FileDevice.h"
#include "platform/kernel/Console.h"
#include "platform/kernel/IoProcessor.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/FileSystemFixture.h"

#include <gtest/gtest.h>

namespace qelFile {
namespace {

using support::MakePattern;
using support::ReadFile;

struct Files : testing::Test, support::FileSystemFixture {
    // Usable only while the file system is up, since the mount is dereferenced unchecked.
    static FileMount& GetHost() { return *FileSystem::Get().GetMount(FileSystem::kHostMount); }
};

TEST_F(Files, StartsWithTheDiscAndHostMountsAndShutsDownToNothing)
{
    EXPECT_TRUE(host::IsIoModuleLoaded("IOPFILE.IRX"));
    EXPECT_EQ(FileSystem::Get().GetMount(0), &GetDisc());
    EXPECT_EQ(GetDisc().GetName().View(), "DVD");
    EXPECT_EQ(GetHost().GetName().View(), "Host");
    EXPECT_EQ(FileSystem::Get().GetMount(2), nullptr);

    FileSystem::Get().Shutdown();
    EXPECT_EQ(FileSystem::GetDefaultMount(), nullptr);
    EXPECT_EQ(FileSystem::Get().GetMount(0), nullptr);
    EXPECT_EQ(FileSystem::Get().GetCard(0), nullptr);
}

TEST_F(Files, RunsFromTheHostAsWellAsFromTheDisc)
{
    AddDiscFile("data/LongFileName.bin", "x");
    // The disc's root is chosen at start-up, so the change shows only after Restart.
    SetUsingCD(false);
    Restart();
    EXPECT_EQ(static_cast<PS2FileDevice&>(GetDisc().GetDevice()).GetRoot().View(), "host0:~/");
    EXPECT_TRUE(GetDisc().Exists("data\\longfilename.bin"));
    // Puts the setting back for later tests in the same process.
    SetUsingCD(true);
}

TEST(FileSystemLifetime, LeavesNothingAllocated)
{
    support::ExpectNoLeaks([] {
        // The fixture lives inside the lambda, so its start-up and shutdown are part of what is
        // measured. The input and the last asynchronous file are dropped before they are finished
        // with.
        const support::FileSystemFixture files;
        files.AddDiscFile("a.bin", MakePattern(50'000));
        files.GetDisc().LoadToInput("a.bin", 0)->ReadU32();
        const RefPtr<FileMount> saves = files.GetCard().CreateDirectory(WString("SAVES"));
        saves->CopyFile("a", files.GetDisc().OpenFile("a.bin", OpenMode::Read).get());
        saves->OpenAsyncFile("a", OpenMode::Read);
    });
}

TEST_F(Files, TheLogIsAppendedToInTheHostFolder)
{
    const host::ConsoleCapture console;
    SetLogFileName("log.txt");
    FileLogDevice::Get().Write("one\n");
    FileLogDevice::Get().Write("two\n");
    SetLogFileName(nullptr);
    EXPECT_EQ(ReadFile(GetHostFolder() / "log.txt"), "one\r\ntwo\r\n");
}

TEST_F(Files, TheFilterGuardsAllButTheAsynchronousOpens)
{
    AddDiscFile("a.bin", "data");
    FileMount& disc = GetDisc();
    ByteBuffer contents;
    disc.SetFilter(FileMount::RejectAll);

    EXPECT_FALSE(disc.Exists("a.bin"));
    EXPECT_FALSE(disc.OpenStream("a.bin"));
    EXPECT_FALSE(disc.ReadWholeFile("a.bin", contents));
    EXPECT_FALSE(disc.LoadToInput("a.bin", 0));
    // The filter does not apply to asynchronous opens, so a stream can still be built from such a
    // file. OpenArchive gets past it too.
    EXPECT_TRUE(disc.OpenStreamFrom(disc.OpenAsyncFile("a.bin", OpenMode::Read)));
    EXPECT_TRUE(disc.OpenArchive("a.bin"));
}

TEST_F(Files, ReadWholeFileFailsUnlessItGetsEveryByte)
{
    AddDiscFile("a.bin", "abcdef");
    AddDiscFile("empty", "");
    ByteBuffer contents(100);
    ASSERT_TRUE(GetDisc().ReadWholeFile("a.bin", contents));
    EXPECT_EQ(std::string(contents.GetData(), contents.GetData() + contents.GetSize()), "abcdef");
    EXPECT_TRUE(GetDisc().ReadWholeFile("empty", contents));
    EXPECT_EQ(contents.GetSize(), 0u);

    EXPECT_FALSE(GetDisc().ReadWholeFile("missing", contents));
    // The file has 6 bytes and one read gets at most 5. ReadWholeFile takes the short count as a
    // failure and does not ask for the rest.
    Faults() = {.maxReadSize = 5};
    EXPECT_FALSE(GetDisc().ReadWholeFile("a.bin", contents));
    Faults() = {.failReadsFrom = 5};
    EXPECT_FALSE(GetDisc().ReadWholeFile("a.bin", contents));
}

TEST_F(Files, AHostFileStaysInsideItsBoundsAndIsNotMovedByErrors)
{
    const auto file = GetHost().OpenFile("new.bin", OpenMode::Write);
    ASSERT_EQ(file->Write(10, "0123456789"), 10);
    // Seeks are held within the file and return the position reached: -5 gives 0, and 100 past the
    // end gives 10.
    EXPECT_EQ(file->Seek(SeekOrigin::Start, -5), 0);
    EXPECT_EQ(file->Seek(SeekOrigin::End, 100), 10);
    EXPECT_EQ(file->Seek(SeekOrigin::Current, -3), 7);

    char text[16] = {};
    Faults() = {.failReadsFrom = 0, .failWrites = true};
    EXPECT_LT(file->Read(2, text), 0);
    EXPECT_LT(file->Write(8, text), 0);
    // The failed write of 8 bytes would have ended at 15, yet neither position nor size has moved.
    EXPECT_EQ(file->Tell(), 7);
    EXPECT_EQ(file->GetSize(), 10);

    Faults() = {};
    EXPECT_EQ(file->Read(15, text), 3);
    EXPECT_STREQ(text, "789");
    EXPECT_EQ(GetHost().OpenFile("new.bin", OpenMode::Write)->GetSize(), 0);
}

TEST_F(Files, AsynchronousReadsFinishByPollingAlone)
{
    AddDiscFile("a.bin", "abcdef");
    Faults().discDelay = 2;
    EXPECT_FALSE(WaitFor(*GetDisc().OpenAsyncFile("missing", OpenMode::Read)));

    char text[8] = {};
    char untouched[8] = {};
    AsyncFilePtr file = GetDisc().OpenAsyncFile("a.bin", OpenMode::Read);
    EXPECT_EQ(file->GetStatus(), AsyncStatus::Pending);
    EXPECT_EQ(file->GetSize(), 6);
    // Writing to a file opened for reading yields no request at all, rather than one that fails.
    EXPECT_FALSE(file->Write(0, 1, text));

    const AsyncRequestPtr cancelled = file->Read(0, 4, untouched);
    // Bytes 4 and 5 are the last, so this read ends well with a count of 2. Cancelling the request
    // before it does not disturb it.
    const AsyncRequestPtr pastTheEnd = file->Read(4, 7, text);
    EXPECT_TRUE(cancelled->Cancel());
    EXPECT_EQ(cancelled->GetStatus(), AsyncStatus::Failed);
    EXPECT_TRUE(WaitFor(*pastTheEnd));
    EXPECT_EQ(pastTheEnd->GetResult(), 2);
    EXPECT_STREQ(text, "ef");

    const AsyncRequestPtr orphan = file->Read(0, 4, untouched);
    file.reset();
    EXPECT_EQ(orphan->GetStatus(), AsyncStatus::Failed);
    // Covers both the cancelled read and the one whose file was closed: neither wrote to the
    // buffer.
    EXPECT_STREQ(untouched, "");
}

TEST_F(Files, TheAsynchronousPoolsRunOutAndHandOutTheOldestFreeSlot)
{
    AddDiscFile("a.bin", "a");
    const auto open = [] { return GetDisc().OpenAsyncFile("a.bin", OpenMode::Read); };
    std::array<AsyncFilePtr, 16> files;
    std::ranges::generate(files, open);
    ASSERT_TRUE(files.back());
    EXPECT_FALSE(open());

    const AsyncFile* const freedFirst = files[9].get();
    files[9].reset();
    files[3].reset();
    // Slot 9 was freed before slot 3 and is handed out first, so neither the lowest nor the latest
    // free slot is preferred.
    EXPECT_EQ(open().get(), freedFirst);

    char byte = 0;
    // Declared after the files, so the requests are released before their file is closed. The 64
    // here use up the pool, and the next read gets none.
    std::array<AsyncRequestPtr, 64> requests;
    std::ranges::generate(requests, [&] { return files[0]->Read(0, 1, &byte); });
    EXPECT_TRUE(requests.back());
    EXPECT_FALSE(files[0]->Read(0, 1, &byte));
}

}  // namespace
}  // namespace qelFile
