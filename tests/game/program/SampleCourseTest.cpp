#include "tests/support/game/SampleVisit.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <sstream>

namespace support {
namespace {

// The hall's west aisle: a ramp from y 350 to 550 up to a ledge 60 high, which runs to 850; a beam
// on with a scurry spline along its top, at x -340, to 1100; beyond a gap, a chute from 28 high at
// 1130 down to the floor at 1250. The hero stands 1 above what it stands on.
constexpr float kRampFoot = 350;
constexpr float kLedgeStart = 550;
constexpr float kLedgeHeight = 60;
constexpr float kBeamX = -340;
constexpr float kBeamEnd = 1100;
constexpr float kChuteStart = 1130;
constexpr float kChuteEnd = 1250;
constexpr float kStandingHeight = 1;
/// Where the hero is handed the pad.
constexpr Vec4 kHandedOver = {48, 130};
/// The chain: 21 links of at most 6, and the rabbit 1 beyond the last.
constexpr float kChainReach = 21 * 6 + 1;

/// From the hall's entrance west to the aisle and north: a crouch before the ramp, up it and along
/// the ledge, a crouch at its end that becomes a scurry along the beam, off its end onto the chute,
/// down it, then south-east into the nave: a jump, a double jump, a glide, a fall and a landing.
constexpr const char* kCourse = R"(0
140 lx=-1
150 ly=-1
157 ly=-1 l2
162 ly=-1
174 ly=-1 l2
189 ly=-1
206 lx=1 ly=1
212 lx=1 ly=1 cross
213 lx=1 ly=1
215 lx=1 ly=1 cross
225 lx=1 ly=1
240
)";
constexpr int kCourseFrames = 255;

// The court: the belt runs east at 40 a second along y 2560, from x 1420 to 1540, 6 high; the lift,
// 68 across about (1462, 2640), goes up and down by 60 in a second each way; the wind blows up a
// column of radius 60 about (1580, 2610).
constexpr float kBeltY = 2560;
constexpr float kBeltHeight = 6;
constexpr float kBeltSpeed = 40;
constexpr Vec4 kLift = {1462, 2640};
constexpr float kLiftHalf = 34;
constexpr Vec4 kWind = {1580, 2610};
constexpr float kWindRadius = 60;
/// A jump takes off at 620 a second under 1080 of gravity while jump is held: it is back on the
/// ground 2 × 620 / 1080 = 1.15 seconds later.
constexpr float kJumpSeconds = 2 * 620.0f / 1080;

/// Up the hall, along the gallery, through the grotto into the court and onto the belt, where the
/// hero crouches twice, 1.8 seconds apart; then a jump onto the lift, three crouches half a second
/// apart as it rises; then into the wind, a jump held for 1.4 seconds and a second jump at 1.6.
constexpr const char* kRides = R"(0
140 ly=-1
175 lx=1
198 ly=-1
203 lx=1 ly=-0.5
212 lx=0.55 ly=-1
221 lx=0.3 ly=-1
223 ly=-1
232 ly=-0.6
234
235 l2
236
253 l2
254 lx=-0.78 ly=-0.63
259
261 cross
262
277 l2
278
282 l2
283
287 l2
288
289 lx=0.94 ly=0.33
294
296 cross
310
312 cross
314
)";
constexpr int kRidesFrames = 354;

/// One change of the hero's behaviour, as the log tells it, with the chain and the rabbit then.
struct Step {
    std::string behavior;
    Vec4 at;
    std::string chain;
    float lowestLink = 0;
    float highestLink = 0;
    std::string rabbit;
    Vec4 rabbitAt;
};

std::vector<Step> ReadSteps(const std::string& log)
{
    std::vector<Step> steps;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        char name[64] = {};
        Vec4 at;
        if (const size_t player = line.find("player: "); player != line.npos) {
            // The name runs up to " at (".
            constexpr std::string_view kAt = " at ";
            std::string behavior;
            if (std::sscanf(line.c_str() + player, "player: %63[^(](%f, %f, %f)", name, &at.x,
                            &at.y, &at.z) == 4 &&
                (behavior = name).ends_with(kAt)) {
                behavior.resize(behavior.size() - kAt.size());
                steps.push_back({.behavior = behavior, .at = at});
            }
            continue;
        }
        const size_t chain = line.find("chain: ");
        if (chain == line.npos || steps.empty()) {
            continue;
        }
        Step& step = steps.back();
        char state[64] = {};
        char rabbit[64] = {};
        if (std::sscanf(line.c_str() + chain,
                        "chain: %63[^,], its links from height %f to %f; rabbit: %63s at (%f, %f, "
                        "%f)",
                        state, &step.lowestLink, &step.highestLink, rabbit, &step.rabbitAt.x,
                        &step.rabbitAt.y, &step.rabbitAt.z) == 7) {
            step.chain = state;
            step.rabbit = rabbit;
        }
    }
    return steps;
}

