/*
 * Drives the memory card mount and its operation queue against a host folder that stands in for
 * the card. A test sets Faults() to make the card slow, full or unwilling, moves the work on with
 * Poll, Wait, WaitFor or PollCards, and compares the results with the files in that folder, which
 * it may also change directly, past the queue. PollCards notices pulled and inserted cards and
 * runs the callbacks. The fixture empties the queue before it counts the card files left open.
 */
#include "core/util/ByteBuffer.h"
#include "files/StreamInput.h"
#include "files/card/PS2MUConnection.h"
#include "tests/support/files/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace qelFile {
namespace {

namespace fs = std::filesystem;
using State = StorageDevice::State;
using support::MakePattern;
using support::ReadFile;

// Gets a sign and a port for each callback, so a card that leaves port 0 and returns reads "-0+0".
// The constructor clears it, or events of an earlier test would remain.
std::string g_events;

struct Card : testing::Test, support::FileSystemFixture {
    Card()
    {
        g_events.clear();
        FileSystem::Get().SetCardInsertedCallback(
            [](int port) { g_events += "+" + std::to_string(port); });
        FileSystem::Get().SetCardRemovedCallback(
            [](int port) { g_events += "-" + std::to_string(port); });
    }

    ~Card() override
    {
        // Queued operations may still use open files, so the count means nothing until the queue
        // is idle. The base fixture is destroyed after this body, so polling still works here.
        Drain();
        EXPECT_EQ(host::CountOpenCardFiles(), 0);
    }

    static void Drain()
    {
        while (!PS2MUConnection::IsIdle()) {
            PS2MUConnection::Poll();
        }
    }

    static int CountDirectories()
    {
        Array<WString> names;
        return GetCard().ListDirectories(names) ? static_cast<int>(names.GetCount()) : -1;
    }

    /// Mounts a directory that holds the file "slot", with the text "old".
    RefPtr<FileMount> MountSaves() const
    {
        // The directory may exist already: a later call mounts it again and puts "old" back into
        // the slot.
        RefPtr<FileMount> saves = GetCard().CreateDirectory(kSaves);
        support::WriteFile(GetSlotPath(), "old");
        return saves;
    }

    static AsyncFilePtr OpenSlot(FileMount& saves, OpenMode mode)
    {
        AsyncFilePtr file = saves.OpenAsyncFile("slot", mode);
        EXPECT_TRUE(WaitFor(*file));
        return file;
    }

    fs::path GetSlotPath() const { return GetCardFolder() / "SAVES/slot"; }

