#include "core/util/Crc32.h"
#include "platform/sound/SoundRegisters.h"
#include "render/RenderTypes.h"
#include "tests/support/game/SampleVisit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

namespace support {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// At ten frames a second the movie has 72 frames; the menu takes the pad some frames later, once
// its package has loaded, and has faded in by this one. The pad presses a little before it.
constexpr int kAtTheMenu = 90;
/// On the playthrough: in the court, before the fight; dead in the yard, as the picture has faded
/// out; back at the checkpoint; at the way out beyond the yard while its farewell shows; and back
/// at the menu, once the farewell has ended.
constexpr int kInTheCourt = 253;
constexpr int kDeadInTheYard = 740;
constexpr int kBackAtTheCheckpoint = 790;
constexpr int kAtTheWayOut = 996;
constexpr int kBackAtTheMenu = 1076;

/// Cross on "new game"; then up the hall, along the gallery, through the grotto and the court and
/// north through the yard's door to its checkpoint, where the game is saved. Up on the stick is
/// north.
constexpr const char* kToTheCheckpoint = R"(0
88 cross
90
158 ly=-1
193 lx=1
216 ly=-1
221 lx=1 ly=-0.5
230 lx=0.55 ly=-1
239 ly=-1
277
)";
/// Where the checkpoint puts the hero.
constexpr Vec4 kCheckpoint = {1408, 3566, 0};
/// The lives that a new game starts with, and the health that a brute's blow takes.
constexpr int kLives = 3;
constexpr float kBruteBlow = 12;

/// On from the checkpoint towards the brutes, which beat the hero that stands there until its
/// health has gone; it comes back at the checkpoint a life less. From there, a whip every four
/// frames, each with a touch of the stick to the north, through the brutes and the imps' pen to
/// the way out beyond it.
std::string Playthrough()
{
    std::string pad = std::string(kToTheCheckpoint) + "280 ly=-1\n288\n";
    for (int frame = kBackAtTheCheckpoint + 7; frame < kBackAtTheMenu; frame += 4) {
        pad += std::to_string(frame) + " square ly=-1\n" + std::to_string(frame + 1) + "\n";
    }
    return pad;
}

constexpr Rgba kGold = {255, 216, 76};
constexpr Rgba kDim = {115, 115, 128};
/// Where the menu's "continue" is written, in pixels.
constexpr int kMenuLeft = 180, kMenuRight = 340, kContinueTop = 258, kContinueBottom = 276;

/// The title's and the mark's gold.
int CountGold(const Image& picture)
{
    return picture.Count(kGold, 40);
}

/// Whether the steps are in the log in this order.
void ExpectInOrder(const std::string& log, std::initializer_list<const char*> steps)
{
    size_t place = 0;
    for (const char* step : steps) {
        place = log.find(step, place);
        ASSERT_NE(place, log.npos) << step << " in\n" << log;
        ++place;
    }
}

float ReadFloat(const std::string& bytes, size_t at)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

uint32_t ReadWord(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

/// The saved game's header and the block of the package "global", the first chunk.
constexpr size_t kPercentOffset = 8;
constexpr size_t kChunkTableOffset = 28;
struct GlobalBlock {
    static constexpr size_t kIntCount = 12, kEntries = 20;
    static constexpr size_t kEntrySize = 8, kValue = 4;
};

/// The hero's persistent ints in a saved game: its visits, then the checkpoint's region.
std::vector<int32_t> ReadHeroInts(const std::string& save)
{
    std::vector<int32_t> ints;
    if (save.size() < kChunkTableOffset + 8) {
        return ints;
    }
    const size_t offset = ReadWord(save, kChunkTableOffset);
    const uint32_t count = ReadWord(save, offset + GlobalBlock::kIntCount);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = offset + GlobalBlock::kEntries + i * GlobalBlock::kEntrySize;
        ints.push_back(static_cast<int32_t>(ReadWord(save, entry + GlobalBlock::kValue)));
    }
    return ints;
}

/// The real program on the sample disc as it ships: the movie, then the front end's menu.
class SamplePlaythroughTest : public SampleVisit {
protected:
    SamplePlaythroughTest() : SampleVisit(Start::AtTheFrontEnd) {}

