/*
 * Makes a controller for each of the platform's pad ports and updates them in port order.
 * PS2Platform must be ready first.
 */
#include "core/input/InputDevices.h"

#include "core/app/PS2Platform.h"

namespace qelInput {

InputDevices::InputDevices()
{
    for (int port = 0; port < host::kPadPortCount; ++port) {
        m_controllers[port] = CreatePS2Controller(qelApp::PS2Platform::Get().GetPadPort(port));
    }
}

void InputDevices::Update(float)
{
    for (const auto& controller : m_controllers) {
        controller->Update();
    }
}

}  // namespace qelInput
