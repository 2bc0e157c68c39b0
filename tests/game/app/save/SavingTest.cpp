/*
 * Saves and loads whole games through the memoryunit script natives, with a folder on the host
 * standing in for the card. A save first captures the scripts' globals, the visited map and the
 * region data, and then writes them while frames go on. Loading goes the other way and must change
 * nothing unless the whole slot is usable. The tests look at the slot files, the script values and
 * the save manager's state, and they disturb the transfer with pulled cards, failing writes, busy
 * streaming and other requests.
 */
#include "tests/game/app/FlowFixture.h"

#include "files/streams/ResourcePathManager.h"
#include "game/app/UIBridge.h"
#include "game/app/save/MemoryUnit.h"
#include "game/bindings/GameNativeTypes.h"
#include "game/ui/UIHooks.h"
#include "natives/EngineNativeTypes.h"
#include "qelSound/SoundGroup.h"
#include "regions/WorldStreaming.h"
#include "tests/support/world/LevelMapWriter.h"
#include "world/map/LevelMapManager.h"

#include <sys/time.h>

namespace game {
namespace {

using namespace support;
using State = SaveManager::State;
using Error = SaveManager::Error;

// The card's files are ordinary files here, so a test can plant, read and date a slot without
// going through the save manager.
class SavingTest : public FlowTest {
protected:
    std::filesystem::path GetDirectory() const { return world.GetCardFolder() / "dorsksave"; }
    std::filesystem::path GetSlotPath(int slot) const
    {
        return GetDirectory() / SaveCard::GetSlotFileName(slot).CStr();
    }

    void WriteSlot(int slot, const Bytes& bytes) const
    {
        WriteFile(GetSlotPath(slot), std::string(bytes.begin(), bytes.end()));
    }

    /// Lets the card see its commands through first.
    Bytes ReadSlot(int slot) const
    {
        world.PollCards();
        const std::string text = ReadFile(GetSlotPath(slot));
        return {text.begin(), text.end()};
    }

    void SetSlotTime(int slot, int year, int month, int day, int hour, int minute) const
    {
        // Months count from 0 and years from 1900, so February 2004 is month 1 of year 104. The 59
        // seconds would show any rounding up of the minute.
        std::tm date = {.tm_sec = 59,
                        .tm_min = minute,
                        .tm_hour = hour,
                        .tm_mday = day,
                        .tm_mon = month - 1,
                        .tm_year = year - 1900};
        const timeval stamp = {.tv_sec = timegm(&date)};
        const timeval times[] = {stamp, stamp};
        // The date goes on the file itself, so the slot must have been written before, and a later
        // write would replace it.
        ASSERT_EQ(utimes(GetSlotPath(slot).c_str(), times), 0);
    }

    /// As scripts do in play: the frames go on.
    void SaveInBackground(int slot)
    {
        unit.Call("savegame", slot);
        for (int frame = 0; Saves().IsTransferring(); ++frame) {
            // This bounds the wait for a transfer that never ends. It leaves only the helper and
            // not the test.
            ASSERT_LT(frame, 1000);
            RunFrames(1);
        }
    }

    bool SaveFirst(int slot, int icon = 0) { return unit.Call<bool>("savefirstgame", slot, icon); }
    bool Load(int slot) { return unit.Call<bool>("loadgame", slot); }
    bool IsCorrupt() { return unit.Call<bool>("isgamecorrupt"); }

    /// Leaves the predictor with a request that only frames can finish.
    static void KeepStreamingBusy()
    {
        // Requests are worked on in frames, so without them the predictor stays busy for as long
        // as a test wants.
        WorldStreaming::Get().Enable();
        WorldStreaming::Get().AddRequest("sewer", RegionPrediction::Mode::Load);
        ASSERT_TRUE(WorldStreaming::Get().IsBusy());
    }

