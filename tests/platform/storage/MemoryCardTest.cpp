/*
 * Checks the memory card commands against a temporary folder that stands for the card, and the
 * conversion of clock records to local time. A command is first accepted or refused, and its
 * result is then fetched by polling; Finish joins the two steps for the tests. Save runs a whole
 * open, write, flush and close, and the tests then look at the folder itself. Those that need a
 * write cut short do it in a forked child with a file size limit, so the limit never touches the
 * test process.
 */
#include "platform/storage/MemoryCard.h"
#include "platform/kernel/Clock.h"
#include "platform/storage/Calendar.h"
#include "tests/support/storage/TempStorage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {
namespace {

using support::ReadFile;

struct Card : testing::Test, support::TempStorage {
    Card()
    {
        InitCardLibrary();
        // The first command after the library starts reports a changed card. Taking that result
        // here lets later commands return their own.
        EXPECT_EQ(Finish(CardGetInfo(0, 0, &info)), kCardChanged);
    }

    static int32_t Finish(bool accepted)
    {
        EXPECT_TRUE(accepted);
        // One poll is enough only while no delay is set. INT32_MIN marks a command that has no
        // result yet.
        return PollCardCommand().value_or(INT32_MIN);
    }

    static int32_t OpenToWrite(std::string_view path)
    {
        return Finish(CardOpen(0, 0, path, kOpenWrite | kOpenCreate));
    }

    /// The result of the flush.
    static int32_t Save(std::string_view path, const std::string& contents)
    {
        const int32_t file = OpenToWrite(path);
        Finish(CardWrite(file, contents.data(), static_cast<int32_t>(contents.size())));
        // The results of the write and the close are dropped, so a failed write has to show up in
        // the flush.
        const int32_t result = Finish(CardFlush(file));
        Finish(CardClose(file));
        return result;
    }

