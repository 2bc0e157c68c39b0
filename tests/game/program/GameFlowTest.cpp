/*
 * Runs the real program as a child process on a small generated disc and judges it by its exit
 * status, its output and the files it leaves on the memory card. A test first assembles the
 * game-flow script, then packs it with WriteDisc, then calls Run, perhaps several times. Code
 * added to the script after WriteDisc does not reach the disc. The card folder outlives a run, so
 * a later run finds the earlier one's saves unless the test removes them.
 */
#include "game/bindings/GameNativeTypes.h"
#include "natives/EngineNativeTypes.h"
#include "tests/support/files/ArchiveWriter.h"
#include "tests/support/game/GameProcess.h"
#include "tests/support/game/save/SaveWriter.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/storage/TempStorage.h"

#include <gmock/gmock.h>

#include <unistd.h>

namespace support {
namespace {

/// The real program on a disc that has only a game flow, the global scripts and an empty region.
class GameFlowProgramTest : public testing::Test {
protected:
    GameFlowProgramTest()
    {
        // The persistent integer declared here is what the start-counting test expects to find at
        // the end of the saved global data.
        scripts.Package("global")
            .Class("playerglobalscript", "baseplayerglobalscript")
            .Persistent("starts", kInt);
        // This package is named last because AddFlow declares its class without naming one.
        scripts.Package("gameflow");
    }

    /// What the game-flow script does when the game starts.
    AsmCode& AddFlow()
    {
        return scripts.Class("dorskgameflow", "gameflowbase")
            .Member("card", "memoryunit")
            .Member("state", "gamestate")
            .Member("sound", "soundcontroller")
            .Member("hall", "region", NativeName("hall"))
            .Body();
    }

    /// Loads the hall and saves the first game, whose answer it leaves for the code that follows.
    AsmCode& AddFlowThatSavesTheFirstGame()
    {
        // Arguments go on the stack before the object that CallOn uses. The answer stays on the
        // stack, so a caller has to drop it with Pop or use it up, as JumpIfFalse does.
        return AddFlow()
            .Get("hall")
            .Push(false)
            .Wait("loadregion")
            .Push(0)
            .Push(0)
            .Get("card")
            .CallOn("savefirstgame");
    }

    /// Saves the first game, and then the game again.
    void AddFlowThatSavesTwice()
    {
        AddFlowThatSavesTheFirstGame().Pop().Push(0).Get("card").CallOn("savegame");
    }

    void WriteDisc()
    {
        // The scripts are turned into bytes here, so the flow must be complete by now.
        BundleWriter code;
        scripts.AddTo(code);
        BundleWriter hall;
        RegionWriter("hall").AddTo(hall);
        ArchiveWriter archive;
        archive.Add("code", code.GetBytes());
        archive.Add("hall", hall.GetBytes());

        storage.AddDiscFile("data.arc", archive.GetBytes());
        storage.AddDiscFile("newgame.dat", SaveWriter(scripts).Region("hall").GetBytes());
        // The ini file points the archive symbol at data.arc, so the two names have to change
        // together.
        storage.AddDiscFile("vantorel/game.ini", R"({ symbol "ArchivePs2" = "data.arc"; })");
    }

    GameResult Run(int frames, const std::string& pad = "0\n", int idleSeconds = 0)
    {
        // The pad script is rewritten for each run. Its lines start with a frame number followed
        // by what is held from then on, so the default is an untouched pad. The program gets the
        // bare file name, which relies on it running inside folder.
        WriteFile(folder / "test.pad", pad);
        std::vector<std::string> arguments = {
            "--headless",    "--frames", std::to_string(frames),  "--pad",
            "test.pad",      "--disc",   storage.GetDiscFolder(), "--card",
            folder / "card", "--"};
        // What the launcher passes; the fourth is the idle time-out.
        for (const int value : {0, 0, 0, idleSeconds, 0, 0, 0, 0, 0}) {
            arguments.push_back(std::to_string(value));
        }
        return GameProcess(folder, arguments).Wait();
    }

