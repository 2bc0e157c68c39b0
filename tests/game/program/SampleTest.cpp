#include "render/RenderTypes.h"
#include "tests/support/game/SampleVisit.h"

#include <gmock/gmock.h>

#include <map>

namespace support {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// The disc is set to ten frames a second, which makes a visit of few frames. The movie has 72 and
// the cinematic 55; then the hero has the pad, and runs some 37 units in each.
constexpr int kInCinematic = 76;
constexpr int kAtEntrance = 140;
constexpr int kInGallery = 185;
/// At the gallery's far end, where the garden is loaded ahead of the hero.
constexpr int kNearTheGrotto = 200;
constexpr int kInCourt = 262;
/// Dusk falls for a moment once the abbey has been left.
constexpr int kAtDusk = 244;
/// Well after the court's first shakes and rebuilds.
constexpr int kLater = 360;

/// Up the hall, along the gallery and through the grotto into the court; back into the grotto, and
/// into the court again. The stick steers the hero by the compass: up is north.
constexpr const char* kTour = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 ly=-1
232 ly=1
244 ly=-1
254
)";

/// The real program on the sample disc; a visit follows the tour unless told otherwise.
class SampleTest : public SampleVisit {
protected:
    Visit Run(int frames, const std::string& card, const std::string& pad = kTour,
              int idleSeconds = 0)
    {
        return SampleVisit::Run(frames, card, pad, idleSeconds);
    }
};

TEST_F(SampleTest, PlaysFromBootToShutdownAndRepeatsExactly)
{
    const Visit tour = Run(kInCourt, "card");
    const std::string& log = tour.result.output;
    EXPECT_EQ(tour.result.status, 0);
    EXPECT_THAT(log, Not(testing::ContainsRegex("Damaged|ERROR|Warning|WARNING|failed")));

    size_t place = 0;
    for (const char* step : {"decode MPEG2", "Creature: greeter", "SoundInst: nocturne",
                             "SoundInst: chime", "Creature: gardener", "SoundInst: cricket"}) {
        place = log.find(step, place);
        ASSERT_NE(place, log.npos) << step << " in\n" << log;
    }
    // The abbey was dumped behind the camera, or it would not have been loaded again.
    EXPECT_EQ(CountOccurrences(log, "#begin Creature: warden"), 2);
    EXPECT_EQ(CountOccurrences(log, "#begin Creature: gardener"), 1);

    // In the hall's east aisle: the pebble that the solver aims at the mark on the floor (330, 900)
    // comes down on it, and the ball of radius 16 bounces, rolls and rests on the floor.
    const std::optional<Vec4> landing = FindPhysicsEvent(log, "lobbedpebble");
    ASSERT_TRUE(landing) << log;
    EXPECT_LT(std::hypot(landing->x - 330, landing->y - 900), 5) << landing->y;
    EXPECT_NEAR(landing->z, 0, 0.5f);
    EXPECT_TRUE(FindPhysicsEvent(log, "bouncingball", "bounces"));
    const std::optional<Vec4> rest = FindPhysicsEvent(log, "bouncingball", "rests");
    ASSERT_TRUE(rest) << log;
    EXPECT_NEAR(rest->z, 16, 0.5f);
    EXPECT_GT(rest->y, 240) << "kicked up the aisle";

    const Image court = DecodePicture(tour.picture);
    const Rgba sky = court.At(kScreenWidth / 2, 8);
    const Rgba lawn = court.At(kScreenWidth / 16, kScreenHeight * 3 / 4);
    EXPECT_GT(sky.blue, sky.red + sky.green / 2) << sky;
    EXPECT_GT(lawn.green, std::max(lawn.red, lawn.blue)) << lawn;

    // The movie's first bell, the music's first note, and the cricket to the visitor's right.
    constexpr double kD4 = 293.7, kFSharp5 = 740, kCricketPitch = 4200;
    const Recording sound = DecodeSound(tour.sound);
    const float end = sound.left.GetDuration();
    EXPECT_GT(MeasureTone(sound.left.Slice(0, 1), kD4), 500);
    // The music starts once the hall has loaded, which takes longer as the disc grows: its first
    // note is the strongest in the seconds after the bell.
    double music = 0;
    for (float start = 1; start <= 5; start += 0.25f) {
        music = std::max(music, MeasureTone(sound.left.Slice(start, start + 1), kFSharp5));
    }
    EXPECT_GT(music, 100);
    const double cricket = MeasureTone(sound.right.Slice(end - 1, end - 0.5f), kCricketPitch);
    EXPECT_GT(cricket, 50);
    EXPECT_GT(cricket, 1.2 * MeasureTone(sound.left.Slice(end - 1, end - 0.5f), kCricketPitch));

    const Visit again = Run(kInCourt, "another");
    EXPECT_EQ(again.result.output, log);
    EXPECT_TRUE(again.picture == tour.picture);
    EXPECT_TRUE(again.sound == tour.sound);
    EXPECT_TRUE(ReadSave("another") == ReadSave("card"));
}