    CardInfo info;
};

TEST_F(Card, IsMadeOnFirstUseAndRunsOneCommandAtATime)
{
    EXPECT_TRUE(std::filesystem::is_directory(GetCardFolder()));
    // The size is read before anything is saved. The file of 1025 bytes then takes 2 whole
    // kilobytes, which leaves 8190.
    EXPECT_EQ(info.freeKilobytes, 8192);
    EXPECT_EQ(Save("file", std::string(1025, 'x')), kCardOk);

    // With a delay of one, the first poll finds the command still running and the second gets its
    // result. Until then a second command is refused, and once fetched the result is gone.
    Faults().cardDelay = 1;
    ASSERT_TRUE(CardGetInfo(0, 0, &info));
    EXPECT_FALSE(CardMkdir(0, 0, "second"));
    EXPECT_EQ(PollCardCommand(), std::nullopt);
    EXPECT_EQ(PollCardCommand(), kCardOk);
    EXPECT_EQ(PollCardCommand(), std::nullopt);
    EXPECT_EQ(info.freeKilobytes, 8190);
}

TEST_F(Card, ASwappedCardTakesNothingMeantForTheOldOne)
{
    const int32_t file = OpenToWrite("file");
    InsertCard();
    // The change is reported instead of making the directory, and the command after it still sees
    // the change. The handle from the old card stays dead, so its flush can't put a file on the
    // new one.
    EXPECT_EQ(Finish(CardMkdir(0, 0, "dir")), kCardChanged);
    EXPECT_EQ(Finish(CardGetInfo(0, 0, &info)), kCardChanged);
    EXPECT_EQ(Finish(CardFlush(file)), kCardAbsent);
    EXPECT_TRUE(std::filesystem::is_empty(GetCardFolder()));
}

TEST_F(Card, NoPathLeavesTheFolder)
{
    const auto outside = GetHostFolder();
    support::WriteFile(outside / "victim", "safe");
    std::filesystem::create_directory_symlink(outside, GetCardFolder() / "link");

    CardEntry entry;
    for (const char* path : {"../host/victim", "/../host/victim", "link/victim", "//tmp/victim"}) {
        EXPECT_LT(OpenToWrite(path), 0) << path;
        EXPECT_LT(Finish(CardOpen(0, 0, path, kOpenRead)), 0) << path;
        EXPECT_LT(Finish(CardDelete(0, 0, path)), 0) << path;
        EXPECT_LT(Finish(CardGetDir(0, 0, path, 0, 1, &entry)), 0) << path;
    }
    EXPECT_LT(Finish(CardMkdir(0, 0, "../made")), 0);
    // Formatting empties the folder, and must remove the link without following it, or the victim
    // would go too.
    EXPECT_EQ(Finish(CardFormat(0, 0)), kCardOk);
    EXPECT_EQ(ReadFile(outside / "victim"), "safe");
}

TEST_F(Card, AFullCardKeepsTheOldFileButMayReuseItsSpace)
{
    Faults().cardKilobytes = 2;
    EXPECT_EQ(Save("save", std::string(2048, 'a')), kCardOk);
    // The old file fills the card, so this fits only because the space of the file being replaced
    // counts as free. One byte more takes 3 kilobytes and fails, with the old contents kept.
    EXPECT_EQ(Save("save", std::string(2048, 'b')), kCardOk);
    EXPECT_EQ(Save("save", std::string(2049, 'c')), kCardFull);
    EXPECT_EQ(Finish(CardMkdir(0, 0, "dir")), kCardFull);
    EXPECT_EQ(ReadFile(GetCardFolder() / "save"), std::string(2048, 'b'));
}

TEST_F(Card, AProcessKilledInTheMiddleOfAWriteLeavesTheOldFile)
{
    ASSERT_EQ(Finish(CardMkdir(0, 0, "dir")), kCardOk);
    ASSERT_EQ(Save("dir/save", "old"), kCardOk);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The system signals the process once it has written this much to one file.
        const rlimit limit{5000, 5000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // SIGKILL can't be caught, so the child gets no chance to tidy up, as in a real crash.
        // Reaching _exit would mean that the limit was never hit, and the check for a signal would
        // fail.
        std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
        Save("dir/save", std::string(10'000, 'n'));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(GetCardFolder() / "dir/save"), "old");

    // What the process left behind is no part of the card.
    CardEntry entries[4];
    // There is room for four entries, so a leftover would raise the count instead of being cut
    // off.
    EXPECT_EQ(Finish(CardGetDir(0, 0, "dir/*", 0, 4, entries)), 3);
    EXPECT_EQ(Finish(CardDelete(0, 0, "dir")), kCardNotEmpty);
    EXPECT_EQ(Finish(CardDelete(0, 0, "dir/save")), kCardOk);
    // The directory can go once its file is deleted; a leftover counted as contents would give
    // kCardNotEmpty again.
    EXPECT_EQ(Finish(CardDelete(0, 0, "dir")), kCardOk);
}

TEST_F(Card, AWriteThatDoesNotReachTheFolderFailsAtOnce)
{
    ASSERT_EQ(Save("save", "old"), kCardOk);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{5000, 5000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // With the signal ignored, the write past 5000 bytes returns an error and the child lives
        // on to report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const int32_t file = OpenToWrite("save");
        const int32_t small = Finish(CardWrite(file, "new", 3));
        const std::string big(10'000, 'n');
        const int32_t large = Finish(CardWrite(file, big.data(), static_cast<int32_t>(big.size())));
        const int32_t flushed = Finish(CardFlush(file));
        Finish(CardClose(file));
        // The small write succeeds, the large one fails by itself, and the flush must fail as
        // well, or a partly written file would replace the old one.
        _exit(small == 3 && large == kCardDenied && flushed == kCardDenied ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile(GetCardFolder() / "save"), "old");
    EXPECT_FALSE(std::filesystem::exists(GetCardFolder() / ".draft"));
}

TEST_F(Card, SaysWhetherItsFolderTakesFiles)
{
    EXPECT_TRUE(CanWriteCard(0));
    // Finding out whether the folder takes files must leave no trial file behind.
    EXPECT_FALSE(std::filesystem::exists(GetCardFolder() / ".draft"));
    support::WriteFile(GetCardFolder().parent_path() / "file", "");
    // The path runs through a regular file, so no user can create the folder, not even one whom
    // permissions don't stop.
    SetCardFolder(0, (GetCardFolder().parent_path() / "file/card").native());
    EXPECT_FALSE(CanWriteCard(0));
}

TEST(CalendarDeathTest, LocalTimeCarriesIntoTheDate)
{
    // This runs in a child process, as the time zone and clock mode would otherwise stay set for
    // other tests. POSIX counts zones west of Greenwich as positive, so -2 lies two hours east.
    const auto convertTwoHoursEast = [] {
        setenv("TZ", "XXX-2", 1);
        SetClockMode(ClockMode::Real);
        ClockRecord clock{.minute = 0x30, .hour = 0x23, .day = 0x31, .month = 0x12, .year = 0x09};
        ConvertToLocalTime(clock);
        std::fprintf(stderr, "%02x-%02x-%02x %02x:%02x", clock.year, clock.month, clock.day,
                     clock.hour, clock.minute);
        _exit(0);
    };
    // Each field holds its decimal digits in hex, so 0x23 is 23 hours. 23:30 on 31 December 09
    // plus two hours carries through hour, day, month and year.
    EXPECT_EXIT(convertTwoHoursEast(), testing::ExitedWithCode(0), "10-01-01 01:30");
}

}  // namespace
}  // namespace host