    void ExpectTheWayOutsFarewellAndBell(const std::string& pad);

    void PutSave(const std::string& card, const std::string& save) const
    {
        const fs::path directory = folder / card / "card0/dorsksave";
        fs::create_directories(directory);
        WriteFile(directory / "game00.dat", save);
    }
};

TEST_F(SamplePlaythroughTest, TheMenuOffersANewGameAndOnlyThenAGameToContinue)
{
    // Without a saved game, "continue" is dim and the mark is on "new game"; down passes it by.
    const Image fresh = DecodePicture(Run(kAtTheMenu, "card", "0\n").picture);
    EXPECT_GT(CountGold(fresh), 2000) << "the title";
    EXPECT_GT(fresh.Count(kDim, 12), 100) << "continue";
    EXPECT_EQ(CountInk(fresh, kMenuLeft, kMenuRight, kContinueTop, kContinueBottom), 0);
    const auto markAt = [](const Image& picture, float y) {
        return GetColourDistance(picture.At(static_cast<int>(0.37f * kScreenWidth),
                                            static_cast<int>(y * kScreenHeight)),
                                 kGold) < 40;
    };
    constexpr float kNewGameY = 0.52f, kContinueY = 0.595f, kQuitY = 0.67f;
    EXPECT_TRUE(markAt(fresh, kNewGameY));
    const Image down = DecodePicture(Run(kAtTheMenu + 2, "card", "0\n86 down\n88\n").picture);
    EXPECT_TRUE(markAt(down, kQuitY));
    EXPECT_FALSE(markAt(down, kContinueY));

    // A new game is saved at once; from then on "continue" is lit, and chosen first.
    Run(kAtTheMenu + 10, "card", "0\n88 cross\n90\n");
    EXPECT_FALSE(ReadSave("card").empty());
    const Image saved = DecodePicture(Run(kAtTheMenu, "card", "0\n").picture);
    EXPECT_GT(CountInk(saved, kMenuLeft, kMenuRight, kContinueTop, kContinueBottom), 100);
    EXPECT_TRUE(markAt(saved, kContinueY));

    // "Quit" leaves for the launcher.
    EXPECT_EQ(Run(kAtTheMenu + 10, "card", "0\n86 down\n88\n90 cross\n92\n").result.status, 4);
}

TEST_F(SamplePlaythroughTest, TheFramesBetweenTheMovieAndTheMenuAreBlack)
{
    // The movie ends after its 72nd picture, or after the 12th when Start skips it at the 11th; the
    // front end then clears the screen for a few frames before the menu comes in.
    constexpr Rgba kBlack = {0, 0, 0};
    const struct {
        const char* pad;
        int firstFrame;
    } cases[] = {{"0\n", 73}, {"0\n11 start\n12\n", 13}};
    for (const auto& [pad, firstFrame] : cases) {
        for (int frame = firstFrame; frame < firstFrame + 3; ++frame) {
            const Image picture = DecodePicture(Run(frame, "card", pad).picture);
            EXPECT_EQ(picture.Count(kBlack), kScreenWidth * kScreenHeight) << frame;
        }
    }
}

TEST_F(SamplePlaythroughTest, TheMenuLeftAloneOrResetLeavesForTheLauncher)
{
    // The menu has the pad from a few frames before it has faded in; three seconds later, the
    // idle time-out ends the game, and the reset buttons do so at once.
    constexpr int kIdleSeconds = 3;
    constexpr int kFramesASecond = 10;
    const int timedOut = kAtTheMenu + kIdleSeconds * kFramesASecond;
    EXPECT_EQ(Run(timedOut, "card", "0\n", kIdleSeconds).result.status, 2);
    EXPECT_EQ(Run(timedOut, "card", "0\n", 0).result.status, 0);
    EXPECT_EQ(Run(kAtTheMenu + 2, "card", "0\n88 start select\n").result.status, 5);
}