// The court's walkers find their ways by the garden's planning data, and hop where they get to.
TEST_F(SampleTest, WalkersGoRoundTheHedgeCatchUpWanderFleeAndSurroundTheKeeper)
{
    const std::string& log = Run(kInCourt + 60, "card").result.output;

    // The trekker set out south of the hedge (1580..1800, 2630..2650) for (1690, 2720) north of it,
    // and arrives within its reach of 24.
    const std::optional<Vec4> trekker = FindPhysicsEvent(log, "trekker", "lands");
    ASSERT_TRUE(trekker) << log;
    EXPECT_LT(std::hypot(trekker->x - 1690, trekker->y - 2720), 24);
    EXPECT_GT(trekker->y, 2650);

    // The follower catches the gardener on his round of radius 262 about the pond (1408, 2900).
    const std::optional<Vec4> follower = FindPhysicsEvent(log, "follower", "lands");
    ASSERT_TRUE(follower) << log;
    EXPECT_NEAR(std::hypot(follower->x - 1408, follower->y - 2900), 262, 24);

    // The wanderer, set out at (1560, 3260), has got somewhere else; the fleer, set out at
    // (1780, 3040) some 400 from the middle of the apprentice's round, is further from it.
    const std::optional<Vec4> wanderer = FindPhysicsEvent(log, "wanderer", "lands");
    ASSERT_TRUE(wanderer) << log;
    EXPECT_GT(std::hypot(wanderer->x - 1560, wanderer->y - 3260), 50);
    const std::optional<Vec4> fleer = FindPhysicsEvent(log, "fleer", "lands");
    ASSERT_TRUE(fleer) << log;
    EXPECT_GT(std::hypot(fleer->x - 1408, fleer->y - 2900), std::hypot(1780 - 1408, 3040 - 2900));

    // The three that set out bunched together east of the keeper at (1040, 2470) stop round it at
    // their distance of 110, spread out: no two nearer each other than the distance itself.
    std::vector<Vec4> besiegers;
    for (const char* name : {"besieger0", "besieger1", "besieger2"}) {
        const std::optional<Vec4> spot = FindPhysicsEvent(log, name, "lands");
        ASSERT_TRUE(spot) << name << " in\n" << log;
        EXPECT_NEAR(std::hypot(spot->x - 1040, spot->y - 2470), 110, 24) << name;
        besiegers.push_back(*spot);
    }
    for (size_t i = 0; i < besiegers.size(); ++i) {
        for (size_t j = i + 1; j < besiegers.size(); ++j) {
            EXPECT_GT(std::hypot(besiegers[i].x - besiegers[j].x, besiegers[i].y - besiegers[j].y),
                      110)
                << i << " and " << j;
        }
    }
}

TEST_F(SampleTest, BeginsAtTheRoseWindowAndLoadsTheGardenAheadOfTheCamera)
{
    constexpr Rgba kBlueGlass = {50, 100, 250};
    const Visit early = Run(kInCinematic, "card");
    EXPECT_GT(DecodePicture(early.picture).Count(kBlueGlass, 30), 1000);
    EXPECT_THAT(early.result.output, Not(HasSubstr("gardener")));

    const Visit later = Run(kNearTheGrotto, "card");
    EXPECT_EQ(DecodePicture(later.picture).Count(kBlueGlass, 30), 0);
    EXPECT_THAT(later.result.output, HasSubstr("Creature: gardener"));
}

