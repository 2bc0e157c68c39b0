/*
 * Carries SDL controllers and the keyboard into the pad sockets, and the rumble back out. Each
 * Update first sorts out which controllers are connected, then builds a new input for each port
 * and stores it, so nothing pressed lingers from the pass before. The keyboard is merged into port
 * 0 after its controller has been read, and both can be used at once. Update has to run regularly,
 * because rumble is sent in short bursts that need renewing.
 */
#include "platform/pad/devices/PadDevices.h"

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

struct ButtonBinding {
    PadButtons button;
    SDL_Scancode key;
    SDL_GameControllerButton controllerButton;
};

// A button may have several rows, as cross does, and any of them presses it. L2 and R2 have no
// controller button here because ReadController takes them from the trigger axes.
constexpr ButtonBinding kButtonBindings[] = {
    {kPadUp, SDL_SCANCODE_T, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {kPadDown, SDL_SCANCODE_G, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {kPadLeft, SDL_SCANCODE_F, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {kPadRight, SDL_SCANCODE_H, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {kPadTriangle, SDL_SCANCODE_I, SDL_CONTROLLER_BUTTON_Y},
    {kPadCross, SDL_SCANCODE_K, SDL_CONTROLLER_BUTTON_A},
    {kPadCross, SDL_SCANCODE_SPACE, SDL_CONTROLLER_BUTTON_INVALID},
    {kPadSquare, SDL_SCANCODE_J, SDL_CONTROLLER_BUTTON_X},
    {kPadCircle, SDL_SCANCODE_L, SDL_CONTROLLER_BUTTON_B},
    {kPadL1, SDL_SCANCODE_Q, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {kPadR1, SDL_SCANCODE_E, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {kPadL2, SDL_SCANCODE_Z, SDL_CONTROLLER_BUTTON_INVALID},
    {kPadR2, SDL_SCANCODE_C, SDL_CONTROLLER_BUTTON_INVALID},
    {kPadL3, SDL_SCANCODE_1, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {kPadR3, SDL_SCANCODE_3, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {kPadStart, SDL_SCANCODE_RETURN, SDL_CONTROLLER_BUTTON_START},
    {kPadSelect, SDL_SCANCODE_BACKSPACE, SDL_CONTROLLER_BUTTON_BACK},
};

constexpr int kTriggerThreshold = SDL_JOYSTICK_AXIS_MAX / 4;

/// Motors are driven for a moment at a time, so that they stop if the process does.
constexpr uint32_t kRumbleMilliseconds = 250;

PadInput ReadController(SDL_GameController* controller)
{
    const auto axis = [controller](SDL_GameControllerAxis which) {
        return SDL_GameControllerGetAxis(controller, which);
    };
    const auto stick = [&](SDL_GameControllerAxis which) {
        // The shift brings -32768..32767 down to -128..127, and adding the centre gives 0..255,
        // with 128 at rest.
        return static_cast<uint8_t>((axis(which) >> 8) + kStickCentre);
    };

    PadInput input = {
        .left = {stick(SDL_CONTROLLER_AXIS_LEFTX), stick(SDL_CONTROLLER_AXIS_LEFTY)},
        .right = {stick(SDL_CONTROLLER_AXIS_RIGHTX), stick(SDL_CONTROLLER_AXIS_RIGHTY)}};
    for (const ButtonBinding& binding : kButtonBindings) {
        if (binding.controllerButton != SDL_CONTROLLER_BUTTON_INVALID &&
            SDL_GameControllerGetButton(controller, binding.controllerButton)) {
            input.buttons |= binding.button;
        }
    }
    input.buttons |= axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold ? kPadL2 : 0;
    input.buttons |= axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold ? kPadR2 : 0;
    return input;
}

void AddKeyboard(PadInput& input)
{
    const uint8_t* keys = SDL_GetKeyboardState(nullptr);
    for (const ButtonBinding& binding : kButtonBindings) {
        input.buttons |= keys[binding.key] ? binding.button : 0;
    }
    const auto push = [keys](uint8_t& axis, SDL_Scancode low, SDL_Scancode high) {
        // With neither or both keys down, the axis keeps what the controller's stick gave it.
        if (keys[low] != keys[high]) {
            axis = keys[low] ? 0 : 255;
        }
    };
    push(input.left.x, SDL_SCANCODE_A, SDL_SCANCODE_D);
    push(input.left.y, SDL_SCANCODE_W, SDL_SCANCODE_S);
    push(input.right.x, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT);
    push(input.right.y, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN);
}

}  // namespace

PadDevices::PadDevices()
{
    // Without it there are no controllers to find, and the keyboard still works.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SetPlayerPresent(true);
    // Fills the sockets at once, so that they hold a pad before the first regular update.
    Update();
}

PadDevices::~PadDevices()
{
    SetPlayerPresent(false);
    // The controllers must be closed while their subsystem is still running.
    for (const Port& port : m_ports) {
        if (port.controller) {
            SDL_GameControllerClose(port.controller);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void PadDevices::Update()
{
    UpdateConnections();
    // Alt takes the keyboard away from the pad. If Return is down when Alt is let go, the keys
    // stay away until Return is released too; otherwise the end of an Alt+Return would press
    // start.
    m_windowHasKeys = (SDL_GetModState() & KMOD_ALT) ||
                      (m_windowHasKeys && SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_RETURN]);
    for (int index = 0; index < kPadPortCount; ++index) {
        Port& port = m_ports[index];
        PadInput input = kNoPad;
        if (port.controller) {
            input = ReadController(port.controller);
            UpdateRumble(port, GetPadRumble(index));
        }
        if (index == 0) {
            // Port 0 holds an analog pad even without a controller, since the keyboard can play
            // it. Port 1 is empty until a controller takes it.
            input.kind = PadKind::Analog;
            if (!m_windowHasKeys) {
                AddKeyboard(input);
            }
        }
        SetPadInput(index, input);
    }
}

void PadDevices::UpdateConnections()
{
    // Detached controllers go first, so that their ports are free for new ones in the same pass.
    for (Port& port : m_ports) {
        if (port.controller && !SDL_GameControllerGetAttached(port.controller)) {
            SDL_GameControllerClose(port.controller);
            port = {};
        }
    }
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        // Searched again for each device, as the one before may have filled a port. A controller
        // that is already open is found by its instance and does not take a second port. If
        // opening fails, the port stays null and the next update tries again.
        const auto free = std::ranges::find(m_ports, nullptr, &Port::controller);
        const bool taken =
            SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        if (free != m_ports.end() && !taken && SDL_IsGameController(device)) {
            free->controller = SDL_GameControllerOpen(device);
        }
    }
}

void PadDevices::UpdateRumble(Port& port, PadRumble rumble)
{
    const uint64_t now = SDL_GetTicks64();
    // A steady rumble is sent again once more than 125 ms have passed, before its 250 ms run out.
    // Stillness needs no renewal and is sent only as a change.
    const bool runningOut =
        rumble != PadRumble{} && now - port.rumbleSentAt > kRumbleMilliseconds / 2;
    if (rumble != port.rumble || runningOut) {
        // Multiplying by 0x101 spreads a byte over 16 bits: 0x80 becomes 0x8080 and 0xff becomes
        // 0xffff.
        SDL_GameControllerRumble(port.controller, rumble.largeMotor * 0x101,
                                 rumble.smallMotor ? UINT16_MAX : 0, kRumbleMilliseconds);
        port.rumble = rumble;
        port.rumbleSentAt = now;
    }
}

}  // namespace host