    /// The game's interface, with a manager that counts the card's errors and a screen that keeps
    /// the last topic it was told of. Returns that screen.
    const ScriptObject& LoadInterface()
    {
        constexpr const char* kPackage = "cardui";
        ScriptAssembler scripts;
        const NativePackages natives(scripts, {GetEngineNativeTypes(), GetGameNativeTypes()});
        AsmClass& screen = scripts.Package(kPackage).Class("news", "uiscreenscript");
        screen.Member("topic", kSymbol);
        screen.Event("updatestate", {{"about", kSymbol}}).Get("about").Set("topic");
        AsmClass& manager = scripts.Class("cardmanager", "uimanagerscript");
        manager.Member("errors", kInt).Member("saving", kBool).Member("screen", "news");
        // The manager's body makes the screen and pushes it when the manager is created, so the
        // screen is there to be told of the first topic.
        manager.Body().New("news").Set("screen").Get("screen").Call("pushscreen");
        manager.Event("reportmufileerror", {{"save", kBool}})
            .Increment("errors")
            .Get("save")
            .Set("saving");
        BundleWriter bundle;
        scripts.AddTo(bundle, kPackage);
        world.AddDiscFile(ResourcePathManager::Get().GetRoot().CStr() + std::string(kPackage) +
                              ".bg2",
                          bundle.GetBytes());

        // The hooks and the name of the manager class must be in place before the load that uses
        // them.
        SetInterfaceHooks(GetInterfaceHooks());
        GameFlowBase::s_uiManagerName(Flow()) = "cardmanager"_sym;
        const Probe flow = world.scripts.Object(Flow());
        flow.Call("loadui", kPackage);
        for (int frame = 0; flow.IsWaiting() && frame < 1000; ++frame) {
            RunFrames(1);
        }
        RunFrames(1);
        const ScriptObject* current = GetUIManager();
        EXPECT_NE(current, nullptr);
        return *support::Member<ScriptRef<ScriptObject>>(*current, "screen");
    }

    // The hooks are not part of this object, so they are taken back before the next test.
    ~SavingTest() override { SetInterfaceHooks({}); }