    // Declaration order matters: folder is initialised from storage and natives from scripts. All
    // four exist before the constructor body declares its packages.
    TempStorage storage;
    std::filesystem::path folder = storage.GetHostFolder();
    ScriptAssembler scripts;
    NativePackages natives{scripts, {GetEngineNativeTypes(), game::GetGameNativeTypes()}};
};

TEST_F(GameFlowProgramTest, AScriptCountsItsStartsOnTheCard)
{
    // When loadgame answers true, Not makes it false and the jump skips the first save. Otherwise
    // savefirstgame creates the save. Either way the script then adds one to the count and saves
    // again: the first run stores 1, the second loads 1 and stores 2, the third stores 3.
    AddFlow()
        .Local("player", "playerglobalscript")
        .Get("sound")
        .CallOn("createfrontendlistener")
        .Get("hall")
        .Push(false)
        .Wait("loadregion")
        .Push(0)
        .Get("card")
        .CallOn("loadgame")
        .Not()
        .JumpIfFalse("loaded")
        .Push(0)
        .Push(0)
        .Get("card")
        .CallOn("savefirstgame")
        .Pop()
        .Label("loaded")
        .Get("state")
        .CallOn("getplayerglobals")
        .Cast("playerglobalscript")
        .Set("player")
        .Get("player")
        .FieldRef("starts")
        .Get("player")
        .Field("starts")
        .Push(1)
        .Add()
        .Store()
        .Push(0)
        .Get("card")
        .CallOn("savegame");
    WriteDisc();

    for (int starts = 1; starts <= 3; ++starts) {
        const GameResult result = Run(30);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.errors, "");

        // The count is the last word of the global data.
        SaveWriter expected(scripts);
        // The count is a little-endian word, so its lowest byte is the fourth from the end. The
        // other three stay zero for counts this small.
        expected.Region("hall").globalData.end()[-4] = starts;
        const std::string slot = ReadFile(folder / "card/card0/dorsksave/game00.dat");
        EXPECT_EQ(Bytes(slot.begin(), slot.end()), expected.GetBytes());
    }
}

TEST_F(GameFlowProgramTest, LoadsAndSavesOrGivesUpWhereverAFileEnds)
{
    AddFlowThatSavesTwice();
    WriteDisc();

    for (const char* name : {"data.arc", "newgame.dat"}) {
        const std::filesystem::path file = std::filesystem::path(storage.GetDiscFolder()) / name;
        const std::string whole = ReadFile(file);
        // Short of the padding, the last bytes of the archive are the region's.
        for (const size_t size : {whole.size() / 2, whole.find_last_not_of('\0')}) {
            // The second size is the index of the last byte that is not zero, so that byte is cut
            // off too: of the bytes A, B, 0, 0 only A remains.
            WriteFile(file, whole.substr(0, size));
            const GameResult result = Run(30);
            // Giving up and carrying on are both accepted, so the exit status is the one thing
            // checked.
            EXPECT_EQ(result.status, 0) << name << " cut to " << size << result.errors;
        }
        // Restoring the file means the next one is tested as the sole damaged file.
        WriteFile(file, whole);
    }
}

TEST_F(GameFlowProgramTest, ASaveIsDoneOnlyWhenItIsOnTheCard)
{
    // A game that is saved can pause, and so leaves for the launcher when left alone.
    AddFlowThatSavesTheFirstGame()
        .JumpIfFalse("unsaved")
        .Call("setcanpause", {true})
        .Label("unsaved");
    WriteDisc();
    constexpr int kIdleStatus = 2;
    const std::filesystem::path slot = folder / "card/card0/dorsksave";

    EXPECT_EQ(Run(240, "0\n", 1).status, kIdleStatus);
    EXPECT_TRUE(std::filesystem::exists(slot / "game00.dat"));

    // The folder takes no file there: whatever a write leaves in memory, it never lands.
    std::filesystem::remove_all(folder / "card");
    // A folder occupies the draft's name, so the answer is false and the script skips setcanpause.
    // The same idle time then no longer ends the run, which lasts its 240 frames and exits with 0.
    std::filesystem::create_directories(slot / ".draft");
    EXPECT_EQ(Run(240, "0\n", 1).status, 0);
    EXPECT_FALSE(std::filesystem::exists(slot / "game00.dat"));
}

/// Whatever keeps a save from the card, it is told in one line that names the file and the cause,
/// and the log says that the game was not saved; the save that was there stays whole.
TEST_F(GameFlowProgramTest, ASaveThatFailsIsToldAndKeepsTheEarlierOne)
{
    AddFlowThatSavesTwice();
    WriteDisc();
    namespace fs = std::filesystem;
    const fs::path card = folder / "card/card0";
    const fs::path directory = card / "dorsksave";
    ASSERT_EQ(Run(30).errors, "");
    // Later runs are compared with these bytes, which relies on the same script producing the same
    // save on a fresh card.
    const std::string earlier = ReadFile(directory / "game00.dat");
    ASSERT_FALSE(earlier.empty());

    const struct {
        const char* description;
        // A plain function pointer takes only lambdas without captures, so the folder is passed
        // in.
        void (*damage)(const fs::path& directory);
        // The path is relative to the card, and the expected message puts the card's path in front
        // of it.
        const char* file;
        const char* cause;
        // False where the damage itself moves or deletes the save, leaving nothing at that path to
        // compare.
        bool keepsEarlier;
    } cases[] = {
        {"the draft is a folder",
         [](const fs::path& directory) { fs::create_directory(directory / ".draft"); },
         "dorsksave/dorsksave", "Is a directory", true},
        {"the save is a folder",
         [](const fs::path& directory) {
             fs::remove(directory / "game00.dat");
             fs::create_directory(directory / "game00.dat");
         },
         "dorsksave/game00.dat", "it is there and is not a plain file", false},
        {"the save is a link",
         [](const fs::path& directory) {
             // Three levels above dorsksave is the test's own folder. The kept file is therefore
             // outside the card and survives the removal of the card before the next case.
             const fs::path kept = directory.parent_path().parent_path().parent_path() / "kept";
             fs::rename(directory / "game00.dat", kept);
             fs::create_symlink(kept, directory / "game00.dat");
         },
         "dorsksave/game00.dat", "game00.dat is a link, which a card does not have", false},
        {"the save's folder is a file",
         [](const fs::path& directory) {
             fs::remove_all(directory);
             WriteFile(directory, "");
         },
         "dorsksave/game00.dat", "its folder is not a folder", false},
    };
    for (const auto& [description, damage, file, cause, keepsEarlier] : cases) {
        // Each case starts from a new card holding one good save, so damage does not carry over.
        fs::remove_all(folder / "card");
        ASSERT_EQ(Run(30).errors, "");
        damage(directory);
        const GameResult result = Run(30);
        EXPECT_EQ(result.status, 0) << description;
        EXPECT_THAT(result.errors, testing::HasSubstr("vantorel: cannot save " +
                                                      (card / file).string() + ": " + cause))
            << description;
        // One failed write must not be reported as a card that takes no saves at all.
        EXPECT_THAT(result.errors, testing::Not(testing::HasSubstr("nothing will be saved")));
        EXPECT_THAT(result.output,
                    testing::HasSubstr("ERROR: The game could not be saved to 'game00.dat'"))
            << description;
        if (keepsEarlier) {
            EXPECT_EQ(ReadFile(directory / "game00.dat"), earlier) << description;
        }
    }
    // Checks the target of the link case, whose save was moved here before the program ran.
    EXPECT_EQ(ReadFile(folder / "kept"), earlier);
}

/// A card whose own folder is read-only may still take saves in a folder that is not.
TEST_F(GameFlowProgramTest, ACardWritableOnlyInItsSaveFolderSaysWhatWillBeSaved)
{
    AddFlowThatSavesTheFirstGame().Pop();
    WriteDisc();
    namespace fs = std::filesystem;
    const fs::path card = folder / "card/card0";
    // This run creates the save folder while the card can still be written.
    ASSERT_EQ(Run(30).errors, "");
    // With the old save gone, finding one at the end proves that the second run wrote it.
    fs::remove(card / "dorsksave/game00.dat");
    // Read and execute let the card be listed and entered, but no entry can be created in it. The
    // save folder keeps its own permissions.
    fs::permissions(card, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(card.c_str(), W_OK) == 0) {
        fs::permissions(card, fs::perms::owner_all);
        GTEST_SKIP() << "the superuser writes where it likes";
    }
    const GameResult result = Run(30);
    // Write permission returns before the checks, since the card's contents could not be deleted
    // without it.
    fs::permissions(card, fs::perms::owner_all);
    EXPECT_EQ(result.errors, "vantorel: the memory card at " + (folder / "card").string() +
                                 " can be written only in dorsksave: what is saved there is "
                                 "kept, and nothing else can be saved\n");
    EXPECT_TRUE(fs::exists(card / "dorsksave/game00.dat"));
}

TEST_F(GameFlowProgramTest, IdlingAndTheResetButtonsCountOnlyWhileTheGameCanPause)
{
    // The sleep makes a span at the start in which pausing is not yet allowed, so the same input
    // can be tried on both sides of it.
    AddFlow().Sleep(2.0).Call("setcanpause", {true});
    WriteDisc();

    // Status 0 means the frames ran out, 2 that idling ended the game, and 5 that the reset
    // buttons did. Two seconds of sleep and one of idling end between frames 150 and 240. A stick
    // at 0.2 still counts as idle, while one at -0.5 or a held r3 does not. Buttons held from
    // frame 30 do nothing by frame 100 but take effect by frame 150, once pausing is allowed.
    const struct {
        const char* pad;
        int idleSeconds;
        int frames;
        int status;
    } cases[] = {
        {"0\n", 1, 150, 0},
        {"0\n", 1, 240, 2},
        {"0 lx=0.2\n", 1, 240, 2},
        {"0 ry=-0.5\n", 1, 240, 0},
        {"0 r3\n", 1, 240, 0},
        {"20 start\n30 start select\n", 0, 100, 0},
        {"20 start\n30 start select\n", 0, 150, 5},
    };
    for (const auto& [pad, idleSeconds, frames, status] : cases) {
        EXPECT_EQ(Run(frames, pad, idleSeconds).status, status) << pad << frames;
    }
}

}  // namespace
}  // namespace support
