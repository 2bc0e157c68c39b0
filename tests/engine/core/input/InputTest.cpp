/*
 * Checks the input chain from the simulated pad up to the listeners. Controllers turn pad states
 * into action and axis events, and the filters rename, queue, repeat, suppress or derive such
 * events before passing them on. A Recorder at the end of the chain writes presses and releases as
 * a short text, and Play feeds events in the same notation. The controller tests set the host's
 * pad input and call Update, because changes are noticed there. The last test also shows how a
 * warning waits for a button.
 */
#include "core/config/Settings.h"
#include "core/input/InputDevices.h"
#include "core/input/InputFilters.h"
#include "core/input/PadWarningLogDevice.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace qelInput {
namespace {

/// Writes "+a" for a press of a and "-a" for its release.
struct Recorder final : InputListener, AxisListener {
    void OnActionPressed(const InputEvent& event) override
    {
        trace += std::string("+") + event.action.GetText();
        // Runs after the press is written down, so a callback that changes the sender cannot hide
        // the event.
        onPress();
    }
    void OnActionReleased(const InputEvent& event) override
    {
        trace += std::string("-") + event.action.GetText();
    }
    void OnAxis(const AxisEvent& event) override { moves.push_back(event); }

    // Empties the trace as well, so each check sees just what came since the last one.
    std::string Take() { return std::exchange(trace, {}); }

    std::string trace;
    std::vector<AxisEvent> moves;
    // Does nothing by default, because calling an empty std::function would throw.
    std::function<void()> onPress = [] {};
};

/// Plays single-letter events written as the recorder writes them.
void Play(InputListener& listener, std::string_view events)
{
    // Two characters make one event: the sign, then the letter of the action.
    for (size_t i = 0; i < events.size(); i += 2) {
        const InputEvent event = {Symbol(String(events.substr(i + 1, 1)))};
        events[i] == '+' ? listener.OnActionPressed(event) : listener.OnActionReleased(event);
    }
}

TEST(InputListeners, HearEachEventOnceAndMayLeaveDuringIt)
{
    Recorder first, second, third;
    InputBroadcaster broadcaster;
    // The third recorder is added twice but must hear each event once.
    for (Recorder* recorder : {&first, &second, &third, &third}) {
        broadcaster.AddListener(*recorder);
    }
    // Both leave while the press is being sent. The second has not had its turn yet, so it must
    // hear nothing, and the third must not be skipped.
    first.onPress = [&] { broadcaster.RemoveListener(first), broadcaster.RemoveListener(second); };
    Play(broadcaster, "+a-a");
    EXPECT_EQ(first.trace + "," + second.trace + "," + third.trace, "+a,,+a-a");
}

TEST(InputListeners, RenameAndQueue)
{
    InputEventDispatcher dispatcher;
    InputActionQueue queue;
    Recorder renamed, queued;
    // One action may have several names, sent in the order they were mapped. An action without a
    // mapping, like b, is dropped.
    dispatcher.MapAction("a"_sym, "y"_sym);
    dispatcher.MapAction("a"_sym, "x"_sym);
    dispatcher.AddListener(renamed);
    dispatcher.AddListener(queue);
    queue.AddListener(queued);

    Play(dispatcher, "+a+b-a");
    EXPECT_EQ(renamed.trace, "+y+x-y-x");
    EXPECT_EQ(queued.trace, "");
    // Events wait in the queue until they are dispatched one by one, and the call also returns the
    // event.
    EXPECT_EQ(queue.DispatchNext().action, "y"_sym);
    queue.DispatchNext();
    // Two dispatches empty the queue although two releases came in as well, so it stores presses
    // alone.
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queued.trace, "+y+x");
}

TEST(InputRepeater, TapsAfterTheDelayAndThenAtTheInterval)
{
    InputRepeater repeater;
    Recorder recorder;
    repeater.AddListener(recorder);
    // Both times lie just below a whole number of frames, which keeps rounding from moving a tap.
    // At 60 frames a second 29 frames last 0.483 s and 30 last 0.5 s, so the first tap falls on
    // frame 30. The interval of 0.09 s takes 6 frames.
    repeater.SetHoldDelay(0.49f);
    repeater.SetRepeatInterval(0.09f);
    const auto tapFrames = [&] {
        std::vector<int> frames;
        for (int frame = 1; frame <= 45; ++frame) {
            // The repeater goes by the clock, so simulated time has to pass before each Update.
            host::WaitCycles(host::kCyclesPerVerticalBlank);
            repeater.Update();
            if (recorder.Take() == "+a-a") {
                frames.push_back(frame);
            }
        }
        return frames;
    };

    // A press goes out as a complete tap at once. Releasing b, which is not held, is neither
    // passed on nor stops the repeating of a.
    Play(repeater, "+a-b");
    EXPECT_EQ(recorder.Take(), "+a-a");
    EXPECT_EQ(tapFrames(), (std::vector{30, 36, 42}));
    Play(repeater, "-a");
    EXPECT_EQ(recorder.Take(), "-a");

    // Cancelling from inside the press still lets the matching release out, but no further taps
    // follow.
    recorder.onPress = [&] { repeater.Cancel(); };
    Play(repeater, "+a");
    EXPECT_EQ(recorder.Take(), "+a-a");
    EXPECT_TRUE(tapFrames().empty());
}

