/*
 * Checks how device paths are turned into files of the disc and host folders, and how I/O memory
 * is handed out to callers and stream reads. The Disc fixture gives each test its own temporary
 * folders, and most checks go through its Read, which opens, reads and closes a file by device
 * path. Tests of links and writes also look at the folders directly, to see that a refused open
 * has left nothing behind. I/O memory is shared by the whole process, so the tests that use it
 * give back what they took.
 */
#include "platform/storage/Disc.h"
#include "platform/kernel/Console.h"
#include "platform/storage/FileIo.h"
#include "platform/storage/StreamFileServer.h"
#include "tests/support/storage/TempStorage.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr uint32_t kCreate = kOpenRead | kOpenWrite | kOpenCreate;

struct Disc : testing::Test, support::TempStorage {
    /// "missing" when it does not open.
    static std::string Read(std::string_view devicePath)
    {
        // A negative handle means that the open failed. Contents beyond 64 bytes would be cut off,
        // so test files have to stay shorter.
        const int32_t file = FileOpen(devicePath, kOpenRead);
        if (file < 0) {
            return "missing";
        }
        std::string text(64, 0);
        text.resize(FileRead(file, text.data(), 64));
        FileClose(file);
        return text;
    }
};

TEST_F(Disc, FindsFilesInAnyCaseByLongOrShortName)
{
    // A short name keeps six letters, adds ~1 and cuts the extension to three: "Opening
    // Theme.wave" becomes OPENIN~1.WAV. SoundStreams and soundsbanks both become SOUNDS~1, so the
    // lookup must go on to the second directory when the first lacks the file.
    AddDiscFile("Data/SoundStreams/Opening Theme.wave", "theme");
    AddDiscFile("Data/soundsbanks/hit.snd", "hit");
    // Here the disc itself holds the short names, and the long ones asked for below must be
    // shortened to find them.
    AddDiscFile("MASTER~1/LONGNA~1.BIN", "mastered");

    const struct {
        const char *path, *contents;
    } cases[] = {
        {"cdrom0:\\DATA\\SOUNDS~1\\OPENIN~1.WAV;1", "theme"},
        {"cdrom0:\\DATA\\SOUNDSTREAMS\\OPENING THEME.WAVE;1", "theme"},
        {"cdrom0:DATA\\SOUNDS~1\\HIT.SND;1", "hit"},  // The other directory of that short name.
        {"host0:~/data/soundsbanks/hit.snd", "hit"},
        {"cdrom0:\\MASTERED DIR\\LONGNAMED.BIN;1", "mastered"},
        {"cdrom0:\\DATA\\SOUNDSTREAMS\\HIT.SND;1", "missing"},
        {"cdrom0:\\DATA\\SOUNDSTREAMS\\OPENING TITLE.WAVE;1", "missing"},
        {"cdrom0:\\DATA;1", "missing"},
        {"cdrom0:", "missing"},
        {"floppy:\\DATA\\SOUNDSBANKS\\HIT.SND;1", "missing"},
    };
    for (const auto& [path, contents] : cases) {
        EXPECT_EQ(Read(path), contents) << path;
    }
}

TEST_F(Disc, SaysSoWhenAShortNameIsAmbiguous)
{
    // Both names shorten to ATRIUM~1.CEL. The full name finds its file without a word, while the
    // short one settles for a file and names itself on the console.
    AddDiscFile("atrium_a.cell", "a");
    AddDiscFile("atrium_b.cell", "b");
    const ConsoleCapture console;
    EXPECT_EQ(Read("cdrom0:\\ATRIUM_B.CELL;1"), "b");
    EXPECT_EQ(console.GetText(), "");
    EXPECT_EQ(Read("cdrom0:\\ATRIUM~1.CEL;1"), "a");
    EXPECT_TRUE(console.Contains("ATRIUM~1.CEL"));
}

TEST_F(Disc, AShortenedHostNameDoesNotHitAnotherFile)
{
    support::WriteFile(GetHostFolder() / "vantorel-notes.txt", "mine");
    // VANTOR~1.TXT is also the short form of vantorel-notes.txt. If host names were matched that
    // way, this truncating open would empty the user's notes; it has to make a new file instead.
    EXPECT_EQ(FileClose(FileOpen("host:\\VANTOR~1.TXT;1", kCreate | kOpenTruncate)), 0);
    EXPECT_EQ(support::ReadFile(GetHostFolder() / "vantorel-notes.txt"), "mine");
    EXPECT_TRUE(std::filesystem::exists(GetHostFolder() / "vantor~1.txt"));
}

TEST_F(Disc, NoPathLeavesItsFolder)
{
    namespace fs = std::filesystem;
    const fs::path outside = GetDiscFolder().parent_path();
    support::WriteFile(outside / "secret", "secret");
    AddDiscFile("data/inside", "inside");
    fs::create_symlink(outside / "secret", GetDiscFolder() / "link");
    // This link is relative and stays inside the disc folder, so it must open: links are judged by
    // where they lead.
    fs::create_symlink("data/inside", GetDiscFolder() / "alias");
    fs::create_directory_symlink(outside, GetHostFolder() / "up");
    // The link's target does not exist yet. An open that followed it with the create flag would
    // make the file outside the folder.
    fs::create_symlink(outside / "made", GetHostFolder() / "dangling");

    for (const char* path : {"cdrom0:\\..\\SECRET;1", "host0:~/data/../../secret",
                             "cdrom0:\\LINK;1", "host:up/secret"}) {
        EXPECT_EQ(Read(path), "missing") << path;
    }
    EXPECT_EQ(Read("host:" + (outside / "secret").string()), "missing");
    EXPECT_EQ(Read("cdrom0:\\ALIAS;1"), "inside");

    for (const char* path : {"host:../made", "host:up/made", "host:dangling", "cdrom0:\\MADE;1"}) {
        EXPECT_LT(FileOpen(path, kCreate), 0) << path;
    }
    EXPECT_FALSE(fs::exists(outside / "made"));

    SetHostFolder("");
    EXPECT_LT(FileOpen("host:made", kCreate), 0);
}

