#pragma once

#include "platform/pad/PadSocket.h"

#include <SDL.h>

#include <array>

namespace host {

/// Feeds the sockets from the machine's game controllers, in the order they were plugged in, and
/// from the keyboard, which is always on port 0. Lives on the thread that keeps the window.
class PadDevices {
public:
    PadDevices();
    ~PadDevices();
    PadDevices(const PadDevices&) = delete;
    PadDevices& operator=(const PadDevices&) = delete;

    /// Call after SDL's events have been pumped.
    void Update();

private:
    struct Port {
        SDL_GameController* controller = nullptr;
        PadRumble rumble;
        uint64_t rumbleSentAt = 0;
    };

    void UpdateConnections();
    static void UpdateRumble(Port& port, PadRumble rumble);

    std::array<Port, kPadPortCount> m_ports;
    /// Keys with Alt are the window's, and so is the Enter of an Alt+Enter that outlasts the Alt.
    bool m_windowHasKeys = false;
};

}  // namespace host