TEST(InputHandlerSet, KeepsActionsActiveUntilConsumed)
{
    InputHandlerSet set;
    Recorder recorder;
    set.AddListener(recorder);

    // The second press is swallowed because the button is already down. After the release the
    // action remains active until something consumes it.
    Play(set, "+a+a-a");
    EXPECT_EQ(recorder.Take(), "+a-a");
    EXPECT_TRUE(set.IsActive("a"_sym));
    EXPECT_FALSE(set.IsButtonDown("a"_sym));

    Play(set, "+a");
    // Consuming a held action sends its release at once, and the real release later passes too,
    // hence two -a in the trace.
    set.ConsumeAll();
    EXPECT_FALSE(set.IsActive("a"_sym));
    Play(set, "-a+a");
    EXPECT_EQ(recorder.Take(), "+a-a-a+a");

    // Consuming an action that is up makes its next press go unheard. The release ends this, and
    // the press after it counts again.
    set.Consume("b"_sym);
    Play(set, "+b");
    EXPECT_FALSE(set.IsActive("b"_sym));
    Play(set, "-b+b");
    EXPECT_EQ(recorder.Take(), "-b+b");
}

TEST(AxisThresholdBinding, PressesOutwardsAndReleasesInwards)
{
    AxisThresholdBinding binding;
    Recorder recorder;
    binding.AddListener(recorder);
    // The sign of the threshold gives the direction: r is pressed at 0.5 and above it, l at -0.5
    // and below.
    binding.Bind("x"_sym, "r"_sym, 0.5f);
    binding.Bind("x"_sym, "l"_sym, -0.5f);
    binding.Bind("y"_sym, "d"_sym, 0.5f);

    // Staying beyond the threshold, from 0.6 to 0.7, sends nothing new. The jump from -0.6 to 1.0
    // crosses both thresholds in one event, and the results follow the order of binding. The
    // binding on y stays silent throughout.
    const std::pair<float, const char*> moves[] = {
        {0.6f, "+r"}, {0.7f, ""}, {0.4f, "-r"}, {-0.6f, "+l"}, {1.0f, "+r-l"}};
    float last = 0.0f;
    for (const auto& [value, events] : moves) {
        // The third field is the change since the last move, and the exchange stores the new value
        // for the next round.
        binding.OnAxis({"x"_sym, 0, value - std::exchange(last, value), value});
        EXPECT_EQ(recorder.Take(), events) << value;
    }
}

class ControllerTest : public testing::Test {
protected:
    // Leaves the input in place afterwards, so later updates see the same buttons and sticks.
    void Hold(const host::PadInput& input, int updates = 1)
    {
        host::SetPadInput(0, input);
        for (int i = 0; i < updates; ++i) {
            devices.Update(0.0f);
        }
    }

    // A pad becomes ready over several updates, not on the first one, and eight are enough for the
    // kinds used here.
    static constexpr int kUpdatesToConnect = 8;

    // The order matters: the core has to exist before the devices, and the two references below
    // point into them.
    support::CoreFixture core;
    InputDevices devices;
    PS2Controller& controller = devices.GetController(0);
    PadState& pad = controller.GetPadState();
};

