/*
 * Drives PadDevices with controllers simulated inside SDL and with a key forced down in SDL's
 * keyboard state, then reads the pads back through GetPadInput. A change reaches the pads, or a
 * rumble the motors, only by way of Update, so each check follows one.
 */
#include "platform/pad/devices/PadDevices.h"

#include "platform/kernel/GameThread.h"

#include <gtest/gtest.h>

namespace host {
namespace {

/// A controller that exists only inside SDL, and remembers how its motors were last driven.
struct VirtualController {
    VirtualController()
    {
        SDL_VirtualJoystickDesc description = {
            .version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION,
            .type = SDL_JOYSTICK_TYPE_GAMECONTROLLER,
            .naxes = SDL_CONTROLLER_AXIS_MAX,
            .nbuttons = SDL_CONTROLLER_BUTTON_MAX,
            .userdata = this,
            .Rumble = [](void* self, uint16_t large, uint16_t small) {
                // Here self is the userdata set above, so a controller must stay where it was
                // made.
                static_cast<VirtualController*>(self)->motors = {large, small};
                return 0;
            }};
        device = SDL_JoystickAttachVirtualEx(&description);
        joystick = SDL_JoystickOpen(device);
    }

    ~VirtualController()
    {
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(device);
    }

    // SDL numbers devices by position, so this stays right only if controllers go in the reverse
    // order of their making, as the nested scope below sees to.
    int device;
    SDL_Joystick* joystick;
    std::pair<int, int> motors;
};

class PadDevicesTest : public testing::Test {
protected:
    /// Frees what SDL keeps for this thread, which is not the one that ends the process.
    ~PadDevicesTest() override { SDL_Quit(); }
};

TEST_F(PadDevicesTest, FollowControllersAsTheyComeAndGo)
{
    // Made first, so that it is still in force when the devices and controllers below are
    // destroyed.
    const HostHeapScope hostHeap;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    PadDevices devices;
    if (SDL_NumJoysticks() > 0) {
        GTEST_SKIP() << "a real controller is plugged in";
    }
    const auto update = [&] {
        SDL_GameControllerUpdate();
        devices.Update();
    };
    EXPECT_EQ(GetPadInput(0).kind, PadKind::Analog) << "the keyboard";
    EXPECT_EQ(GetPadInput(1).kind, PadKind::None);

    VirtualController first;
    {
        VirtualController second;
        update();
        SDL_JoystickSetVirtualButton(second.joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
        SDL_JoystickSetVirtualAxis(second.joystick, SDL_CONTROLLER_AXIS_LEFTY, INT16_MIN);
        SetPadRumble(0, {.smallMotor = true, .largeMotor = 0x80});
        update();

        EXPECT_TRUE(GetPadInput(1).buttons & kPadCross);
        EXPECT_FALSE(GetPadInput(0).buttons & kPadCross);
        EXPECT_EQ(GetPadInput(1).left, (PadStick{128, 0}));
        // The small motor is either off or full, and the large one's byte is repeated: 0x80
        // becomes 0x8080.
        EXPECT_EQ(first.motors, std::pair(0x8080, 0xffff));
        EXPECT_EQ(second.motors, std::pair(0, 0));
    }
    SetPadRumble(0, {});
    update();
    EXPECT_EQ(GetPadInput(1).kind, PadKind::None);
    EXPECT_EQ(first.motors, std::pair(0, 0));
}

TEST_F(PadDevicesTest, AltEnterIsNotStartWhicheverKeyIsLetGoFirst)
{
    const HostHeapScope hostHeap;
    PadDevices devices;
    // SDL hands out its own live array, so a write to it presses the key without an event.
    uint8_t& enterKey = const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr))[SDL_SCANCODE_RETURN];
    // The second and fourth steps set the same keys but expect different results: an Enter pressed
    // with Alt is ignored until it is let go, so one PadDevices has to live through all the steps.
    const struct {
        SDL_Keymod modifiers;
        bool enter, start;
    } steps[] = {{KMOD_LALT, true, false},
                 {KMOD_NONE, true, false},
                 {KMOD_NONE, false, false},
                 {KMOD_NONE, true, true},
                 {KMOD_NONE, false, false}};
    for (int i = 0; const auto& [modifiers, enter, start] : steps) {
        SDL_SetModState(modifiers);
        enterKey = enter;
        devices.Update();
        EXPECT_EQ(bool(GetPadInput(0).buttons & kPadStart), start) << i;
        ++i;
    }
}

}  // namespace
}  // namespace host