TEST_F(SamplePlaythroughTest, QuitAndTheResetButtonsGiveTheStatusesOfThePlayMode)
{
    // A demo disc's attract mode has statuses of its own for both; the idle time-out's is the same
    // in every mode.
    constexpr int kIdleSeconds = 3;
    constexpr int kFramesASecond = 10;
    const std::string quit = "0\n86 down\n88\n90 cross\n92\n";
    const std::string reset = "0\n88 start select\n";
    const struct {
        int mode, quit, reset;
    } cases[] = {{0, 4, 5}, {1, 1, 0}, {2, 4, 5}};
    for (const auto& [mode, quitStatus, resetStatus] : cases) {
        playMode = mode;
        EXPECT_EQ(Run(kAtTheMenu + 10, "card" + std::to_string(mode), quit).result.status,
                  quitStatus)
            << mode;
        EXPECT_EQ(Run(kAtTheMenu + 2, "card", reset).result.status, resetStatus) << mode;
        EXPECT_EQ(Run(kAtTheMenu + kIdleSeconds * kFramesASecond, "card", "0\n", kIdleSeconds)
                      .result.status,
                  2)
            << mode;
    }
}

/// The save with the word at `at` replaced, and the check word of its global block mended.
std::string WithGlobalWord(std::string save, size_t at, uint32_t word)
{
    const size_t offset = ReadWord(save, kChunkTableOffset);
    const size_t checked = ReadWord(save, kChunkTableOffset + 4) - sizeof(uint32_t);
    std::memcpy(save.data() + at, &word, sizeof word);
    const uint32_t check = Crc32(save.data() + offset, checked);
    std::memcpy(save.data() + offset + checked, &check, sizeof check);
    return save;
}

TEST_F(SamplePlaythroughTest, ASavedGameThatCannotBeReadIsOfferedNoMore)
{
    Run(kAtTheMenu + 10, "card", "0\n88 cross\n90\n");
    const std::string save = ReadSave("card");
    ASSERT_FALSE(save.empty());
    std::string flipped = save;
    flipped[save.size() / 2] ^= 0x40;
    constexpr size_t kPackageIdOffset = 104;
    constexpr uint32_t kNoSuchPackage = 1000;
    const struct {
        const char* card;
        std::string save;
        const char* output;
        const char* errors;
    } cases[] = {
        {"flipped", flipped, "The saved game 'game00.dat' is damaged.", ""},
        {"alien", WithGlobalWord(save, kPackageIdOffset, kNoSuchPackage),
         "The saved game 'game00.dat' does not fit this game's scripts.", ""},
        {"huge", save + std::string(9 << 20, 'Z'), "",
         "vantorel: cannot load huge/card0/dorsksave/game00.dat: it is larger than a memory card "
         "holds\n"},
    };
    for (const auto& [card, damaged, output, errors] : cases) {
        PutSave(card, damaged);
        // As the menu comes up the card's game is tried; it cannot be read, and the menu says so
        // in red, dims "continue" and marks "new game". So it does on every start, and the file
        // stays the player's.
        expectedErrors = errors;
        for (int start = 0; start < 2; ++start) {
            const Visit refused = Run(kAtTheMenu, card, "0\n");
            EXPECT_THAT(refused.result.output, HasSubstr(output)) << card;
            EXPECT_THAT(refused.result.output, Not(HasSubstr("#begin region: abbey"))) << card;
            const Image menu = DecodePicture(refused.picture);
            constexpr Rgba kWarning = {255, 115, 89};
            EXPECT_GT(menu.Count(kWarning, 30), 500) << card;
            EXPECT_EQ(CountInk(menu, kMenuLeft, kMenuRight, kContinueTop, kContinueBottom), 0)
                << card;
            EXPECT_TRUE(ReadSave(card) == damaged) << card;
        }
    }

    // Cross begins a new game, which replaces the damaged one.
    expectedErrors = "";
    const Visit renewed = Run(kAtTheMenu + 10, "flipped", "0\n90 cross\n92\n");
    EXPECT_THAT(renewed.result.output, HasSubstr("#begin region: abbey"));
    EXPECT_EQ(ReadHeroInts(ReadSave("flipped")), (std::vector<int32_t>{1, -1}));
}