TEST_F(ControllerTest, BringsEachKindOfPadIntoItsBestMode)
{
    const struct {
        host::PadKind kind;
        bool ready, analog;
    } cases[] = {{host::PadKind::Foreign, false, false},
                 {host::PadKind::Digital, true, false},
                 {host::PadKind::Analog, true, true},
                 {host::PadKind::None, false, false}};
    // The pads follow each other in the same port, so every round also checks that the state of
    // the previous pad is gone.
    for (const auto& [kind, ready, analog] : cases) {
        Hold({.kind = kind, .buttons = host::kPadSquare, .left = {0, 255}}, kUpdatesToConnect);
        EXPECT_EQ(controller.IsReady(), ready);
        EXPECT_EQ(controller.IsButtonDown(PS2Controller::SquareButtonId), ready);
        EXPECT_EQ(pad.IsAnalog(), analog);
        EXPECT_EQ(controller.GetAxisValue(PS2Controller::HLAxisId), analog ? -1.0f : 0.0f);
        // A stick byte is centred on 128 and divided by 128: 0 gives -1, while 255 gives 127 / 128
        // = 0.9921875. The positive end therefore stops just short of 1.
        EXPECT_EQ(pad.GetAxis(PadAxis::LeftY), analog ? 0.9921875f : 0.0f);
    }
    EXPECT_FALSE(devices.GetController(1).IsReady());
}

TEST_F(ControllerTest, SendsChangesAndReleasesWhatIsHeldWhenUnplugged)
{
    Recorder recorder;
    controller.AddListener(recorder);
    controller.AddAxisListener(recorder);
    Hold({}, kUpdatesToConnect);

    // 192 gives (192 - 128) / 128 = 0.5 and 160 gives 0.25, so the second move has a delta of
    // -0.25.
    Hold({.buttons = host::kPadCross, .right = {192, 128}});
    EXPECT_EQ(pad.GetButtonState(PadButton::Cross), ButtonState::Pressed);
    Hold({.buttons = host::kPadCross, .right = {160, 128}});
    EXPECT_EQ(pad.GetButtonState(PadButton::Cross), ButtonState::Held);
    // Buttons run from 0 to 15, and a number outside that range reads as up.
    EXPECT_EQ(pad.GetButtonState(PadButton{16}), ButtonState::Up);
    EXPECT_EQ(recorder.Take(), "+qelInput::PS2Controller::CrossButtonId");
    ASSERT_EQ(recorder.moves.size(), 2u);
    EXPECT_EQ(recorder.moves[1].control, PS2Controller::HRAxisId);
    EXPECT_EQ(recorder.moves[1].delta, -0.25f);

    // No release arrives from a missing pad, so the controller has to send it for the Cross still
    // held.
    Hold(host::kNoPad);
    EXPECT_EQ(pad.GetButtonState(PadButton::Cross), ButtonState::Released);
    EXPECT_EQ(recorder.Take(), "-qelInput::PS2Controller::CrossButtonId");
}

TEST_F(ControllerTest, DrivesBothMotors)
{
    // Set before the pad is connected, so the values must be kept and sent once it is ready. Any
    // non-zero number switches the first motor on. Half strength is 127.5 of 255 and is cut to
    // 127, and the full strength given for index 1 does not show.
    pad.SetOnOffActuator(0, 7);
    pad.SetVariableActuator(0, 0.5f);
    pad.SetVariableActuator(1, 1.0f);
    Hold({}, kUpdatesToConnect);
    EXPECT_EQ(host::GetPadRumble(0), (host::PadRumble{true, 127}));
}

TEST_F(ControllerTest, WarningsWaitForAFreshPressOnlyWhenSomebodyCanGiveOne)
{
    host::ConsoleCapture console;
    EXPECT_TRUE(PadWarningLogDevice(nullptr, nullptr).WriteChecked("plain"));
    EXPECT_EQ(console.GetText(), "plain");

    PadWarningLogDevice device(nullptr, &controller);
    // The controller is not ready, so waiting for an answer would never end; the text is framed
    // and the call returns at once.
    EXPECT_TRUE(device.WriteChecked("nobody here"));
    EXPECT_TRUE(console.Contains("*\nnobody here\n*"));

    // Cross is down already; it is let go, and then Circle is pressed.
    Hold({.buttons = host::kPadCross}, kUpdatesToConnect);
    // Takes one step per vertical blank: pressed buttons are let go, and with none down Circle is
    // pressed. The Cross held at the start must not count as an answer.
    const host::VerticalBlankListener player = [] {
        const bool wasUp = host::GetPadInput(0).buttons == 0;
        host::SetPadInput(0, {.buttons = uint16_t(wasUp ? host::kPadCircle : 0)});
    };
    // Starts the player right after a blank, so that its first step comes a whole frame later.
    host::WaitForVerticalBlank();
    host::AddVerticalBlankListener(player);
    host::SetPlayerPresent(true);
    EXPECT_FALSE(device.WriteChecked("carry on?\n"));
    // Presence and listeners belong to the host, not to this test, and have to be undone.
    host::SetPlayerPresent(false);
    host::RemoveVerticalBlankListener(player);
}

}  // namespace
}  // namespace qelInput
