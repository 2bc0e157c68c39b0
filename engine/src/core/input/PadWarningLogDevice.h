#pragma once

#include "core/input/PS2Controller.h"
#include "core/log/WarningLogDevice.h"

namespace qelInput {

/// Frames a warning on the console, and waits for Cross (carry on) or Circle (cancel). Without a
/// controller, or a player to hold it, the answer is to carry on.
class PadWarningLogDevice final : public WarningLogDevice {
public:
    PadWarningLogDevice(qelRender::RenderDevice* renderDevice, PS2Controller* controller)
        : WarningLogDevice(renderDevice), m_controller(controller)
    {
    }

    bool Confirm(const char* text) override;

private:
    void WriteFramed(const char* text);
    /// False when nobody is going to press anything.
    bool WaitUntilAnswerButtonIs(bool down);

    PS2Controller* m_controller;
};

}  // namespace qelInput