TEST_F(SampleTest, TheCinematicHasBarsAndDuskFalls)
{
    // The bars come in over the cinematic's third second, black above and below the picture.
    const Image late = DecodePicture(Run(kInCinematic + 35, "card").picture);
    constexpr int kBar = static_cast<int>(0.12f * kScreenHeight);
    constexpr Rgba kBlack = {0, 0, 0};
    for (const int y : {0, kBar - 2, kScreenHeight - kBar + 2, kScreenHeight - 1}) {
        EXPECT_LE(GetColourDistance(late.At(kScreenWidth / 2, y), kBlack), 4) << y;
    }
    EXPECT_GT(GetColourDistance(late.At(kScreenWidth / 2, kBar + 4), kBlack), 20);

    // The evening sky over the court turns red for a while.
    const Rgba dusk = DecodePicture(Run(kAtDusk, "card").picture).At(kScreenWidth / 2, 40);
    EXPECT_GT(dusk.red, dusk.blue + 20) << dusk;
}

TEST_F(SampleTest, StartDuringTheCinematicSkipsItAsCrossDoes)
{
    // Pressed a few frames into the cinematic, each ends it: the hero has the pad and the HUD
    // welcomes the visitor while the cinematic would still play, and the picture goes on.
    constexpr int kPressed = kInCinematic + 4;
    constexpr int kSoonAfter = kPressed + 20;
    const struct {
        const char* button;
        bool skips;
    } cases[] = {{"", false}, {"cross", true}, {"start", true}};
    for (const auto& [button, skips] : cases) {
        const std::string pad = "0\n" + std::to_string(kPressed) + " " + button + "\n" +
                                std::to_string(kPressed + 1) + "\n";
        const Visit soon = Run(kSoonAfter, "card", pad);
        const Image picture = DecodePicture(soon.picture);
        const int welcome =
            CountInk(picture, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom);
        EXPECT_EQ(welcome > 500, skips) << button << ": " << welcome;
        EXPECT_FALSE(Run(kSoonAfter + 5, "card", pad).picture == soon.picture) << button;
    }
}

/// A run of rows with ink between two columns, and the ink's leftmost and rightmost columns.
struct InkLine {
    int top = 0, bottom = 0, left = kScreenWidth, right = -1;
};

std::vector<InkLine> FindInkLines(const Image& picture, int x0, int x1, int y0, int y1)
{
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = y0; y < y1; ++y) {
        InkLine row{y, y};
        for (int x = x0; x < x1; ++x) {
            if (IsInk(picture.At(x, y))) {
                row.left = std::min(row.left, x);
                row.right = std::max(row.right, x);
            }
        }
        if (row.right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) {
            lines.push_back(row);
        }
        InkLine& line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, row.left);
        line.right = std::max(line.right, row.right);
        inLine = true;
    }
    return lines;
}

Rgba At(const Image& picture, float x, float y)
{
    return picture.At(static_cast<int>(x * kScreenWidth), static_cast<int>(y * kScreenHeight));
}

