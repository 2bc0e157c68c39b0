/*
 * Feeds simulated pad states through the input device and checks what the player input reports,
 * and then what the move input makes of it. The fixture builds the layers from the bottom up,
 * since the player input gets its buttons by way of the device. A test sets a pad state, lets the
 * device poll it, and then asks for active presses, held buttons or axis values. The player input
 * is shared, so its mode, attachment and active set carry over from one step of a test to the
 * next.
 */
#include "game/player/PlayerInput.h"
#include "game/app/input/GameInputDevice.h"
#include "game/player/PlayerMoveInput.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class PlayerInputTest : public testing::Test {
protected:
    PlayerInputTest()
    {
        // The device comes first and the player input last, and the destructor takes them down in
        // reverse, so no layer outlives the one below it.
        CreateGameInputDevice();
        CreateGameInput();
        PlayerInput::Create();
        PlayerInput::Get()->Enable();
    }
    ~PlayerInputTest() override
    {
        PlayerInput::Destroy();
        DestroyGameInput();
        DestroyGameInputDevice();
    }

    // Sets the state of pad 0 and polls until the pad is ready. The do-while polls at least once,
    // so new buttons are read even when the pad was ready before. With no pad connected the loop
    // would not end.
    static void Pad(uint16_t buttons, host::PadStick left = {})
    {
        host::SetPadInput(0, {.buttons = buttons, .left = left});
        do {
            UpdateGameInputDevice(0.0f);
        } while (!GetGamePad()->IsReady());
    }

    static PlayerInput& Input() { return *PlayerInput::Get(); }

    // As a member it is built before the constructor body runs and destroyed after the destructor
    // body, so it spans the life of the whole input stack.
    support::CoreFixture core;
};

TEST_F(PlayerInputTest, MapsButtonsToTheActionsOfEachMode)
{
    const struct {
        uint16_t button;
        const Symbol& action;
        const Symbol& alternate;
    } cases[] = {
        {host::kPadCross, PlayerInput::JumpButtonId, PlayerInput::StrafeDownButtonId},
        {host::kPadCircle, PlayerInput::SmashButtonId, PlayerInput::StrafeRightButtonId},
        {host::kPadSquare, PlayerInput::WhipButtonId, PlayerInput::StrafeLeftButtonId},
        {host::kPadTriangle, PlayerInput::ContextButtonId, PlayerInput::StrafeUpButtonId},
        {host::kPadL2, PlayerInput::DuckButtonId, PlayerInput::DuckButtonId},
        {host::kPadR1, PlayerInput::FastModifierButtonId, PlayerInput::FastModifierButtonId},
        {host::kPadUp, PlayerInput::MoveForwardButtonId, PlayerInput::TankForwardButtonId},
        {host::kPadLeft, PlayerInput::MoveLeftButtonId, PlayerInput::TurnLeftButtonId},
    };
    for (const PlayerInput::Mode mode : {PlayerInput::Mode::Default, PlayerInput::Mode::Cheat}) {
        Input().SetMode(mode);
        for (const auto& c : cases) {
            const Symbol& expected = mode == PlayerInput::Mode::Default ? c.action : c.alternate;
            Pad(c.button);
            // R1 has no binding in the default mode and L2 none in the cheat mode. Their rows name
            // the same action in both columns, so for L2 in cheat mode bound is false and
            // DuckButtonId must be neither active nor held.
            const bool bound = !(mode == PlayerInput::Mode::Default ? c.button == host::kPadR1
                                                                    : c.button == host::kPadL2);
            EXPECT_EQ(Input().IsActive(expected), bound) << expected.ToString().CStr();
            EXPECT_EQ(Input().IsHeld(expected), bound) << expected.ToString().CStr();
            Pad(0);
            EXPECT_FALSE(Input().IsHeld(expected));
            // Letting go ends the hold; the active set is emptied by hand so that a press from
            // this row cannot leak into the next.
            Input().GetHandlerSet().ClearActive();
        }
    }
}

TEST_F(PlayerInputTest, ChordsPressTheCheatActionsUntilReleased)
{
    // The modifier goes down in a poll of its own, before Up completes the chord.
    Pad(host::kPadSelect);
    ASSERT_FALSE(GameInput::Get().IsMapRequested());
    Pad(host::kPadSelect | host::kPadUp);
    EXPECT_TRUE(Input().IsActive(PlayerInput::SwitchCheatButtonId));
    EXPECT_TRUE(GameInput::Get().IsMapRequested()) << "the flag that keeps the map shut";
    EXPECT_TRUE(Input().IsHeld(PlayerInput::SwitchCheatButtonId));
    EXPECT_FALSE(Input().IsActive(PlayerInput::DebugCheatButtonId));
    Pad(host::kPadSelect);
    EXPECT_FALSE(Input().IsHeld(PlayerInput::SwitchCheatButtonId));

    Pad(0);
    Pad(host::kPadL1);
    Pad(host::kPadL1 | host::kPadUp);
    EXPECT_TRUE(Input().IsHeld(PlayerInput::DebugCheatButtonId));
    // The reverse of the first chord's release: here Up stays down and the modifier goes.
    Pad(host::kPadUp);
    EXPECT_FALSE(Input().IsHeld(PlayerInput::DebugCheatButtonId)) << "its modifier let go";

    Pad(0);
    Pad(host::kPadL1);
    Pad(host::kPadL1 | host::kPadUp);
    ASSERT_TRUE(Input().IsHeld(PlayerInput::DebugCheatButtonId));
    // Both buttons are still down on the pad, so the release can come only from detaching.
    Input().Disable();
    EXPECT_FALSE(Input().IsHeld(PlayerInput::DebugCheatButtonId)) << "detaching releases it";
    EXPECT_FALSE(Input().IsActive(PlayerInput::MoveForwardButtonId));
}