TEST_F(Disc, NoNameOpensAFileOfTheDiscForWriting)
{
    namespace fs = std::filesystem;
    // The refused paths below reach this file, or a new one next to it, through the disc device,
    // through host0 and through the host folder that now contains the disc.
    AddDiscFile("vantorel/save.icn", "icon");
    // The host folder holds the disc, as when the game is started beside it.
    SetHostFolder(GetDiscFolder().parent_path().native());
    const std::string disc = GetDiscFolder().filename().string();
    for (const std::string& path : std::vector<std::string>{
             "host0:vantorel/save.icn", "host0:~/VANTOREL/SAVE.ICN",
             "cdrom0:\\VANTOREL\\SAVE.ICN;1", "host:" + disc + "/vantorel/save.icn",
             "host:./" + disc + "/vantorel/new.log"}) {
        testing::internal::CaptureStderr();
        EXPECT_LT(FileOpen(path, kCreate), 0) << path;
        EXPECT_LT(FileOpen(path, kOpenWrite | kOpenCreate), 0) << path;
        // Two opens were refused, yet one line is expected: the message is not repeated for the
        // same path.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "vantorel: cannot write " + path +
                      ": it would be on the game disc, which is read-only\n");
    }
    EXPECT_EQ(support::ReadFile(GetDiscFolder() / "vantorel/save.icn"), "icon");
    EXPECT_FALSE(fs::exists(GetDiscFolder() / "vantorel/new.log"));
    EXPECT_EQ(Read("host0:vantorel/save.icn"), "icon");
    // Only the disc's own folder is read-only; a file beside it in the host folder can still be
    // made.
    EXPECT_EQ(FileClose(FileOpen("host:beside.log", kCreate)), 0);
}

TEST_F(Disc, IsADvdWhileItsFolderExists)
{
    EXPECT_EQ(GetDiscType(), DiscType::Dvd);
    // The folder must be empty here, as remove does not delete a directory with contents. The type
    // changes at once, so it is looked up on each call.
    std::filesystem::remove(GetDiscFolder());
    EXPECT_EQ(GetDiscType(), DiscType::None);
}

TEST(IoMemory, ReusesFreedBlocksAndChecksEveryAccess)
{
    const uint32_t freeAtFirst = GetFreeIoMemory();
    EXPECT_EQ(AllocIoMemory(6 << 20), 0u);

    const IoAddress first = AllocIoMemory(1000);
    const IoAddress second = AllocIoMemory(1000);
    // Blocks are rounded up: 1000 bytes take 1024.
    EXPECT_EQ(second, first + 1024);
    EXPECT_EQ(ResolveIoAddress(first + 10, 990), ResolveIoAddress(first, 1) + 10);
    // Access is checked against the 1000 bytes asked for, not the 1024 taken: 10 + 990 just fits,
    // 10 + 991 is one too many.
    EXPECT_EQ(ResolveIoAddress(first + 10, 991), nullptr);
    EXPECT_EQ(ResolveIoAddress(0, 1), nullptr);

    EXPECT_TRUE(FreeIoMemory(first));
    EXPECT_FALSE(FreeIoMemory(first));
    EXPECT_EQ(ResolveIoAddress(first, 1), nullptr);
    EXPECT_EQ(GetFreeIoMemory(), freeAtFirst - 1024);
    // The freed 1024 bytes lie before the second block and can't join the rest, so the largest
    // block is 1024 smaller than the total.
    EXPECT_EQ(GetLargestFreeIoBlock(), freeAtFirst - 2048);
    // The request fills the gap exactly and gets the old address back.
    EXPECT_EQ(AllocIoMemory(1024), first);
    ResetIoMemory();
}

TEST_F(Disc, StreamReadWaitsForIoMemoryAndClosingFreesIt)
{
    AddDiscFile("a.str", "abc");
    const uint32_t freeAtFirst = GetFreeIoMemory();
    const int32_t handle = StreamFileOpen("cdrom0:\\A.STR;1").handle;
    const int32_t read = StreamFileRead(handle, 1, 0, 2048);
    EXPECT_EQ(StreamFileRead(kNoStreamFile, 1, 0, 2048), kNoStreamRead);

    const IoAddress everything = AllocIoMemory(freeAtFirst);
    // The read was accepted earlier, but its buffer needs I/O memory and all of it is taken. Zero
    // means "not yet": the same read succeeds once the memory is free.
    EXPECT_EQ(StreamFileGetBuffer(handle, read), 0u);
    FreeIoMemory(everything);
    EXPECT_NE(StreamFileGetBuffer(handle, read), 0u);

    StreamFileClose(handle);
    // The buffer was never freed by hand, so closing the file must have done it.
    EXPECT_EQ(GetFreeIoMemory(), freeAtFirst);
}

}  // namespace
}  // namespace host