    Probe unit = world.scripts.Value("memoryunit");
};

TEST_F(SavingTest, FirstSaveMakesTheDirectoryAndWritesANewGame)
{
    world.AddDiscFile("icon.sys", "picture");
    Coins() = 40;
    EXPECT_FALSE(unit.Call<bool>("hasgameinstance", 7));
    // Slot -1 stands for the default slot, and there is none yet.
    EXPECT_FALSE(SaveFirst(-1));
    // A first save starts a new game and does not store the running one: the 40 coins are gone
    // afterwards, and the file equals the new game's bytes except for the icon.
    ASSERT_TRUE(SaveFirst(7, 12));

    newGame.icon = 12;
    EXPECT_EQ(ReadSlot(7), newGame.GetBytes());
    EXPECT_EQ(GetSlotPath(7).filename(), "game07.dat");
    EXPECT_EQ(ReadFile(GetDirectory() / "icon.sys"), "picture");
    EXPECT_TRUE(exists(GetDirectory() / "dorsksave"));
    EXPECT_EQ(Coins(), 3);
    // The slot just saved has become the default, so -1 means slot 7 from here on, for the
    // question as well as for the deletion.
    EXPECT_EQ(unit.Call<int>("getdefaultgameinstance"), 7);
    EXPECT_TRUE(unit.Call<bool>("hasgameinstance", -1));

    EXPECT_TRUE(unit.Call<bool>("deletegame", -1));
    EXPECT_FALSE(unit.Call<bool>("hasgameinstance", 7) || unit.Call<bool>("deletegame", 7));
}

TEST_F(SavingTest, BringsBackTheGlobalsTheMapAndEveryRegion)
{
    LevelMapWriter map("Atrium");
    map.Add({.name = "hall"});
    world.AddDiscFile(map.GetPath(), map.GetBytes());
    // Load brings the map back when it has been cleared, so the same call works before and after
    // the reload.
    const auto getVisited = []() -> BitArray& {
        return LevelMapManager::Get().Load("Atrium"_sym)->GetVisitedBits();
    };
    ASSERT_TRUE(SaveFirst(0));

    // The first region of the list has been dumped, and the second is still loaded.
    Visits("hall") = 5;
    // This region's value is taken when it is dumped, while that of "vault" must be captured by
    // the save itself, because the region is still loaded then.
    DumpRegion("hall");
    Visits("vault") = 6;
    Coins() = 40;
    getVisited().Set(9);
    SaveInBackground(-1);
    EXPECT_FALSE(IsCorrupt());

    // Everything that could still hold the old values is dropped, so that they can only come back
    // from the slot.
    DumpRegion("vault");
    LevelMapManager::Get().Clear();
    unit.Call("resettonewgame");
    EXPECT_EQ(Coins(), 3);
    EXPECT_EQ(unit.Call<int>("getdefaultgameinstance"), -1);
    // Without a default slot this succeeds and leaves the new game as it is.
    EXPECT_TRUE(Load(-1));
    EXPECT_EQ(Coins(), 3);

    // The volume belongs to the options and not to the saved game, so the load keeps it, and the
    // sound group has it afterwards.
    BaseOptionsGlobalScript::s_musicVolume(*GetOptionsGlobals()) = 0.25f;
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(Visits("hall"), 5);
    EXPECT_EQ(Visits("vault"), 6);
    EXPECT_TRUE(getVisited().Test(9));
    EXPECT_EQ(SoundManager::Get().FindGroup("music"_sym)->GetVolume(), 0.25f);
}

TEST_F(SavingTest, CapturingDuringARegionsLoadLosesNothingOfIt)
{
    Visits("hall") = 5;
    DumpRegion("hall");
    // The game is captured after each single step of the load. A region that is only half there
    // must not replace its stored value of 5 with the fresh one it starts with.
    for (const auto load = RequestRegionLoad("hall"); load->IsRunning(); world.RunOneStep()) {
        Saves().CaptureGame();
        EXPECT_FALSE(IsCorrupt());
    }
    EXPECT_EQ(Visits("hall"), 5);
}

TEST_F(SavingTest, ASaveInFlightIsLeftAlone)
{
    ASSERT_TRUE(SaveFirst(0));
    // Streaming is switched off for the length of the save and must come back on afterwards, which
    // can be seen only if it was on before.
    WorldStreaming::Get().Enable();
    Coins() = 40;
    unit.Call("savegame", 1);
    EXPECT_EQ(Saves().GetState(), State::Saving);
    // The captured game is held during the transfer, but it is not ready for another request.
    EXPECT_TRUE(Saves().HasData() && !Saves().IsReady());
    EXPECT_FALSE(WorldStreaming::Get().IsEnabled());

    // The save has already captured its values, so neither this coin nor the percentage below
    // reaches slot 1, which still gives 40 and 0.
    Coins() = 41;
    Saves().SetPercentComplete(80);
    // Loading is refused during the transfer and leaves the scripts alone, as the unchanged 41
    // shows.
    EXPECT_FALSE(Load(0));
    EXPECT_EQ(Coins(), 41);
    EXPECT_FALSE(unit.Call<bool>("deletegame", 0));
    // This request is dropped and not queued: the wait sees the first save through, and slot 2 is
    // never made.
    SaveInBackground(2);

    EXPECT_TRUE(WorldStreaming::Get().IsEnabled());
    EXPECT_FALSE(unit.Call<bool>("hasgameinstance", 2));
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(Saves().GetPercentComplete(), 0);
}

TEST_F(SavingTest, ASaveInFlightEndsBeforeTheGameIsReplacedOrShutDown)
{
    ASSERT_TRUE(SaveFirst(0));
    // Each of these has to finish the save in flight before its own work, or slot 0 would lack the
    // coins of that round.
    const std::function<void()> interruptions[] = {
        [&] { unit.Call("resettonewgame"); },
        [&] { EXPECT_TRUE(SaveFirst(5)); },
        [&] { EXPECT_FALSE(unit.Call<bool>("savegamecopy", 6)); },
        [] { DestroySaveManager(), CreateSaveManager(); },
    };
    int coins = 100;
    for (const auto& interrupt : interruptions) {
        // Each round has its own number, 101 to 104, so an older save cannot pass for the new one.
        Coins() = ++coins;
        unit.Call("savegame", 0);
        interrupt();
        EXPECT_TRUE(WorldStreaming::Get().IsEnabled()) << coins;
        // Clearing the value makes sure that the load restores it.
        Coins() = 0;
        EXPECT_TRUE(Load(0)) << coins;
        EXPECT_EQ(Coins(), coins);
    }
    EXPECT_FALSE(unit.Call<bool>("hasgameinstance", 6));
}

TEST_F(SavingTest, OnlyASaveInTheBackgroundWaitsForStreaming)
{
    KeepStreamingBusy();
    // A first save and a copy finish within the call, where no frame could complete the streaming
    // request, so they must not wait for it.
    EXPECT_TRUE(SaveFirst(0));
    EXPECT_TRUE(unit.Call<bool>("savegamecopy", 1));

    unit.Call("savegame", 0);
    // Updating the save manager alone does not advance streaming, so the save stays pending
    // however often that is done.
    for (int step = 0; step < 100; ++step) {
        Saves().Update();
    }
    EXPECT_EQ(Saves().GetState(), State::Saving);
    RunFrames(100);
    EXPECT_EQ(Saves().GetState(), State::Idle);
    // The save waited for the request and did not cancel it.
    EXPECT_TRUE(FindLoadedRegion("sewer"));
}

TEST_F(SavingTest, ACopyTakesTheHeldGameOrFails)
{
    Coins() = 40;
    EXPECT_TRUE(unit.Call<bool>("savegamecopy", 1));
    // The copy writes the game as it is held and captures nothing, so the 40 coins are not in it.
    EXPECT_EQ(ReadSlot(1), newGame.GetBytes());
    EXPECT_FALSE(unit.Call<bool>("savegamecopy", -1));

    // A new game is read from this file, so without it the reset leaves no game to copy or to
    // save. Loading an existing slot does not need it.
    remove(world.GetDiscFolder() / "newgame.dat");
    unit.Call("resettonewgame");
    EXPECT_EQ(Saves().GetState(), State::NoGame);
    EXPECT_FALSE(unit.Call<bool>("savegamecopy", 2) || SaveFirst(2));
    EXPECT_FALSE(Load(2));
    EXPECT_EQ(Saves().GetState(), State::NoGame);
    EXPECT_TRUE(Load(1));
}

TEST_F(SavingTest, AFailedWriteKeepsTheOldSlotAndDoesNotSpoilTheNextSave)
{
    ASSERT_TRUE(SaveFirst(0));
    const Bytes old = ReadSlot(0);
    // The level's 5000 bytes cannot fit into the 4 kilobytes that the card is given below.
    world.AddDiscFile("newgame.dat", newGame.Level("vast", 5000).GetBytes());
    unit.Call("resettonewgame");
    world.Faults().cardKilobytes = 4;
    SaveInBackground(0);
    // The fault is lifted before anything else is checked, so that the old slot can be read and
    // the next save can succeed.
    world.Faults() = {};
    EXPECT_EQ(Saves().GetError(), Error::Corrupt);
    EXPECT_TRUE(IsCorrupt());
    EXPECT_EQ(ReadSlot(0), old);

    Coins() = 41;
    SaveInBackground(0);
    EXPECT_FALSE(IsCorrupt());
    Coins() = 0;
    EXPECT_TRUE(Load(0));
    EXPECT_EQ(Coins(), 41);
}

TEST_F(SavingTest, TellsAMissingCardFromAMissingDirectoryOrFile)
{
    // The card is in, but the directory does not exist yet, which is an open failure and not a
    // missing card.
    EXPECT_FALSE(Load(0));
    EXPECT_EQ(Saves().GetError(), Error::OpenFailed);
    ASSERT_TRUE(SaveFirst(0));

    // The interface hears of the failed save, and then of the card.
    const ScriptObject& news = LoadInterface();
    // A directory in the file's place makes opening the slot fail while the card stays present.
    create_directory(GetSlotPath(1));
    SaveInBackground(1);
    EXPECT_EQ(Saves().GetError(), Error::OpenFailed);
    // One failed save gives one report, marked as a save and not as a load.
    EXPECT_EQ(Member<int>(*GetUIManager(), "errors"), 1);
    EXPECT_TRUE(Member<bool>(*GetUIManager(), "saving"));
    EXPECT_EQ(Member<Symbol>(news, "topic"), "memunit"_sym);
    EXPECT_TRUE(WorldStreaming::Get().IsEnabled());
    EXPECT_TRUE(unit.Call<bool>("hasgameinstance", 0));

    world.PullCard();
    // The frames give the card polling time to notice the change.
    RunFrames(30);
    EXPECT_FALSE(unit.Call<bool>("ispresent"));
    EXPECT_EQ(unit.Call<int>("freespace"), 0);
    EXPECT_FALSE(Load(0) || SaveFirst(0));
    EXPECT_EQ(Saves().GetError(), Error::NoCard);

    world.InsertCard();
    RunFrames(30);
    EXPECT_TRUE(unit.Call<bool>("ispresent") && unit.Call<bool>("isvalid"));
    EXPECT_GT(unit.Call<int>("freespace"), 0);
    // Pulling the card does not harm its files, so the old slot loads again.
    EXPECT_TRUE(Load(0));

    // Formatting removes the directory's contents, and a first save has to work on the empty card.
    unit.Call("format");
    EXPECT_FALSE(unit.Call<bool>("hasgameinstance", 0));
    EXPECT_TRUE(unit.Call<bool>("isformatted") && SaveFirst(0));
}

TEST_F(SavingTest, AnUnusableSlotChangesNoScriptAndLeavesNoGame)
{
    ASSERT_TRUE(SaveFirst(0));
    // Four ways to be unusable: an empty file, 40 bytes of no structure, one wrong check word, and
    // a sound file whose globals belong to other scripts.
    Bytes lastByteWrong = newGame.GetBytes();
    lastByteWrong.back() ^= 1;
    SaveWriter ofOtherScripts = newGame;
    ofOtherScripts.globalData[0] ^= 1;

    for (const Bytes& bytes :
         {Bytes(), Bytes(40, 0xff), lastByteWrong, ofOtherScripts.GetBytes()}) {
        WriteSlot(1, bytes);
        Coins() = 40;
        EXPECT_FALSE(Load(1));
        EXPECT_TRUE(IsCorrupt());
        EXPECT_EQ(Coins(), 40);
        // No game is held after a failed load, but the default stays at slot 0, the last one that
        // worked.
        EXPECT_EQ(Saves().GetData("hall"_sym), nullptr);
        EXPECT_EQ(unit.Call<int>("getdefaultgameinstance"), 0);

        // Each round ends with a good load, so that the next one does not start in the failed
        // state.
        EXPECT_TRUE(Load(0));
        EXPECT_FALSE(IsCorrupt());
    }
}

TEST_F(SavingTest, TheFrontEndSeesTheSlotsOfWhateverCardIsIn)
{
    newGame.icon = 4;
    newGame.percentComplete = 12.5f;
    WriteSlot(1, newGame.GetBytes());
    // This file has a date but not the contents of a save.
    WriteSlot(2, Bytes(35));
    WriteSlot(3, newGame.GetBytes());
    world.InsertCard();
    RunFrames(30);

    // Three slots are looked at, 0 to 2, so slot 3 counts as absent although its file is good.
    unit.Call("setfrontendcallbacks", 3);
    EXPECT_EQ(unit.Call<int>("getgameinstanceicon", 1), 4);
    EXPECT_EQ(unit.Call<float>("getgameinstancepercentdone", 1), 12.5f);
    EXPECT_NE(Saves().GetSlots()[2].time.year, 0);
    for (const int absent : {-1, 0, 2, 3}) {
        EXPECT_EQ(unit.Call<int>("getgameinstanceicon", absent), 0);
        EXPECT_FALSE(unit.Call<Symbol>("getgameinstancetime", absent));
    }

    world.PullCard();
    RunFrames(30);
    EXPECT_EQ(unit.Call<int>("getmostrecentgameslot"), -1);
    // The slot is written while the card is out, so it can be known below only if the new card is
    // scanned again on its own.
    WriteSlot(0, newGame.GetBytes());
    world.InsertCard();
    RunFrames(30);
    EXPECT_EQ(unit.Call<int>("getgameinstanceicon", 0), 4);

    // In play the slots are no longer kept track of, and the answer is -1 although the card is in.
    unit.Call("setingamecallbacks");
    EXPECT_EQ(unit.Call<int>("getmostrecentgameslot"), -1);
}

TEST_F(SavingTest, TheCardQuestionsFollowTheCardWithoutFramesAndTheSlotQuestionsWhatIsKnown)
{
    newGame.icon = 4;
    WriteSlot(1, newGame.GetBytes());
    world.InsertCard();
    RunFrames(30);
    unit.Call("setfrontendcallbacks", 3);
    ASSERT_EQ(unit.Call<int>("getgameinstanceicon", 1), 4);

    // The card's questions poll it once each, so that asking often enough notices a change; the
    // slots' answer from what the manager knows, however often they are asked.
    constexpr int kPatience = 1000;
    // Gives false when the answer has not changed within the limit.
    const auto askUntil = [&](const char* native, bool wanted) {
        int asked = 0;
        while (unit.Call<bool>(native) != wanted && asked < kPatience) {
            ++asked;
        }
        return asked < kPatience;
    };
    world.PullCard();
    // None of these questions polls the card, so the old answers hold after any number of them.
    for (int asked = 0; asked < kPatience; ++asked) {
        ASSERT_EQ(unit.Call<int>("getgameinstanceicon", 1), 4) << asked;
        ASSERT_EQ(unit.Call<int>("getmostrecentgameslot"), 1) << asked;
    }
    EXPECT_TRUE(askUntil("ispresent", false));
    // Once a card question has noticed the removal, the slots are forgotten too.
    EXPECT_EQ(unit.Call<int>("getgameinstanceicon", 1), 0);
    EXPECT_EQ(unit.Call<int>("getmostrecentgameslot"), -1);
    world.InsertCard();
    EXPECT_TRUE(askUntil("ispresent", true));
    EXPECT_TRUE(askUntil("isformatted", true));
    EXPECT_EQ(unit.Call<int>("getmostrecentgameslot"), 1);
}

TEST_F(SavingTest, TheMostRecentSlotIsTheLatestInTime)
{
    ASSERT_TRUE(SaveFirst(0) && SaveFirst(1) && SaveFirst(2));
    // The pending writes must reach the files first, or they would replace the dates set below.
    world.PollCards();
    const auto scan = [&] {
        unit.Call("setfrontendcallbacks", 3);
        return unit.Call<int>("getmostrecentgameslot");
    };
    // Slot 0 is later in month, day and hour but earlier in year, and slot 2 is later in the hour
    // but a day earlier, so the larger units must decide first.
    SetSlotTime(0, 2003, 11, 20, 22, 50);
    SetSlotTime(1, 2004, 2, 10, 13, 5);
    SetSlotTime(2, 2004, 2, 9, 14, 30);
    EXPECT_EQ(scan(), 1);
    EXPECT_EQ(unit.Call<Symbol>("getgameinstancetime", 1), "13:05"_sym);

    // With equal times the higher slot wins, 2 over 1.
    SetSlotTime(2, 2004, 2, 10, 13, 5);
    EXPECT_EQ(scan(), 2);
}

TEST_F(SavingTest, NeedsOneKilobyteMoreThanTheWholeOnes)
{
    // The size is divided by 1024, rounded down, and one is added: 2044 gives 1 + 1 = 2, and
    // exactly 2048 gives 2 + 1 = 3.
    for (const auto& [size, kilobytes] : {std::pair(2044u, 2), {2048u, 3}}) {
        SaveWriter sized = newGame;
        // The level's data grows by the missing bytes, counted on top of the four it starts with,
        // so that the whole file comes out at the wanted size.
        sized.levels[0].data.resize(4 + size - newGame.GetBytes().size());
        world.AddDiscFile("newgame.dat", sized.GetBytes());
        unit.Call("resettonewgame");
        EXPECT_EQ(unit.Call<int>("gamespaceneeded"), kilobytes);
    }
}

}  // namespace
}  // namespace game