TEST_F(SamplePlaythroughTest, ASaveThatFailsIsToldOnTheHud)
{
    constexpr int kAtTheCheckpoint = 285;
    const Image saved = DecodePicture(Run(kAtTheCheckpoint, "card", kToTheCheckpoint).picture);
    EXPECT_EQ(CountInk(saved, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom), 0);

    // Nothing can be written in the save's folder: the new game's save, the visit's and the
    // checkpoint's each fail, and the last is told while the HUD is up.
    fs::create_directories(folder / "full/card0/dorsksave/.draft");
    const std::string line =
        "vantorel: cannot save full/card0/dorsksave/game00.dat: Is a directory\n";
    expectedErrors = line + line + line;
    const Visit unsaved = Run(kAtTheCheckpoint, "full", kToTheCheckpoint);
    EXPECT_EQ(CountOccurrences(unsaved.result.output,
                               "ERROR: The game could not be saved to 'game00.dat'"),
              3);
    const Image told = DecodePicture(unsaved.picture);
    EXPECT_GT(CountInk(told, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom), 200);
    EXPECT_TRUE(ReadSave("full").empty());
}

TEST_F(SamplePlaythroughTest, PlaysFromBootToTheWayOutAndBackToTheMenuAndRepeatsExactly)
{
    const std::string pad = Playthrough();
    Visit played = Run(kBackAtTheMenu, "card", pad);
    const std::string& log = played.result.output;
    // A long visit's sound takes a good share of the heap: only its check word is kept.
    const uint32_t playedSound = Crc32(played.sound.data(), played.sound.size());
    played.sound = std::string();
    EXPECT_EQ(played.result.status, 0);
    EXPECT_THAT(log, Not(testing::ContainsRegex("Damaged|ERROR|Warning|WARNING|failed")));
    // The movie, the menu and its music, which plays on into the level; the level's interface and
    // the hall; the cinematic's bells; the garden and the yard ahead of the hero; the hero's death
    // in the yard and its return at the checkpoint; foes that fall; the way out's bell; and the
    // menu again, with the music from its start.
    ExpectInOrder(log, {"decode MPEG2", "#begin bpackage: frontend", "#begin SoundInst: nocturne",
                        "#begin bpackage: hud", "#begin region: abbey", "#begin Creature: greeter",
                        "SoundInst: chime", "#begin region: garden", "#begin region: yard",
                        "player: Death at", "player: Respawn at", "killed at", "SoundInst: chime",
                        "#begin bpackage: frontend", "#begin SoundInst: nocturne"});
    EXPECT_EQ(CountOccurrences(log, "#begin SoundInst: nocturne"), 2);
    EXPECT_EQ(CountOccurrences(log, "player: Death at"), 1);

    // The blows take the health down to nothing and a life with it; the hero comes back at the
    // checkpoint with its health whole, and loses no more lives on the way out.
    const std::vector<HeroHealth> health = FindHealth(log);
    ASSERT_FALSE(health.empty()) << log;
    EXPECT_EQ(health.front().lives, kLives);
    const auto dead =
        std::ranges::find_if(health, [](const HeroHealth& change) { return change.value == 0; });
    ASSERT_NE(dead, health.end()) << log;
    ASSERT_NE(dead + 1, health.end()) << log;
    EXPECT_EQ(dead->lives, kLives - 1);
    EXPECT_GE(dead[1].value, dead[1].maximum - kBruteBlow) << "whole again, less a blow";
    EXPECT_TRUE(std::all_of(dead, health.end(),
                            [](const HeroHealth& change) { return change.lives == kLives - 1; }));
    const std::optional<Vec4> respawn = FindPlayerEvent(log, "Respawn");
    ASSERT_TRUE(respawn) << log;
    EXPECT_NEAR(respawn->x, kCheckpoint.x, 1);
    EXPECT_NEAR(respawn->y, kCheckpoint.y, 1);

    // The finished game is saved with the checkpoint that it reached, the yard's, the third region
    // of the save's list; and the menu offers to continue it.
    const std::string save = ReadSave("card");
    ASSERT_GE(save.size(), kPercentOffset + 4);
    EXPECT_EQ(ReadFloat(save, kPercentOffset), 100);
    EXPECT_EQ(ReadHeroInts(save), (std::vector<int32_t>{1, 2}));
    const Image menu = DecodePicture(played.picture);
    EXPECT_GT(CountGold(menu), 2000);
    EXPECT_GT(CountInk(menu, kMenuLeft, kMenuRight, kContinueTop, kContinueBottom), 100);

    // The picture fades out as the hero dies, and the yard comes back with the hero at the
    // checkpoint.
    const auto countDark = [](const Image& picture) {
        return std::ranges::count_if(picture.GetPixels(), [](Rgba pixel) {
            return pixel.red < 8 && pixel.green < 8 && pixel.blue < 8;
        });
    };
    const auto pixels = static_cast<double>(kScreenWidth * kScreenHeight);
    EXPECT_GT(countDark(DecodePicture(Run(kDeadInTheYard, "dead", pad).picture)), 0.8 * pixels);
    const Image yard = DecodePicture(Run(kBackAtTheCheckpoint, "back", pad).picture);
    EXPECT_LT(countDark(yard), 0.1 * pixels);

    ExpectTheWayOutsFarewellAndBell(pad);

    const Visit again = Run(kBackAtTheMenu, "another", pad);
    EXPECT_EQ(again.result.output, log);
    EXPECT_TRUE(again.picture == played.picture);
    EXPECT_EQ(Crc32(again.sound.data(), again.sound.size()), playedSound);
    EXPECT_TRUE(ReadSave("another") == save);
}

