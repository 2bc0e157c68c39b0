#include "tests/support/game/SampleVisit.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace support {
namespace {

// The pads follow the sample's tour until the hero is in the grotto (frame 203) or, round the south
// of its pillar, at the court's door (221), and go their own ways from there. The disc runs at ten
// frames a second.
constexpr const char* kToTheGrotto = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-1
)";

// The rock shelf stands against the grotto's west wall, its top 120 high and its east face at
// x = 800; the turret and the winch stand in the court's east.
constexpr float kShelfFace = 800;
constexpr float kShelfTop = 120;
constexpr Vec4 kTurret = {1880, 2300, 0, 1};
constexpr Vec4 kWinch = {1980, 2460, 0, 1};
constexpr float kReloadSeconds = 0.5f;
constexpr float kFrameSeconds = 0.1f;

/// North to the shelf's height, west at it with a jump, and jump again from the hang.
const std::string kToTheShelf = std::string(kToTheGrotto) + R"(204 ly=-1
212 lx=-1
215 lx=-1 cross
221 lx=-1
226
230 cross
232
)";

/// Up onto the shelf as above, back from its edge, and off it eastwards with a jump, whipping the
/// rabbit up at the rail that runs from above the shelf down to the north-east.
constexpr Vec4 kRailHigh = {700, 1930, 300, 1};
constexpr Vec4 kRailLow = {1260, 2140, 220, 1};
const std::string kToTheRail = kToTheShelf + R"(245 lx=-1
248
250 lx=1
253 lx=1 cross
254 lx=1 cross square
257 lx=1
260
)";

/// Up onto the shelf as above, then south off its edge with a jump, whipping the rabbit up at the
/// hook that hangs beyond it.
constexpr Vec4 kHook = {780, 1740, 280, 1};
constexpr float kShelfSouth = 1890;
const std::string kToTheHook = kToTheShelf + R"(245 ly=1
247 ly=1 cross
248 ly=1 cross square
249 ly=1 cross
253 ly=1
255
)";
/// The same with the whip pressed a frame later, two after the jump: the throw still sets out
/// before the hero has passed beneath the hook.
const std::string kToTheHookLater = kToTheShelf + R"(245 ly=1
247 ly=1 cross
248 ly=1 cross
249 ly=1 cross square
250 ly=1 cross
253 ly=1
255
)";

/// Through the court's door and east to the turret's seat; smash held from frame 244 to 267, then
/// a jump off.
constexpr int kSmashFrom = 244;
constexpr int kSmashUntil = 268;
const std::string kToTheTurret = std::string(kToTheGrotto) + R"(204 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 ly=-1
226 lx=1
242
244 circle
268
270 cross
272
)";

/// Through the court's door and east to the winch, then either pulling away from it (west) or
/// letting go.
const std::string kToTheWinch = std::string(kToTheGrotto) + R"(204 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 ly=-1
230 lx=1
248
)";
const std::string kHoldingOut = kToTheWinch + "249 lx=-1\n";

struct Entered {
    std::string behavior;
    Vec4 position;
};

/// The behaviours that the log says the hero entered, in order, and where.
std::vector<Entered> ReadBehaviors(const std::string& log)
{
    std::vector<Entered> entered;
    const std::string prefix = "player: ";
    for (size_t at = log.find(prefix); at != log.npos; at = log.find(prefix, at + 1)) {
        const size_t name = at + prefix.size();
        const size_t where = log.find(" at (", name);
        const size_t end = log.find('\n', name);
        if (where == log.npos || where > end) {
            continue;
        }
        Entered step{log.substr(name, where - name), {}};
        if (std::sscanf(log.c_str() + where, " at (%f, %f, %f)", &step.position.x, &step.position.y,
                        &step.position.z) == 3) {
            entered.push_back(step);
        }
    }
    return entered;
}

/// The first entry of that behaviour at or after `from`; the end when there is none.
size_t FindBehavior(const std::vector<Entered>& entered, const std::string& behavior,
                    size_t from = 0)
{
    for (size_t i = from; i < entered.size(); ++i) {
        if (entered[i].behavior == behavior) {
            return i;
        }
    }
    return entered.size();
}

