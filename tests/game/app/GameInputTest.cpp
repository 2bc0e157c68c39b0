/*
 * Checks which input handlers are attached as they are enabled and disabled, which actions button
 * combinations queue, and that a camera's input does not keep a stale hold. Hold feeds the pad
 * state through the device, and the tests then look at the handlers or the queue.
 */
#include "game/app/input/GameInput.h"
#include "game/app/camera/CameraInput.h"

#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct Context final : GameInputHandler {
    explicit Context(InputPriority priority) : GameInputHandler(priority) {}
    // Disabled here and not left to the base destructor, where a call to Detach would no longer
    // reach this override.
    ~Context() override { Disable(); }

    // The exchange also catches a second Attach without a Detach between them.
    void Attach() override { EXPECT_FALSE(std::exchange(attached, true)); }
    void Detach() override { EXPECT_TRUE(std::exchange(attached, false)); }

    bool attached = false;
};

class GameInputTest : public testing::Test {
protected:
    GameInputTest()
    {
        CreateGameInputDevice();
        CreateGameInput();
    }
    ~GameInputTest() override
    {
        DestroyGameInput();
        DestroyGameInputDevice();
    }

    static void Hold(uint16_t buttons)
    {
        host::SetPadInput(0, {.buttons = buttons});
        // Updates at least once, then goes on until the pad reports that it is ready.
        do {
            UpdateGameInputDevice(0.0f);
        } while (!GetGamePad()->IsReady());
    }

    support::CoreFixture core;
};

TEST_F(GameInputTest, AttachesExactlyTheEnabledHandlersOfTheTopPriority)
{
    Context contexts[] = {Context(InputPriority::Gameplay), Context(InputPriority::Menu),
                          Context(InputPriority::Gameplay), Context(InputPriority::Menu)};
    bool enabled[4] = {};
    // A fixed seed makes the sequence repeatable. Bits 16 and 17 pick the handler and bit 20 its
    // new state.
    for (uint32_t step = 0, random = 1; step < 200; ++step, random = random * 1103515245 + 12345) {
        const size_t index = random >> 16 & 3;
        enabled[index] = random >> 20 & 1;
        enabled[index] ? contexts[index].Enable() : contexts[index].Disable();

        const bool inMenu = enabled[1] || enabled[3];
        for (size_t i = 0; i < 4; ++i) {
            // The odd indexes are the menu handlers, and one of them enabled shuts out both
            // gameplay handlers.
            ASSERT_EQ(contexts[i].attached, enabled[i] && (i % 2 == 1) == inMenu) << step;
        }
    }
    DestroyGameInput();
    EXPECT_TRUE(GameInput::Exists()) << "not while it has handlers";
}

TEST_F(GameInputTest, QueuesTheActionsOfButtonCombinations)
{
    // Neither button queues anything alone. The two combinations that follow queue one action
    // apiece.
    Hold(host::kPadDown);
    Hold(host::kPadL1);
    Hold(host::kPadL1 | host::kPadSelect);
    Hold(host::kPadL1 | host::kPadSelect | host::kPadDown);

    InputActionQueue& queue = GameInput::Get().GetActionQueue();
    EXPECT_EQ(queue.DispatchNext().action, GameInputListener::SwitchCameraButtonId);
    EXPECT_EQ(queue.DispatchNext().action, GameInputListener::DebugCameraButtonId);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(GameInputTest, ACameraForgetsAHoldThatEndsWhileItIsDetached)
{
    FreeCamInput camera;
    const InputHandlerSet& actions = camera.GetHandlerSet();
    Hold(host::kPadL1);
    ASSERT_TRUE(actions.IsButtonDown(FreeCamInput::FastModifierButtonId));

    Context menu(InputPriority::Menu);
    // The menu's higher priority detaches the camera, so the release of L1 goes unseen by it.
    menu.Enable();
    Hold(0);
    menu.Disable();
    EXPECT_FALSE(actions.IsButtonDown(FreeCamInput::FastModifierButtonId));
    Hold(host::kPadL1);
    EXPECT_TRUE(actions.IsButtonDown(FreeCamInput::FastModifierButtonId));
}

}  // namespace
}  // namespace game