/// At the way out, its farewell shows over the yard, and its bell rings: the middle note of its
/// chord is heard loud, as it was not in the court, where the music plays.
void SamplePlaythroughTest::ExpectTheWayOutsFarewellAndBell(const std::string& pad)
{
    constexpr double kD6 = 1174.7;
    /// The bell rings within the last seconds of the visit to the way out; the sound before them
    /// is left undecoded, as all of it would not fit in the heap beside the rest.
    constexpr size_t kWaveHeader = 44;
    constexpr size_t kHeardBytes = 5 * host::kSoundRate * sizeof(host::StereoFrame);
    const Visit out = Run(kAtTheWayOut, "out", pad);
    const Visit before = Run(kInTheCourt, "before", pad);
    EXPECT_GT(CountInk(DecodePicture(out.picture), kMessageLeft, kMessageRight, kMessageTop,
                       kMessageBottom),
              500);
    EXPECT_GT(CountOccurrences(out.result.output, "#begin SoundInst: chime"),
              CountOccurrences(before.result.output, "#begin SoundInst: chime"));
    ASSERT_GT(out.sound.size(), kWaveHeader + kHeardBytes);
    const Recording heard = DecodeSound(out.sound.substr(0, kWaveHeader) +
                                        out.sound.substr(out.sound.size() - kHeardBytes));
    const Recording earlier = DecodeSound(before.sound);
    const float then = earlier.left.GetDuration();
    double bell = 0, quiet = 0;
    for (float start = then - 3; start + 1 <= then; start += 0.25f) {
        quiet = std::max(quiet, MeasureTone(earlier.left.Slice(start, start + 1), kD6));
    }
    for (float start = 0; start + 1 <= heard.left.GetDuration(); start += 0.25f) {
        bell = std::max(bell, MeasureTone(heard.left.Slice(start, start + 1), kD6));
    }
    EXPECT_GT(bell, 1000);
    EXPECT_GT(bell, 10 * quiet);
}

TEST_F(SamplePlaythroughTest, ANewGameAfterALostLifeHasAllItsLivesAndHealth)
{
    // A life lost in the yard; back at the checkpoint, quit from the pause menu, and begin a new
    // game, whose cinematic is skipped.
    const std::string pad = std::string(kToTheCheckpoint) +
                            "280 ly=-1\n288\n"
                            "800 start\n802\n805 down\n807\n808 down\n809\n811 cross\n813\n"
                            "840 up\n842\n845 cross\n847\n880 cross\n882\n";
    constexpr int kInTheNewGame = 930;
    const Visit visit = Run(kInTheNewGame, "card", pad);
    const std::vector<HeroHealth> health = FindHealth(visit.result.output);
    ASSERT_FALSE(health.empty()) << visit.result.output;
    EXPECT_EQ(health.back().lives, kLives - 1);
    ExpectInOrder(visit.result.output,
                  {"player: Respawn at", "#begin bpackage: frontend", "#begin Creature: greeter"});

    // The HUD shows the bar whole and the lives as the first game had them before the fight.
    const Image picture = DecodePicture(visit.picture);
    EXPECT_GT(MeasureHealthBar(picture), 0.97);
    EXPECT_EQ(ReadLives(picture),
              ReadLives(DecodePicture(Run(kInTheCourt, "first", kToTheCheckpoint).picture)));
}