/// The loudest sample of the last second.
int FindLastPeak(const std::string& sound)
{
    const Recording recording = DecodeSound(sound);
    const float end = recording.left.GetDuration();
    const Signal last = recording.left.Slice(end - 1, end);
    int peak = 0;
    for (const auto sample : last.GetSamples()) {
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak;
}

// The interface, as its screens place it: viewport units of the whole screen.
constexpr Rgba kChosen = {255, 216, 76};
constexpr float kMarkX = 0.34f, kResumeY = 0.345f, kOptionsY = 0.41f;

TEST_F(SampleTest, TheHudShowsTheBarTheCountTheMissionAndItsClockAndAWrappedWelcome)
{
    const Image roaming = DecodePicture(Run(kAtEntrance + 5, "card", "0\n").picture);
    // The bar of 0.3 at 0.04 is filled with the hero's whole health, in crimson.
    int filled = 0;
    for (int x = 21; x < 174; ++x) {
        const Rgba pixel = roaming.At(x, 28);
        filled += pixel.red > 80 && pixel.red > 3 * pixel.green;
    }
    EXPECT_NEAR(filled, 0.3f * kScreenWidth, 4);

    // The welcome wraps into lines, each centred on the screen.
    const std::vector<InkLine> welcome =
        FindInkLines(roaming, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom);
    ASSERT_GE(welcome.size(), 3u);
    for (const InkLine& line : welcome) {
        EXPECT_NEAR((line.left + line.right) / 2.0, kScreenWidth / 2, 8) << line.top;
        EXPECT_LE(line.bottom - line.top, 16) << "half the font's size";
    }
    // The mission's line starts at the left edge, its clock and the count end at the right one: the
    // ink lies within the margin of the glyphs' cells, 2.5 pixels at half size, and a stroke.
    const std::vector<InkLine> mission = FindInkLines(roaming, 0, 300, 380, 410);
    ASSERT_EQ(mission.size(), 1u);
    EXPECT_NEAR(mission[0].left, 0.04f * kScreenWidth, 5);
    for (const int top : {380, 10}) {
        const std::vector<InkLine> right = FindInkLines(roaming, 380, kScreenWidth, top, top + 30);
        ASSERT_EQ(right.size(), 1u) << top;
        EXPECT_NEAR(right[0].right, 0.96f * kScreenWidth, 5) << top;
    }

    // Four seconds after it opened, the welcome is gone: no line of text is left where it was,
    // only the glints of the hall's lamps.
    const Image later = DecodePicture(Run(kAtEntrance + 40, "card", "0\n").picture);
    for (const InkLine& glint :
         FindInkLines(later, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom)) {
        EXPECT_LT(glint.right - glint.left, 8) << glint.top;
    }
    EXPECT_EQ(FindInkLines(later, 0, 300, 380, 410).size(), 1u);
}

TEST_F(SampleTest, StartPausesUnderAMenuThatThePadMovesAndThatResumes)
{
    const std::string opened = "0\n141 start\n143\n146 down\n148\n";
    const Image paused = DecodePicture(Run(kAtEntrance + 12, "card", opened).picture);
    EXPECT_LE(GetColourDistance(At(paused, kMarkX, kOptionsY), kChosen), 6);
    EXPECT_GT(GetColourDistance(At(paused, kMarkX, kResumeY), kChosen), 40);
    // The three choices, and the emblem below them, gold.
    EXPECT_EQ(FindInkLines(paused, 160, 352, 140, 240).size(), 3u);
    const Rgba emblem = At(paused, 0.5f, 0.67f);
    EXPECT_GT(emblem.red, 200) << emblem;
    EXPECT_LT(emblem.blue, 100) << emblem;
    // Gold motes glow over the panel above the choices.
    int motes = 0;
    for (int y = 116; y < 140; ++y) {
        for (int x = 200; x < 312; ++x) {
            const Rgba pixel = paused.At(x, y);
            motes += pixel.red > 180 && pixel.red > pixel.blue + 60;
        }
    }
    EXPECT_GT(motes, 20);

    const std::string resumed = opened + "152 start\n154\n";
    const Image after = DecodePicture(Run(kAtEntrance + 16, "card", resumed).picture);
    EXPECT_GT(GetColourDistance(At(after, kMarkX, kOptionsY), kChosen), 40);
}

TEST_F(SampleTest, TheOptionsTurnTheVolumeDownAndTheMenuQuits)
{
    // Options, then four steps to the left: the knob at the slider's start, and then silence.
    constexpr Rgba kKnob = {76, 255, 102};
    const std::string options = "0\n141 start\n143\n146 down\n148\n150 cross\n152\n"
                                "153 left\n154\n155 left\n156\n157 left\n158\n159 left\n160\n";
    const Image turned = DecodePicture(Run(kAtEntrance + 22, "card", options).picture);
    EXPECT_LE(GetColourDistance(At(turned, 0.3f, 0.55f), kKnob), 6);
    EXPECT_GT(GetColourDistance(At(turned, 0.7f, 0.55f), kKnob), 40);
    // The options are drawn alone: the pause screen's emblem, below their panel, does not show
    // through its shade.
    // Gold, and not the hero's coat and head, which stand below the panel.
    const auto isGold = [](Rgba pixel) {
        return pixel.red > 90 && pixel.red > 3 * pixel.blue && pixel.green > 0.7f * pixel.red;
    };
    int gold = 0;
    for (int y = 0.655f * kScreenHeight; y < 0.705f * kScreenHeight; ++y) {
        for (int x = 0.465f * kScreenWidth; x < 0.535f * kScreenWidth; ++x) {
            gold += isGold(turned.At(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(gold, 0);

    const std::string back = options + "162 cross\n164\n166 up\n168\n170 cross\n172\n";
    const std::string untouched = "0\n141 start\n143\n170 start\n172\n";
    EXPECT_EQ(FindLastPeak(Run(kAtEntrance + 60, "card", back).sound), 0);
    EXPECT_GT(FindLastPeak(Run(kAtEntrance + 60, "card", untouched).sound), 100);

    // The third choice leaves the level for the front end.
    const std::string quit = "0\n141 start\n143\n146 down\n148\n149 down\n150\n152 cross\n154\n";
    const Visit left = Run(kAtEntrance + 40, "card", quit);
    EXPECT_EQ(left.result.status, 0);
    EXPECT_THAT(left.result.output, HasSubstr("#begin bpackage: frontend"));
    // It goes there straight: from the frame after the choice, the screen is black until the
    // front end's menu comes in.
    constexpr int kChosen = 152, kMenuIn = 162;
    constexpr Rgba kBlack = {0, 0, 0};
    for (int frame = kChosen + 1; frame < kMenuIn; frame += 2) {
        EXPECT_EQ(DecodePicture(Run(frame, "card", quit).picture).Count(kBlack),
                  kScreenWidth * kScreenHeight)
            << frame;
    }
    EXPECT_THAT(Run(kAtEntrance + 40, "card", untouched).result.output,
                Not(HasSubstr("#begin bpackage: frontend")));
}

TEST_F(SampleTest, SelectOpensTheLevelMapWhereTheHeroIsAndClosesItAgain)
{
    // The map camera's colours: the selected room's, and the hero's for its room when another is
    // selected; the map opens with the hero's room selected, at the map's middle. The hero stands
    // at the hall's entrance, once the welcome has gone.
    constexpr Rgba kSelected = {255, 255, 76};
    constexpr Rgba kHeroes = {255, 76, 76};
    // A few of the hall's pixels are near either colour.
    constexpr int kFew = 500;
    constexpr int kOpened = kAtEntrance + 45;
    const std::string open =
        "0\n" + std::to_string(kOpened) + " select\n" + std::to_string(kOpened + 1) + "\n";
    const Image map = DecodePicture(Run(kOpened + 5, "card", open).picture);
    EXPECT_GT(map.Count(kSelected, 12), 5000);
    EXPECT_LT(map.Count(kHeroes, 12), kFew);
    const Image before = DecodePicture(Run(kOpened + 5, "card", "0\n").picture);
    EXPECT_LT(before.Count(kSelected, 12), kFew);

    // The welcome gives way to the map: only the name of the map's room is written where its
    // lines stood.
    constexpr int kWelcomed = kAtEntrance + 10;
    const auto countInk = [](const Image& picture) {
        return CountInk(picture, kMessageLeft, kMessageRight, kMessageTop, kMessageBottom);
    };
    const std::string early =
        "0\n" + std::to_string(kWelcomed) + " select\n" + std::to_string(kWelcomed + 1) + "\n";
    const int welcome = countInk(DecodePicture(Run(kWelcomed + 5, "card", "0\n").picture));
    const int name = countInk(DecodePicture(Run(kWelcomed + 5, "card", early).picture));
    EXPECT_GT(name, 0);
    EXPECT_LT(name, welcome / 2);

    // The left stick pushed up moves the map's middle north, out of the hall towards the gallery,
    // which is then selected; the hall shows that the hero is there. The hero stays where it is.
    const std::string panned =
        open + std::to_string(kOpened + 3) + " ly=-1\n" + std::to_string(kOpened + 11) + "\n";
    const Visit looked = Run(kOpened + 25, "card", panned);
    const Image gallery = DecodePicture(looked.picture);
    EXPECT_GT(gallery.Count(kSelected, 12), 2000);
    EXPECT_GT(gallery.Count(kHeroes, 12), 5000);
    EXPECT_EQ(CountOccurrences(looked.result.output, "player: "),
              CountOccurrences(Run(kOpened + 25, "card", open).result.output, "player: "));

    // Select again closes it, and the stick runs the hero up the hall.
    const std::string closed =
        panned + std::to_string(kOpened + 26) + " select\n" + std::to_string(kOpened + 27) + "\n";
    const std::string ran = closed + std::to_string(kOpened + 30) + " ly=-1\n";
    const Visit still = Run(kOpened + 45, "card", closed);
    const Visit on = Run(kOpened + 45, "card", ran);
    const Image hall = DecodePicture(on.picture);
    EXPECT_LT(hall.Count(kSelected, 12), kFew);
    EXPECT_LT(hall.Count(kHeroes, 12), kFew);
    EXPECT_FALSE(on.picture == still.picture);
}

TEST_F(SampleTest, TheMapPicksTheRoomThatTheHeroHasSteppedIntoThroughItsDoor)
{
    // The hero stops just inside the yard's door, where it still reaches back into the court, and
    // opens the map. The yard, the northernmost room, is picked at the map's middle, so nothing of
    // the map shows beyond it; had the court been picked, the yard would lie beyond it in the
    // colour of a room that the hero has been in.
    constexpr Rgba kVisited = {76, 153, 255};
    constexpr int kBeyond = 130;  ///< Rows above the picked room's far edge.
    const std::string pad = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 ly=-1
257
262 select
263
)";
    const Image map = DecodePicture(Run(268, "card", pad).picture);
    int beyond = 0;
    for (int y = 0; y < kBeyond; ++y) {
        for (int x = 0; x < map.GetWidth(); ++x) {
            beyond += GetColourDistance(map.At(x, y), kVisited) <= 12 ? 1 : 0;
        }
    }
    EXPECT_EQ(beyond, 0);
    EXPECT_GT(map.Count(kVisited, 12), 2000);  // the court, behind the hero
}

TEST_F(SampleTest, TheNextStartShowsThatItRemembers)
{
    // The hero stands still at the entrance, and the welcome has gone from before the greeter.
    constexpr int kWelcomeGone = kAtEntrance + 42;
    const Image first = DecodePicture(Run(kWelcomeGone, "card", "0\n").picture);
    const std::string firstSave = ReadSave("card");
    const Image second = DecodePicture(Run(kWelcomeGone, "card", "0\n").picture);
    EXPECT_GT(MeasureCarpet(first), 0.04);

    // The greeter's text is more than twice as long.
    constexpr Rgba kInk = {255, 230, 140};
    EXPECT_GT(first.Count(kInk, 12), 20);
    EXPECT_GT(second.Count(kInk, 12), first.Count(kInk, 12) + 50);

    EXPECT_EQ(ReadSave("card").size(), ReadFile(disc / "vantorel/newgame.dat").size());
    EXPECT_FALSE(ReadSave("card") == firstSave);
    EXPECT_EQ(ReadFile(folder / "card/card0/dorsksave/icon.sys"),
              ReadFile(disc / "vantorel/save.icn"));
}

TEST_F(SampleTest, ABlowIsFeltInTheFrameAfterTheFistMeetsTheShield)
{
    // The sparrer's fist clanks as it meets the shield, and the quintain thuds as it hears of the
    // hit. The visits are cut short after ever fewer frames, to find the first thud.
    constexpr const char* kClank = "#begin SoundInst: clank";
    constexpr const char* kThud = "#begin SoundInst: thud";
    std::map<int, std::string> logs;
    const auto logOf = [&](int frames) -> const std::string& {
        const auto [place, isNew] = logs.try_emplace(frames);
        if (isNew) {
            place->second = Run(frames, "card").result.output;
        }
        return place->second;
    };
    const auto hasThud = [&](int frames) { return logOf(frames).find(kThud) != std::string::npos; };

    int without = kAtEntrance;
    int with = kInCourt;
    ASSERT_FALSE(hasThud(without));
    ASSERT_TRUE(hasThud(with));
    while (with - without > 1) {
        const int middle = (with + without) / 2;
        (hasThud(middle) ? with : without) = middle;
    }
    EXPECT_THAT(logOf(without), HasSubstr(kClank)) << "the frame before the thud has the clank";
    EXPECT_THAT(logOf(without - 1), Not(HasSubstr(kClank))) << "and it is the frame of contact";
    EXPECT_LT(logOf(with).find(kClank), logOf(with).find(kThud));
}

TEST_F(SampleTest, ABlowThrowsSparksFromTheShield)
{
    // Once in the court the camera turns to the corner where the sparrer lunges at the quintain,
    // and the hero runs towards it and steps aside.
    std::string tour = kTour;
    tour.replace(tour.rfind("254\n"), 4, "254 rx=1\n263 ly=-1\n276 lx=1\n280\n");
    constexpr int kFacingTheSparring = 281;
    constexpr int kLatest = 300;
    constexpr const char* kThud = "#begin SoundInst: thud";
    std::map<int, Visit> visits;
    const auto visit = [&](int frames) -> const Visit& {
        const auto [place, isNew] = visits.try_emplace(frames);
        if (isNew) {
            place->second = Run(frames, "card", tour);
        }
        return place->second;
    };
    const auto thuds = [&](int frames) {
        return CountOccurrences(visit(frames).result.output, kThud);
    };

    // The first frame that hears the next blow.
    int without = kFacingTheSparring;
    int with = kLatest - 2;
    ASSERT_GT(thuds(with), thuds(without)) << "a blow falls while the camera looks on";
    while (with - without > 1) {
        const int middle = (with + without) / 2;
        (thuds(middle) > thuds(kFacingTheSparring) ? with : without) = middle;
    }

    // The frame that hears it shows the sparks, glowing yellow and orange; those of the blow before
    // have died out long ago.
    const auto countSparks = [](const Image& picture) {
        return std::ranges::count_if(picture.GetPixels(), [](Rgba pixel) {
            return pixel.red > 150 && pixel.green > 80 && pixel.red > pixel.blue + 50;
        });
    };
    const auto before = countSparks(DecodePicture(visit(without).picture));
    EXPECT_GT(countSparks(DecodePicture(visit(with).picture)), before + 50) << before;
}

TEST_F(SampleTest, TheCourtsLevelObjectsActOnTime)
{
    // The slab is told to shake for 1.45 s; at a tenth of a second a frame its timer falls below 0
    // in the 15th frame after, when it falls apart. It stays gone for 2.05 s and the frame time
    // more, less the frame in which it fell: it comes back 21 frames later.
    constexpr int kShakeFrames = 15;
    constexpr int kGoneFrames = 21;
    std::map<int, std::string> logs;
    const auto logOf = [&](int frames) -> const std::string& {
        const auto [place, isNew] = logs.try_emplace(frames);
        if (isNew) {
            place->second = Run(frames, "card").result.output;
        }
        return place->second;
    };
    const auto has = [&](int frames, const char* sound) {
        return logOf(frames).find(std::string("#begin SoundInst: ") + sound) != std::string::npos;
    };

    int without = kAtEntrance;
    int with = kLater;
    ASSERT_FALSE(has(without, "rumble"));
    ASSERT_TRUE(has(with, "rumble"));
    while (with - without > 1) {
        const int middle = (with + without) / 2;
        (has(middle, "rumble") ? with : without) = middle;
    }
    const int shaken = with;
    EXPECT_FALSE(has(shaken + kShakeFrames - 1, "crumble"));
    EXPECT_TRUE(has(shaken + kShakeFrames, "crumble"));
    EXPECT_FALSE(has(shaken + kShakeFrames + kGoneFrames - 1, "rebuild"));
    EXPECT_TRUE(has(shaken + kShakeFrames + kGoneFrames, "rebuild"));

    // The patroller goes in and out of the sentry's volume, and the sentry hears each in turn.
    std::string heard;
    const std::string& log = logOf(kLater);
    for (size_t at = log.find("#begin SoundInst: trip"); at != log.npos;
         at = log.find("#begin SoundInst: trip", at + 1)) {
        heard += log.compare(at + 22, 2, "in") == 0 ? 'i' : 'o';
    }
    std::string alternating;
    for (size_t i = 0; i < heard.size(); ++i) {
        alternating += i % 2 == 0 ? 'i' : 'o';
    }
    EXPECT_GE(heard.size(), 4u);
    EXPECT_EQ(heard, alternating) << "in first, then out and in by turns";

    // The press finds its three cogs among the court's places, and shows each with a ratchet.
    EXPECT_EQ(CountOccurrences(log, "#begin SoundInst: ratchet"), 3);
}

TEST_F(SampleTest, LeavesForTheLauncherWhenResetOrLeftAlone)
{
    EXPECT_EQ(Run(kInGallery, "card", "0\n140 start select\n").result.status, 5);
    EXPECT_EQ(Run(kInGallery, "card", "0\n", 1).result.status, 2);

    // In the cinematic as well, before the hero has the pad: the reset buttons, or three seconds
    // without a press once the stick has been let go as the movie ended.
    constexpr int kCinematicEnds = 131;
    EXPECT_EQ(Run(kCinematicEnds, "card", "0\n80 start select\n").result.status, 5);
    EXPECT_EQ(Run(kCinematicEnds, "card", "0 lx=1\n74\n", 3).result.status, 2);
}

TEST_F(SampleTest, SkipButtonsEndTheMovieOnceTenPicturesAreShown)
{
    // A movie picture is 640 wide, the game's 512.
    constexpr int kInMovie = 40;
    constexpr int kMovieWidth = 640;
    const struct {
        const char* pad;
        bool skips;
    } cases[] = {
        {"0\n", false},
        {"0\n15 cross\n", true},
        {"0\n15 circle\n17\n", true},
        {"0\n15 square\n", true},
        {"0\n15 start\n", true},
        {"0\n15 triangle r1 select\n", false},
        // Before the tenth picture, and held from then on.
        {"0\n3 cross\n5\n", false},
        {"0\n3 cross\n", false},
        {"0\n3 cross\n20\n22 cross\n", true},
    };
    for (const auto& [pad, skips] : cases) {
        const Visit visit = Run(kInMovie, "card", pad);
        const Image picture = DecodePicture(visit.picture);
        EXPECT_EQ(picture.GetWidth(), skips ? kScreenWidth : kMovieWidth) << pad;
        EXPECT_EQ(visit.result.output.find("decode thread: aborted") != std::string::npos, skips)
            << pad;
        if (!skips) {
            // What the screen showed, not the black that the movie clears to as it ends.
            EXPECT_LT(picture.Count({0, 0, 0}, 8), picture.GetPixels().size() / 2) << pad;
        }
    }
}

TEST_F(SampleTest, AStickHeldWhenTheHeroIsHandedOverActsAtOnce)
{
    // The hero asks the controller where the stick is, rather than waiting for it to move.
    const std::string still = Run(kInGallery, "card", "0\n").picture;
    for (const char* pad : {"0\n20 ly=-1\n", "0\n100 ly=-1\n"}) {
        EXPECT_FALSE(Run(kInGallery, "card", pad).picture == still) << pad;
    }
}

TEST_F(SampleTest, AMissingFileOfTheSavesIsNamed)
{
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"vantorel/newgame.dat", "ERROR: The new game 'vantorel/newgame.dat' is missing"},
        {"vantorel/save.icn", "The save icon 'vantorel/save.icn' is missing"},
    };
    for (const auto& [file, line] : cases) {
        const std::string kept = ReadFile(disc / file);
        fs::remove(disc / file);
        const Visit visit = Run(kInCinematic, std::string("without ") + file, "0\n");
        EXPECT_EQ(visit.result.status, 0) << file;
        EXPECT_THAT(visit.result.output, HasSubstr(line)) << file;
        WriteFile(disc / file, kept);
    }
}

TEST_F(SampleTest, BytesAfterTheEndOfASavedGameAreDropped)
{
    Run(kAtEntrance, "clean");
    const std::string firstSave = ReadSave("clean");
    Run(kAtEntrance, "clean");
    for (const size_t extra : {1, 4096}) {
        const std::string card = "long" + std::to_string(extra);
        fs::create_directories(folder / card / "card0/dorsksave");
        fs::copy(folder / "clean/card0/dorsksave/icon.sys", folder / card / "card0/dorsksave");
        WriteFile(folder / card / "card0/dorsksave/game00.dat",
                  firstSave + std::string(extra, '\x5a'));
        const Visit visit = Run(kAtEntrance, card);
        EXPECT_THAT(visit.result.output,
                    HasSubstr("The saved game 'game00.dat' has " + std::to_string(extra) +
                              " bytes after its end, which are dropped."));
        EXPECT_THAT(visit.result.output, Not(HasSubstr("damaged")));
        EXPECT_TRUE(ReadSave(card) == ReadSave("clean")) << extra;
    }
}

}  // namespace
}  // namespace support