    const WString kSaves{"SAVES"};
};

TEST_F(Card, OperationsRunInOrderAndARefusalDoesNotStopTheQueue)
{
    const auto first = McMkdir({0}, "a");
    const auto refused = McMkdir({0}, "b");
    McMkdir({0}, "a/c");  // The queue alone holds it.
    // Set after all three calls, so that "b" meets the refusal: "a" ends with 0, "b" with -10, and
    // "a/c" is still made, which needs "a" to exist.
    Faults().cardRefusals = 1;
    EXPECT_FALSE(fs::exists(GetCardFolder() / "a/c"));

    PS2MUConnection::Poll();
    EXPECT_FALSE(first->IsPending());
    EXPECT_EQ(first->GetResult(), 0);
    EXPECT_EQ(PS2MUConnection::Wait(refused), -10);
    EXPECT_TRUE(fs::exists(GetCardFolder() / "a/c"));
}

TEST_F(Card, DroppedOperationsDoNotReportSuccess)
{
    // The delay keeps the first operation under way, so the second still waits in the queue when
    // CancelAll drops it. A result of 0 would claim a directory that was never made.
    Faults().cardDelay = 2;
    McMkdir({0}, "running");
    const auto dropped = McMkdir({0}, "dropped");
    PS2MUConnection::CancelAll();
    EXPECT_FALSE(dropped->IsPending());
    EXPECT_EQ(dropped->GetResult(), -10);
    EXPECT_EQ(PS2MUConnection::Wait(McMkdir({0}, "dropped")), 0);
}

TEST_F(Card, TheFileSystemWorksWithoutTheCardLibrary)
{
    Faults().failCardInit = true;
    Restart();
    EXPECT_EQ(FileSystem::Get().GetCard(0), nullptr);
    EXPECT_FALSE(PollCards());
}

TEST_F(Card, PullingAndInsertingReplaceTheDeviceAndDetachItsMounts)
{
    EXPECT_EQ(GetCard(0).GetFreeSpace(), 8 << 20);
    EXPECT_EQ(GetCard(1).GetState(), State::NoCard);
    // The reference keeps the old device alive after a poll has replaced it, so its state can
    // still be asked for.
    const RefPtr<StorageDevice> first = &GetCard();
    const RefPtr<FileMount> saves = MountSaves();
    EXPECT_FALSE(PollCards());
    EXPECT_EQ(first->GetFreeSpace(), (8192 - 3) * 1024);

    PullCard();
    EXPECT_TRUE(PollCards());
    EXPECT_FALSE(PollCards());
    EXPECT_EQ(g_events, "-0");
    EXPECT_EQ(first->GetState(), State::Gone);
    EXPECT_EQ(GetCard().GetState(), State::NoCard);
    EXPECT_FALSE(GetCard().Format());

    InsertCard();
    EXPECT_TRUE(PollCards());
    InsertCard();  // Swapped between two polls.
    EXPECT_TRUE(PollCards());
    EXPECT_EQ(g_events, "-0+0-0+0");
    // The old mount stays detached although the file is on the card. CreateDirectory on the
    // existing directory gives a working mount and keeps the contents.
    EXPECT_FALSE(saves->Exists("slot"));
    EXPECT_TRUE(GetCard().CreateDirectory(kSaves)->Exists("slot"));
}

TEST_F(Card, OnlyLeavingTheFormattedStateDetachesTheMounts)
{
    const RefPtr<StorageDevice> device = &GetCard();
    const RefPtr<FileMount> saves = MountSaves();
    ASSERT_TRUE(device->Unformat());
    EXPECT_TRUE(PollCards());  // Retires the device, which was no longer formatted.
    ASSERT_TRUE(device->Format());
    // Unformatting emptied the folder, so the file is put back by hand. The old mount finds it
    // because the device was no longer formatted when the poll retired it; otherwise the mount
    // would have been detached.
    fs::create_directories(GetSlotPath().parent_path());
    support::WriteFile(GetSlotPath(), "new");
    EXPECT_TRUE(saves->Exists("slot"));
}

TEST_F(Card, FormattingAndUnformattingEmptyTheCard)
{
    MountSaves();
    ASSERT_EQ(CountDirectories(), 1);
    EXPECT_TRUE(GetCard().Format());
    EXPECT_EQ(CountDirectories(), 0);

    EXPECT_TRUE(GetCard().Unformat());
    // This device is finished at once, but its Unformatted successor appears only with the next
    // poll.
    EXPECT_EQ(GetCard().GetState(), State::Gone);
    EXPECT_TRUE(PollCards());
    EXPECT_EQ(GetCard().GetState(), State::Unformatted);
    EXPECT_FALSE(GetCard().CreateDirectory(kSaves));

    InsertCard();  // One unformatted card is as good as another.
    EXPECT_FALSE(PollCards());
    EXPECT_EQ(g_events, "-0+0");
    EXPECT_TRUE(GetCard().Format());
    EXPECT_TRUE(GetCard().CreateDirectory(kSaves));
}

TEST_F(Card, ListsAnyNumberOfDirectories)
{
    int made = 0;
    for (const int count : {16, 40}) {
        while (made < count) {
            fs::create_directory(GetCardFolder() / std::to_string(made++));
        }
        Restart();
        EXPECT_EQ(CountDirectories(), count);
    }
}

TEST_F(Card, DirectoriesComeAndGoWithTheirFiles)
{
    MountSaves();
    // CreateDirectory leaves a four-byte file inside that bears the directory's own name.
    EXPECT_EQ(fs::file_size(GetCardFolder() / "SAVES/SAVES"), 4u);
    EXPECT_EQ(CountDirectories(), 1);

    EXPECT_FALSE(GetCard().DeleteDirectory(WString("OTHER")));
    EXPECT_TRUE(GetCard().DeleteDirectory(kSaves));
    EXPECT_EQ(CountDirectories(), 0);

    Faults().cardKilobytes = 1;  // Room for the directory, but not for its test file.
    EXPECT_FALSE(GetCard().CreateDirectory(kSaves));
    EXPECT_TRUE(fs::is_empty(GetCardFolder()));
}

TEST_F(Card, TellsFileTimes)
{
    const RefPtr<FileMount> saves = MountSaves();
    // tm counts months from 0 and years from 1900, so this is October 2013. FileTime also counts
    // months from 0 but holds the full year.
    std::tm date{.tm_sec = 59, .tm_min = 45, .tm_hour = 13, .tm_mday = 28, .tm_mon = 9};
    date.tm_year = 2013 - 1900;
    const timespec times[] = {{timegm(&date), 0}, {timegm(&date), 0}};
    utimensat(AT_FDCWD, GetSlotPath().c_str(), times, 0);

    FileTime time;
    ASSERT_TRUE(saves->GetFileTime("slot", time));
    EXPECT_TRUE(saves->DeleteFile("slot"));
    EXPECT_FALSE(saves->GetFileTime("slot", time));
    // The failed lookup must leave the time as it was, so the first answer is still here, 49,559
    // seconds into the day.
    EXPECT_EQ(std::tuple(time.year, time.month, time.day, time.seconds),
              std::tuple(2013, 9, 28, 13u * 3600 + 45 * 60 + 59));
}

TEST_F(Card, CopiesFilesOrLeavesNothing)
{
    const RefPtr<FileMount> saves = MountSaves();
    AddDiscFile("icon", MakePattern(150'000));
    AddDiscFile("empty", "");
    const auto copy = [&](const char* name) {
        return saves->CopyFile(name, GetDisc().OpenFile(name, OpenMode::Read).get());
    };
    EXPECT_FALSE(copy("missing"));
    EXPECT_TRUE(copy("empty"));
    EXPECT_TRUE(saves->Exists("empty"));

    Faults().cardKilobytes = 100;
    EXPECT_FALSE(copy("icon"));
    // Assigning the whole struct also lifts the space limit, so only the read error can stop this
    // copy.
    Faults() = {.failReadsFrom = 100'000};
    EXPECT_FALSE(copy("icon"));
    EXPECT_FALSE(saves->Exists("icon"));

    Faults() = {};
    EXPECT_TRUE(copy("icon"));
    EXPECT_TRUE(ReadFile(GetCardFolder() / "SAVES/icon") == MakePattern(150'000));

    Faults().failCardSeeks = true;  // The source's size cannot be read.
    EXPECT_FALSE(saves->CopyFile("slot", saves->OpenFile("icon", OpenMode::Read).get()));
    // The old target survives because a copy does not touch it before the source's size is known.
    EXPECT_EQ(ReadFile(GetSlotPath()), "old");
}

TEST_F(Card, FilesCanBeReadInEveryWay)
{
    const RefPtr<FileMount> saves = MountSaves();
    EXPECT_FALSE(saves->OpenFile("slot", OpenMode::Append));
    EXPECT_FALSE(saves->OpenAsyncFile("slot", OpenMode::Append));
    EXPECT_FALSE(WaitFor(*saves->OpenAsyncFile("missing", OpenMode::Read)));
    EXPECT_EQ(saves->LoadToInput("slot", 0)->ReadDelimited('\n').View(), "old");

    std::unique_ptr<File> files[] = {
        saves->OpenFile("slot", OpenMode::Read),
        saves->GetDevice().OpenFileFrom(OpenSlot(*saves, OpenMode::Read))};
    for (const auto& file : files) {
        char text[8] = {};
        EXPECT_EQ(file->GetSize(), 3);
        EXPECT_EQ(file->Write(1, text), 0);
        // Two back from the end of 3 bytes is offset 1, so asking for 7 yields the 2 bytes left.
        // The zeroed array ends the string.
        file->Seek(SeekOrigin::End, -2);
        EXPECT_EQ(file->Read(7, text), 2);
        EXPECT_STREQ(text, "ld");
    }
}

TEST_F(Card, AShortReadOrAFailedSeekFailsTheWholeFile)
{
    const RefPtr<FileMount> saves = MountSaves();
    char text[8] = {};
    AsyncFilePtr file = OpenSlot(*saves, OpenMode::Read);
    EXPECT_TRUE(WaitFor(*file->Read(1, 2, text)));
    EXPECT_STREQ(text, "ld");
    // The file has only 3 bytes. A read of 4 fails instead of coming back short, and the file
    // stays failed afterwards.
    EXPECT_FALSE(WaitFor(*file->Read(0, 4, text)));
    EXPECT_EQ(file->GetStatus(), AsyncStatus::Failed);

    file = OpenSlot(*saves, OpenMode::Write);
    Faults().failCardSeeks = true;
    EXPECT_TRUE(WaitFor(*file->Write(0, 2, "ab")));
    EXPECT_TRUE(WaitFor(*file->Write(2, 2, "cd")));  // Follows on without a seek.
    EXPECT_FALSE(WaitFor(*file->Write(0, 2, "ef")));
    EXPECT_EQ(file->GetStatus(), AsyncStatus::Failed);
    // Closing after a failed write drops the four bytes accepted before it. The queue has to be
    // drained before the slot shows the final outcome.
    file.reset();
    Drain();
    EXPECT_EQ(ReadFile(GetSlotPath()), "old");
}

TEST_F(Card, CancellingFailsLaterRequests)
{
    char text[4] = {};
    const AsyncFilePtr file = OpenSlot(*MountSaves(), OpenMode::Read);
    Faults().cardDelay = 3;
    file->Read(0, 3, text)->Cancel();
    EXPECT_STREQ(text, "old");  // Nothing touches the buffer after the release.
    // The cancelled request has failed the file, so this one is Failed from the start, without a
    // poll.
    EXPECT_EQ(file->Read(0, 3, text)->GetStatus(), AsyncStatus::Failed);
}

TEST_F(Card, ASaveIsSafeWithoutAnotherPollAndAtShutdown)
{
    for (const int delay : {0, 5}) {
        Faults().cardDelay = delay;
        AsyncFilePtr file = OpenSlot(*MountSaves(), OpenMode::Write);
        EXPECT_TRUE(WaitFor(*file->Write(0, 3, "new")));
        // Written bytes stay out of "slot" until the file is closed. With delay 0 the closing
        // alone puts them in place; with delay 5 the Restart finishes it.
        EXPECT_EQ(ReadFile(GetSlotPath()), "old");
        file.reset();
        if (delay != 0) {
            Restart();
        }
        EXPECT_EQ(ReadFile(GetSlotPath()), "new") << delay;
    }
}

TEST_F(Card, ASaveThatIsAbandonedOrBreaksOffKeepsTheOldFile)
{
    const RefPtr<FileMount> saves = MountSaves();
    Faults().cardDelay = 2;
    saves->OpenAsyncFile("slot", OpenMode::Write);  // Closed while it is still opening.

    Faults().cardKilobytes = 4;
    EXPECT_FALSE(WaitFor(*OpenSlot(*saves, OpenMode::Write)->Write(0, 5000, g_streamBuffer)));

    const AsyncFilePtr file = OpenSlot(*saves, OpenMode::Write);
    AsyncRequestPtr request = file->Write(0, 3, "new");
    PullCard();
    EXPECT_FALSE(WaitFor(*request));
    EXPECT_FALSE(PollCards());  // The ports are left alone while a request is held.
    request.reset();
    // Releasing the request is enough for the ports to be looked at again; the file itself is
    // still open.
    EXPECT_TRUE(PollCards());
    EXPECT_EQ(ReadFile(GetSlotPath()), "old");
}

}  // namespace
}  // namespace qelFile