int CountSounds(const std::string& log, const std::string& sound)
{
    return CountOccurrences(log, "#begin SoundInst: " + sound + "\n");
}

float HorizontalDistance(const Vec4& a, const Vec4& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The hero, having whipped the rabbit at the hook from the shelf's jump, hangs from it, is flung
/// and lands on the floor beyond the shelf.
void ExpectTheHookSwingsTheHero(const Visit& visit)
{
    const std::vector<Entered> entered = ReadBehaviors(visit.result.output);
    const size_t jumped = FindBehavior(entered, "Single Jump", FindBehavior(entered, "EdgePullup"));
    const size_t swinging = FindBehavior(entered, "Grapple", jumped);
    ASSERT_LT(swinging, entered.size()) << visit.result.output;
    // It leaves from the shelf's top, and hangs from the hook by the rabbit and the chain.
    EXPECT_NEAR(entered[jumped].position.z, 120, 2);
    EXPECT_GT(entered[jumped].position.y, kShelfSouth);
    const Vec4& hanging = entered[swinging].position;
    EXPECT_LT(hanging.z, kHook.z - 100);
    EXPECT_LT(std::hypot(hanging.x - kHook.x, hanging.y - kHook.y), 150);

    // The hook lets go, the hero is flung, and it comes down on the floor beyond the shelf.
    const size_t flung = FindBehavior(entered, "NoSpeedLimitJump", swinging);
    ASSERT_LT(flung, entered.size());
    const size_t landed = FindBehavior(entered, "Land", flung);
    ASSERT_LT(landed, entered.size());
    EXPECT_NEAR(entered[landed].position.z, 0, 2);
    EXPECT_LT(entered[landed].position.y, kShelfSouth - 100);
}

class SampleFeatsTest : public SampleVisit {};

TEST_F(SampleFeatsTest, TheHeroGrabsTheShelfAndPullsUpOntoIt)
{
    const Visit visit = Run(260, "card", kToTheShelf);
    const std::vector<Entered> entered = ReadBehaviors(visit.result.output);
    const size_t grab = FindBehavior(entered, "EdgeGrab");
    ASSERT_LT(grab, entered.size()) << visit.result.output;
    // It reaches the ledge from the east while falling, its reach of 50 above its feet and its
    // clearance of 30 more spanning the top.
    const Vec4& reached = entered[grab].position;
    EXPECT_GT(reached.x, kShelfFace);
    EXPECT_LT(reached.x, kShelfFace + 30);
    EXPECT_GT(reached.z, kShelfTop - 80);
    EXPECT_LT(reached.z, kShelfTop - 50);

    const size_t pullup = FindBehavior(entered, "EdgePullup", grab);
    ASSERT_LT(pullup, entered.size());
    // From the hang, 60 below the top.
    EXPECT_NEAR(entered[pullup].position.z, kShelfTop - 60, 0.5f);
    const size_t landed = FindBehavior(entered, "Land", pullup);
    ASSERT_LT(landed, entered.size());
    EXPECT_LT(entered[landed].position.x, kShelfFace) << "on the shelf";
    EXPECT_NEAR(entered[landed].position.z, kShelfTop, 2);
}

TEST_F(SampleFeatsTest, TheRailCarriesTheHeroDownItAndThrowsItOffTheEnd)
{
    const Visit visit = Run(330, "card", kToTheRail);
    const std::vector<Entered> entered = ReadBehaviors(visit.result.output);
    const size_t jumped = FindBehavior(entered, "Single Jump", FindBehavior(entered, "EdgePullup"));
    const size_t riding = FindBehavior(entered, "Zipline", jumped);
    ASSERT_LT(riding, entered.size()) << visit.result.output;
    const size_t thrown = FindBehavior(entered, "NoSpeedLimitJump", riding);
    ASSERT_LT(thrown, entered.size());
    const size_t landed = FindBehavior(entered, "Land", thrown);
    ASSERT_LT(landed, entered.size());

    // How far along the rail, from its high end, each place lies.
    const Vec4 way = kRailLow - kRailHigh;
    const float length = Length(way);
    const auto along = [&](const Vec4& place) { return Dot(place - kRailHigh, way) / length; };
    const float caught = along(entered[riding].position);
    EXPECT_GT(caught, 0);
    // It rides to the rail's end, some 20 of the rabbit's hanging and the chain's length short of
    // it, and flies on beyond.
    EXPECT_GT(along(entered[thrown].position), caught + 200);
    EXPECT_GT(along(entered[landed].position), along(entered[thrown].position));
    EXPECT_GT(along(entered[landed].position), length - 50);
    EXPECT_NEAR(entered[landed].position.z, 0, 2) << "on the grotto's floor";
}

TEST_F(SampleFeatsTest, TheHookSwingsTheHeroOffTheShelfAndLetsItGo)
{
    const struct {
        const char* card;
        const std::string& pad;
    } runs[] = {{"card", kToTheHook}, {"later", kToTheHookLater}};
    for (const auto& [card, pad] : runs) {
        SCOPED_TRACE(card);
        ExpectTheHookSwingsTheHero(Run(300, card, pad));
    }
}

TEST_F(SampleFeatsTest, TheHeroMansTheTurretWhoseShotsBringTheTargetDown)
{
    const Visit visit = Run(285, "card", kToTheTurret);
    const std::string& log = visit.result.output;
    const std::vector<Entered> entered = ReadBehaviors(log);
    const size_t manned = FindBehavior(entered, "Turret");
    ASSERT_LT(manned, entered.size()) << log;
    EXPECT_LT(HorizontalDistance(entered[manned].position, kTurret), 70) << "within its reach";

    // Smash held fires at once, the turret having waited long, then once a reload.
    const float held = (kSmashUntil - kSmashFrom) * kFrameSeconds;
    EXPECT_EQ(CountSounds(log, "shot"), int(held / kReloadSeconds) + 1);
    // The first three strike the target, which then goes down and is struck no more.
    EXPECT_EQ(CountSounds(log, "struck"), 3);
    EXPECT_EQ(CountSounds(log, "toppled"), 1);
    EXPECT_LT(log.rfind("SoundInst: struck"), log.find("SoundInst: toppled"));

    // Jump takes the hero off, and it does not sit down again.
    const size_t off = FindBehavior(entered, "Single Jump", manned);
    ASSERT_LT(off, entered.size());
    EXPECT_EQ(FindBehavior(entered, "Turret", off), entered.size());
}

TEST_F(SampleFeatsTest, TheTugOfWarIsWonByHoldingOutAndLostByLettingGo)
{
    const struct {
        const std::string& pad;
        bool wins;
    } cases[] = {{kHoldingOut, true}, {kToTheWinch, false}};
    for (const auto& [pad, wins] : cases) {
        const std::string log = Run(350, "card", pad).result.output;
        const std::vector<Entered> entered = ReadBehaviors(log);
        const size_t tug = FindBehavior(entered, "Tug of War Machine");
        ASSERT_LT(tug, entered.size()) << log;
        EXPECT_LT(HorizontalDistance(entered[tug].position, kWinch), 70);
        EXPECT_EQ(CountSounds(log, "won"), wins ? 1 : 0) << wins;
        EXPECT_EQ(CountSounds(log, "lost"), wins ? 0 : 1) << wins;
        // Only the one who is pulled in falls.
        const size_t fell = FindBehavior(entered, "Tug of War Fail", tug);
        EXPECT_EQ(fell < entered.size(), !wins) << wins;
        EXPECT_LT(FindBehavior(entered, "Run", tug), entered.size()) << "and gets up";
    }
}

TEST_F(SampleFeatsTest, TheSameFeatsPlayTheSameWayTwice)
{
    for (const std::string& pad : {kToTheRail, kToTheHook, kToTheTurret, kHoldingOut}) {
        const Visit first = Run(285, "first", pad);
        const Visit second = Run(285, "second", pad);
        EXPECT_EQ(first.result.output, second.result.output);
        EXPECT_TRUE(first.picture == second.picture);
    }
}

}  // namespace
}  // namespace support