/// The steps from the first of these behaviours on, one for each in turn; the others between them
/// are skipped. Fails unless all are found.
std::vector<Step> FindInTurn(const std::vector<Step>& steps,
                             const std::vector<std::string>& behaviors)
{
    std::vector<Step> found;
    auto from = steps.begin();
    for (const std::string& behavior : behaviors) {
        from = std::ranges::find(from, steps.end(), behavior, &Step::behavior);
        if (from == steps.end()) {
            ADD_FAILURE() << "no " << behavior << " after " << found.size() << " steps";
            return {};
        }
        found.push_back(*from++);
    }
    return found;
}

float Across(const Vec4& a, const Vec4& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

/// The steps from the first that is more than `distance` across from `place` on.
std::vector<Step> Leaving(const std::vector<Step>& steps, const Vec4& place, float distance)
{
    const auto away = std::ranges::find_if(
        steps, [&](const Step& step) { return Across(step.at, place) > distance; });
    return {away, steps.end()};
}

class SampleCourseTest : public SampleVisit {};

TEST_F(SampleCourseTest, TheHeroRunsDucksScurriesFallsSlidesJumpsGlidesAndLandsWithTheChainBehind)
{
    const Visit visit = Run(kCourseFrames, "card", kCourse);
    ASSERT_EQ(visit.result.status, 0);
    const std::vector<Step> steps = ReadSteps(visit.result.output);
    // Until it is handed the pad, the hero waits beside the carpet.
    const std::vector<Step> course =
        FindInTurn(Leaving(steps, kHandedOver, 50),
                   {"Duck", "Run", "Duck", "Scurry", "Run", "Fall", "Slide", "Run", "Single Jump",
                    "Double Jump", "Glide", "Fall", "Land", "Run"});
    ASSERT_EQ(course.size(), 14u) << visit.result.output;
    const Step& duck = course[0];
    const Step& ramp = course[1];
    const Step& crouch = course[2];
    const Step& scurry = course[3];
    const Step& beam = course[4];
    const Step& fall = course[5];
    const Step& slide = course[6];
    const Step& floor = course[7];
    const Step& jump = course[8];
    const Step& second = course[9];
    const Step& glide = course[10];
    const Step& drop = course[11];
    const Step& land = course[12];
    const Step& run = course[13];

    // It ran west from the entrance and turned north up the aisle, where it crouched before the
    // ramp, and ran on up it.
    EXPECT_LT(duck.at.x, -280) << "west";
    EXPECT_GT(duck.at.y, 300) << "then north";
    EXPECT_LT(duck.at.y, kRampFoot + 10);
    ASSERT_GT(ramp.at.y, kRampFoot);
    ASSERT_LT(ramp.at.y, kLedgeStart);
    EXPECT_NEAR(
        ramp.at.z,
        kStandingHeight + kLedgeHeight * (ramp.at.y - kRampFoot) / (kLedgeStart - kRampFoot), 2);
    // Crouched on the ledge near the beam, it scurried: held on the spline along the beam's top.
    EXPECT_NEAR(crouch.at.z, kLedgeHeight + kStandingHeight, 1);
    EXPECT_NEAR(scurry.at.z, kLedgeHeight + kStandingHeight, 1);
    EXPECT_NEAR(beam.at.x, kBeamX, 0.5f) << "on the spline";
    EXPECT_NEAR(beam.at.z, kLedgeHeight, 1);
    EXPECT_LT(beam.at.y, kBeamEnd);
    // Off the beam's end it fell onto the chute and slid down to the floor.
    EXPECT_GT(fall.at.y, kBeamEnd);
    EXPECT_GT(slide.at.y, kChuteStart);
    EXPECT_LT(slide.at.y, kChuteEnd);
    EXPECT_LT(slide.at.z, fall.at.z);
    EXPECT_NEAR(floor.at.z, kStandingHeight, 0.5f);
    // Then the jumps, each from higher up, the glide with the rabbit as its rotor, a fall once jump
    // was let go, and the landing on the floor.
    EXPECT_NEAR(jump.at.z, kStandingHeight, 0.5f);
    EXPECT_GT(second.at.z, jump.at.z + 30);
    EXPECT_GT(glide.at.z, second.at.z + 30);
    EXPECT_EQ(glide.chain, "glide");
    EXPECT_EQ(drop.chain, "free");
    EXPECT_LT(drop.at.z, glide.at.z);
    EXPECT_NEAR(land.at.z, kStandingHeight, 0.5f);
    EXPECT_GT(Across(land.at, glide.at), 100) << "it glided on";

    // The rabbit follows at the chain's end: running behind the hero going north, jumping when the
    // hero jumped. The links never sink into the floor, and once the hero has landed they lie
    // between the floor and the hero's chain bone, 30 up.
    EXPECT_LT(crouch.rabbitAt.y, crouch.at.y);
    EXPECT_EQ(beam.rabbit, "Run");
    EXPECT_EQ(glide.rabbit, "Jump");
    for (const Step& step : steps) {
        EXPECT_LE(Across(step.at, step.rabbitAt), kChainReach) << step.behavior;
        EXPECT_GT(step.lowestLink, -1) << step.behavior << " at " << step.at.y;
    }
    EXPECT_EQ(run.chain, "free");
    EXPECT_LT(run.lowestLink, 3);
    EXPECT_LT(run.highestLink, 33);
    EXPECT_LT(run.rabbitAt.z, 15);

    // The same visit again tells the same story.
    const std::vector<Step> again = ReadSteps(Run(kCourseFrames, "card2", kCourse).result.output);
    ASSERT_EQ(again.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(again[i].behavior, steps[i].behavior) << i;
        EXPECT_EQ(again[i].at, steps[i].at) << i;
        EXPECT_EQ(again[i].rabbitAt, steps[i].rabbitAt) << i;
        EXPECT_EQ(again[i].lowestLink, steps[i].lowestLink) << i;
    }
}

TEST_F(SampleCourseTest, TheHeroRidesTheBeltAndTheLiftAndTheWindHoldsItUp)
{
    const Visit visit = Run(kRidesFrames, "card", kRides);
    ASSERT_EQ(visit.result.status, 0);
    const std::vector<Step> steps = ReadSteps(visit.result.output);
    const std::vector<Step> rides = FindInTurn(
        Leaving(steps, kHandedOver, 50), {"Duck", "Duck", "Single Jump", "Land", "Duck", "Duck",
                                          "Duck", "Land", "Single Jump", "Double Jump", "Land"});
    ASSERT_EQ(rides.size(), 11u) << visit.result.output;

    // Standing on the belt, the hero is carried east for the 1.8 seconds between its crouches.
    constexpr float kBeltSeconds = 1.8f;
    const Step& onBelt = rides[0];
    const Step& carried = rides[1];
    EXPECT_NEAR(onBelt.at.y, kBeltY, 20);
    EXPECT_NEAR(onBelt.at.z, kBeltHeight + kStandingHeight, 0.5f);
    EXPECT_NEAR(carried.at.x - onBelt.at.x, kBeltSeconds * kBeltSpeed, 4);
    EXPECT_EQ(carried.at.y, onBelt.at.y);
    EXPECT_EQ(carried.at.z, onBelt.at.z);

    // It jumps onto the lift, which lifts it by more than 40 in the second between the first and
    // the third crouch, while it stands on it (shifting a little as it crouches).
    const Step& onLift = rides[3];
    EXPECT_LT(std::abs(onLift.at.x - kLift.x), kLiftHalf);
    EXPECT_LT(std::abs(onLift.at.y - kLift.y), kLiftHalf);
    EXPECT_GT(onLift.at.z, 10);
    for (int i = 5; i <= 6; ++i) {
        EXPECT_GT(rides[i].at.z, rides[i - 1].at.z) << i;
        EXPECT_LT(std::abs(rides[i].at.x - kLift.x), kLiftHalf) << i;
        EXPECT_LT(std::abs(rides[i].at.y - kLift.y), kLiftHalf) << i;
    }
    EXPECT_GT(rides[6].at.z - rides[4].at.z, 40);

    // In the wind, a jump stays up: the second jump, 1.6 seconds after the first (which alone would
    // have landed after kJumpSeconds), starts high above the ground, and the hero lands where it
    // took off.
    ASSERT_GT(1.6f, kJumpSeconds);
    const Step& takeOff = rides[8];
    const Step& second = rides[9];
    EXPECT_LT(Across(takeOff.at, kWind), kWindRadius);
    EXPECT_NEAR(takeOff.at.z, kStandingHeight, 0.5f);
    EXPECT_GT(second.at.z, 100);
    EXPECT_LT(Across(rides[10].at, takeOff.at), 5);
    EXPECT_NEAR(rides[10].at.z, kStandingHeight, 0.5f);
}

}  // namespace
}  // namespace support
