#pragma once

#include "core/input/PS2Controller.h"

namespace qelInput {

/// The controllers of the platform's two ports. The game's input start-up makes the one instance.
class InputDevices {
public:
    InputDevices();

    /// Once per frame, before input is dispatched.
    void Update(float dt);

    PS2Controller& GetController(int port) const { return *m_controllers[port]; }

private:
    std::array<std::unique_ptr<PS2Controller>, host::kPadPortCount> m_controllers;
};

}  // namespace qelInput
