/*
 * Feeds a simulated controller frame by frame and checks which interface actions come out and how
 * its two motors run. The input tests share one Hold step, which sets the pad, updates the device
 * and drains the action queue. The rumble tests build a small effect data base in memory and use
 * the same step to bring the motor settings to the pad.
 */
#include "game/app/input/RumbleManager.h"
#include "game/app/input/UIInput.h"
#include "platform/pad/PadSocket.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/MemoryInput.h"
#include "tests/support/files/TuningWriter.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using namespace support;
using testing::ElementsAre;

/// A controller that is ready.
class PadTest : public testing::Test {
protected:
    // The device comes first, then the input that reads it, then the interface's input. The
    // destructor takes them down in reverse.
    PadTest()
    {
        CreateGameInputDevice();
        CreateGameInput();
        UIInput::Create();
        // An untouched pad is polled for twenty frames, so that the tests start with a controller
        // that already answers.
        Hold({}, 20);
    }

    ~PadTest() override
    {
        UIInput::Destroy();
        DestroyGameInput();
        DestroyGameInputDevice();
        host::SetPadInput(0, host::kNoPad);
    }

    /// Returns the interface's actions of those frames.
    static std::vector<std::string> Hold(const host::PadInput& input, int frames = 1)
    {
        host::SetPadInput(0, input);
        for (int frame = 0; frame < frames; ++frame) {
            UpdateGameInputDevice(kFrameTime);
            UIInput::Get().PollRepeat();
            CoreFixture::RunFrame();
        }
        std::vector<std::string> actions;
        // Each dispatch removes one action, so the next call of Hold starts with an empty queue.
        for (InputActionQueue& queue = UIInput::Get().GetActionQueue(); !queue.IsEmpty();) {
            actions.push_back(queue.DispatchNext().action.GetText());
        }
        return actions;
    }

    // As a member it exists before the constructor's body runs and outlives the destructor's body.
    CoreFixture core;
};

TEST_F(PadTest, AMenuTakesTheButtonsOverAndRepeatsWhatIsHeld)
{
    // Outside a menu a held button acts once, even over 60 frames, and the stick gives no action.
    EXPECT_THAT(Hold({.buttons = host::kPadStart}, 60), ElementsAre("UI_SwitchMenu"));
    EXPECT_THAT(Hold({.left = {.y = 0}}), ElementsAre());
    Hold({});

    UIInput::Get().EnableMenuContext();
    EXPECT_THAT(Hold({.buttons = host::kPadStart}), ElementsAre("UI_EndSplashScreen"));
    Hold({});
    // The first push acts at once and then waits: 29 frames give one action, and the 12 after them
    // give two repeats.
    EXPECT_THAT(Hold({.left = {.y = 0}}, 29), ElementsAre("UI_Up"));
    EXPECT_THAT(Hold({.left = {.y = 0}}, 12), ElementsAre("UI_Up", "UI_Up"));

    UIInput::Get().DisableMenuContext();
    EXPECT_THAT(Hold({.buttons = host::kPadCross, .left = {.y = 0}}, 60),
                ElementsAre("UI_SkipCinematic"));
}

class RumbleTest : public PadTest {
protected:
    struct Record {
        const char* name;
        RumbleEffect effect;
    };

    // Lays out a root block of a pointer and a count, then 16-byte records that begin with a
    // pointer to the name. The pointers are written as 0 and patched later: the name of record 2
    // belongs at 8 + 2 * 16 = 40. With extra above 0 the count claims more records than there are.
    static RefPtr<TuningData> MakeDataBase(const std::vector<Record>& records, uint32_t extra = 0)
    {
        constexpr uint32_t kRootSize = 8, kRecordSize = 16;
        TuningWriter tuning;
        tuning.Block().U32(0).U32(records.size() + extra);
        tuning.PointHere(0);
        for (const auto& [name, effect] : records) {
            tuning.Block()
                .U32(0)
                .Float(effect.duration)
                .U32(effect.smallMotorOn)
                .Float(effect.strength);
        }
        for (uint32_t i = 0; i < records.size(); ++i) {
            if (records[i].name) {
                tuning.PointHere(kRootSize + i * kRecordSize).Block().Text(records[i].name);
            }
        }
        MemoryInput input(tuning.GetPayload());
        return ReadPropertyBlock(input);
    }

    /// Whether the small motor runs, and the large one's strength in tenths.
    std::pair<bool, int> Feel(float gameDt, float uiDt = 0.25f)
    {
        rumble.Update(gameDt, uiDt);
        Hold({});
        const host::PadRumble motors = host::GetPadRumble(0);
        // The motor's range of 0 to 255 divided by 25.5 gives tenths.
        return {motors.smallMotor, std::lround(motors.largeMotor / 25.5)};
    }

    static constexpr std::pair<bool, int> kStill = {false, 0};

    // Two names differ only in case, and the later record wins. An entry without a name is passed
    // over, and a duration of 0 means until stopped.
    RumbleManager rumble{MakeDataBase({{"Quake", {9, false, 0.1f}},
                                       {nullptr, {}},
                                       {"QUAKE", {0.5f, true, 0.9f}},
                                       {"hum", {0, false, 0.4f}},
                                       {"click", {0.25f, false, 0.2f}}})};
};

TEST_F(RumbleTest, EffectsAddUpAndRunOutInGameTime)
{
    EXPECT_FALSE(rumble.PlayEffect("missing"_sym) || rumble.StopEffect("missing"_sym));
    EXPECT_TRUE(rumble.PlayEffect("quake"_sym) && rumble.PlayEffect("Hum"_sym));
    // The large motor runs at 9 tenths, the stronger effect's value, and not at the sum of 13.
    EXPECT_EQ(Feel(0.25f), std::pair(true, 9));
    // Without game time the motors rest and no effect runs down, so "quake" still has its second
    // quarter of a second to go.
    EXPECT_EQ(Feel(0), kStill);
    EXPECT_EQ(Feel(0.25f), std::pair(true, 9));
    EXPECT_EQ(Feel(100), std::pair(false, 4));

    rumble.Disable();
    EXPECT_EQ(Feel(100), kStill);
    rumble.Enable();
    // Disabling silences the motors but does not end the endless effect.
    EXPECT_EQ(Feel(100), std::pair(false, 4));
    rumble.StopEffect("hum"_sym);
    EXPECT_EQ(Feel(100), kStill);
}

TEST_F(RumbleTest, TheInterfaceGoesFirstAndAnEffectRunsOnlyOnce)
{
    rumble.PlayEffect("quake"_sym);
    rumble.PlayUIEffect("click"_sym);
    // The interface's effect is felt alone, although the game's is stronger.
    EXPECT_EQ(Feel(0.25f), std::pair(false, 2));

    rumble.PlayUIEffect("quake"_sym);
    EXPECT_EQ(Feel(0), std::pair(true, 9));
    EXPECT_EQ(Feel(0), std::pair(true, 9));
    // Two steps of 0.25 in interface time have used up the 0.5 seconds. Had the game's own "quake"
    // been left running, it would be felt now.
    EXPECT_EQ(Feel(0.1f), kStill);
}

TEST_F(RumbleTest, ADataBaseThatClaimsTooMuchHasNoEffects)
{
    // Even the one record that does exist is not found.
    EXPECT_FALSE(RumbleManager(MakeDataBase({{"hum", {}}}, 1000)).FindEffect("hum"_sym));
}

}  // namespace
}  // namespace game