TEST_F(SamplePlaythroughTest, TheLevelLeftFromThePauseMenuIsContinuedInTheSameRun)
{
    // A new game; quit from the pause menu to the front end, continue, and run up the hall.
    const std::string pad = "0\n88 cross\n90\n178 start\n180\n183 down\n185\n186 down\n187\n"
                            "189 cross\n191\n248 cross\n250\n308 ly=-1\n";
    const Visit visit = Run(348, "card", pad);
    const std::string& log = visit.result.output;
    EXPECT_EQ(visit.result.status, 0);
    EXPECT_THAT(log, Not(testing::ContainsRegex("Damaged|ERROR|Warning|WARNING|failed")));
    // The heroes' region goes with the level, and the hero is born again with it.
    ExpectInOrder(log,
                  {"#begin bpackage: frontend", "#begin Creature: hero",
                   "#begin bpackage: frontend", "#begin region: abbey", "#begin Creature: hero"});
    EXPECT_EQ(CountOccurrences(log, "#begin Creature: hero"), 2);
    EXPECT_EQ(ReadHeroInts(ReadSave("card")), (std::vector<int32_t>{2, -1})) << "two visits";
    // The new hero has the pad: the stick moves it, and the picture with it.
    const Visit still = Run(348, "still", pad.substr(0, pad.rfind("308 ")));
    EXPECT_FALSE(visit.picture == still.picture);
}

TEST_F(SamplePlaythroughTest, AGameContinuedFromTheCardResumesAtItsCheckpoint)
{
    // A new game, played to the yard's checkpoint, which saves it there: the yard is the third
    // region of the save's list.
    constexpr int kAtTheCheckpoint = 285;
    Run(kAtTheCheckpoint, "card", kToTheCheckpoint);
    const std::string save = ReadSave("card");
    EXPECT_EQ(ReadHeroInts(save), (std::vector<int32_t>{1, 2}));
    PutSave("renewed", save);

    // "Continue", chosen first, begins in the yard and the court behind its door, from which the
    // camera looks in; the hero ducks where it stands, at the checkpoint.
    constexpr int kResumed = kAtTheMenu + 30;
    const Visit resumed = Run(kResumed, "card", "0\n88 cross\n90\n110 l2\n111\n");
    const std::string& log = resumed.result.output;
    EXPECT_THAT(log, Not(testing::ContainsRegex("Damaged|ERROR|Warning|WARNING|failed")));
    ExpectInOrder(log, {"#begin bpackage: frontend", "#begin bpackage: hud", "#begin region: yard",
                        "#begin region: garden", "#begin Creature: hero", "player: Duck at"});
    const std::optional<Vec4> ducked = FindPlayerEvent(log, "Duck");
    ASSERT_TRUE(ducked) << log;
    EXPECT_NEAR(ducked->x, kCheckpoint.x, 1);
    EXPECT_NEAR(ducked->y, kCheckpoint.y, 1);
    // No cinematic: the hall is not loaded, and its bells do not ring.
    EXPECT_THAT(log, Not(HasSubstr("#begin region: abbey")));
    EXPECT_THAT(log, Not(HasSubstr("SoundInst: chime")));

    // The yard's paving and walls about the hero, and the message for one who comes back.
    const Image yard = DecodePicture(resumed.picture);
    const auto isBrick = [](Rgba pixel) {
        return pixel.red > pixel.blue + 40 && pixel.green > pixel.blue;
    };
    EXPECT_GT(std::ranges::count_if(yard.GetPixels(), isBrick), 20000);
    EXPECT_GT(CountInk(yard, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom), 500);

    // The same saved game through "new game" starts again in the hall, with the cinematic.
    const std::string renewed =
        Run(kAtTheMenu + 40, "renewed", "0\n86 up\n88\n90 cross\n92\n").result.output;
    ExpectInOrder(renewed, {"#begin region: abbey", "SoundInst: chime"});
}

}  // namespace
}  // namespace support
