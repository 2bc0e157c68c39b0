/*
 * Shows a warning and holds the caller in a loop until the player answers. The loop updates the
 * controller itself, so its listeners still get events while the prompt is up.
 */
#include "core/input/PadWarningLogDevice.h"

#include "platform/kernel/Clock.h"
#include "platform/kernel/Process.h"

namespace qelInput {

bool PadWarningLogDevice::Confirm(const char* text)
{
    if (!IsPromptEnabled() || !m_controller) {
        Write(text);
        return true;
    }
    WriteFramed(text);
    // A button that is down already does not answer.
    const bool answered = WaitUntilAnswerButtonIs(false) && WaitUntilAnswerButtonIs(true);
    // With both buttons down, Cross wins.
    return !answered || m_controller->IsButtonDown(PS2Controller::CrossButtonId);
}

void PadWarningLogDevice::WriteFramed(const char* text)
{
    Write("\n");
    Write("    ********************************    \n");
    Write("  ************* WARNING **************  \n");
    Write("****************************************\n");
    Write(text);
    // Lets the closing rule start on a line of its own.
    if (!std::string_view(text).ends_with('\n')) {
        Write("\n");
    }
    Write("****************************************\n");
    Write("  **** Press X to OK, O to Cancel ****  \n");
    Write("    ********************************    \n");
    Write("\n");
}

bool PadWarningLogDevice::WaitUntilAnswerButtonIs(bool down)
{
    while (host::IsPlayerPresent() && !host::IsQuitRequested()) {
        // Tested before the first wait, so a button that is up already costs no frame.
        if (down == (m_controller->IsButtonDown(PS2Controller::CrossButtonId) ||
                     m_controller->IsButtonDown(PS2Controller::CircleButtonId))) {
            return true;
        }
        host::WaitForVerticalBlank();
        // `IsButtonDown` answers from the last update; without this call the answer would never
        // change.
        m_controller->Update();
    }
    return false;
}

}  // namespace qelInput