TEST_F(PlayerInputTest, ReadsTheLeftStickOnlyThroughTheAxesOfItsMode)
{
    // Stick bytes run from 0 to 255 with y pointing down, so this is full right and full up, and
    // up reads as a negative axis.
    Pad(0, {.x = 255, .y = 0});
    const float right = Input().GetAxis(PlayerInput::MoveLeftRightAxisId);
    const float up = Input().GetAxis(PlayerInput::MoveForwardBackAxisId);
    EXPECT_GT(right, 0.9f);
    EXPECT_LT(up, -0.9f);
    EXPECT_EQ(Input().GetAxis(PlayerInput::TurnLeftRightAxisId), 0.0f);

    Input().SetMode(PlayerInput::Mode::Cheat);
    EXPECT_EQ(Input().GetAxis(PlayerInput::MoveLeftRightAxisId), 0.0f);
    // The same deflection must arrive unchanged on the other mode's axes, hence the exact
    // comparison.
    EXPECT_EQ(Input().GetAxis(PlayerInput::TurnLeftRightAxisId), right);
    EXPECT_EQ(Input().GetAxis(PlayerInput::TankForwardBackAxisId), up);

    Input().Disable();
    EXPECT_EQ(Input().GetAxis(PlayerInput::TurnLeftRightAxisId), 0.0f) << "detached";
}

TEST_F(PlayerInputTest, TheDpadOverridesTheStickAndTheStickGivesADirection)
{
    PlayerMoveInput stick(nullptr);
    Pad(host::kPadUp, {.x = 128, .y = 255});
    stick.Update(false, 0.0f);
    EXPECT_EQ(stick.GetY(), 1.0f) << "forward on the d-pad beats the stick held back";

    Pad(0, {.x = 255, .y = 0});
    stick.Update(false, 0.0f);
    const Vec4 free = stick.GetDirection();
    EXPECT_NEAR(free.x, 0.7071f, 1e-2f) << "x is forward";
    EXPECT_NEAR(free.y, -0.7071f, 1e-2f) << "y is left";

    // Locked, a diagonal becomes a digital diagonal, scaled by how far it points the free way.
    stick.SetHeadingLocked(true);
    // From a centre of 128 this is 72 right and 108 up, well off 45 degrees, yet the local
    // direction comes out as an even diagonal.
    Pad(0, {.x = 200, .y = 20});
    stick.Update(false, 0.0f);
    const Vec4 local = stick.GetLocalDirection(true);
    EXPECT_NEAR(local.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(local.y, -0.7071f, 1e-4f);
    const Vec4 locked = stick.GetDirection();
    EXPECT_NEAR(locked.x, 0.7071f, 1e-3f);

    Pad(0);
    stick.Update(false, 0.0f);
    EXPECT_TRUE(stick.IsCentred());
    EXPECT_EQ(Length(stick.GetDirection()), 0.0f);
}

TEST_F(PlayerInputTest, BuffersAnAttackPressUntilTheAttackIsDone)
{
    PlayerMoveInput stick(nullptr);
    stick.SetAttackBuffering(0.5f);
    Pad(host::kPadCircle);
    stick.Update(false, 0.1f);
    EXPECT_FALSE(stick.SmashAction()) << "buffered, not yet armed";
    // With the active set emptied, the press can now come only from the buffer.
    Input().GetHandlerSet().ClearActive();
    stick.Update(false, 0.2f);
    // This arms the buffered press. At most 0.3 of its 0.5 has run by now, so it is still there to
    // be taken.
    stick.AttackDone();
    EXPECT_TRUE(stick.SmashAction());
    EXPECT_FALSE(stick.SmashAction()) << "once";

    Pad(0);
    Pad(host::kPadCircle);
    EXPECT_TRUE(stick.SmashAction()) << "without buffering, straight from the active set";
    EXPECT_FALSE(stick.WhipAction());

    // A buffered press expires when its time runs out.
    stick.SetAttackBuffering(0.25f);
    stick.Update(false, 0.0f);
    Input().GetHandlerSet().ClearActive();
    stick.SetAttackBuffering(0.0f);
    // 0.3 is more than the 0.25 the press was buffered for, so nothing may be left.
    stick.Update(false, 0.3f);
    EXPECT_EQ(stick.GetBufferedAction(), PlayerMoveInput::BufferedAction::None);
}

}  // namespace
}  // namespace game
