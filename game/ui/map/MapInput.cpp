/*
 * Holds the pad at menu priority from construction to destruction and reads its sticks on request.
 * Attach and Detach keep m_attached in step with the pad's listener, and GetAxis answers 0 while
 * it is clear.
 */
#include "game/ui/map/MapInput.h"

namespace game {

const Symbol MapInput::LeftRightAxisId = "MapInput::LeftRightAxisId"_sym;
const Symbol MapInput::UpDownAxisId = "MapInput::UpDownAxisId"_sym;

MapInput::MapInput() : GameInputHandler(InputPriority::Menu)
{
    m_dispatcher.AddListener(m_handlers);
    Enable();
}

MapInput::~MapInput()
{
    // Done here because a Detach called from the base destructor would no longer reach this
    // class's override.
    Disable();
}

float MapInput::GetAxis(const Symbol& axis, bool rightStick) const
{
    if (!m_attached) {
        return 0;
    }
    if (axis == LeftRightAxisId) {
        return GetGamePad()->GetAxisValue(rightStick ? PS2Controller::HRAxisId
                                                     : PS2Controller::HLAxisId);
    }
    if (axis == UpDownAxisId) {
        return GetGamePad()->GetAxisValue(rightStick ? PS2Controller::VRAxisId
                                                     : PS2Controller::VLAxisId);
    }
    return 0;
}

void MapInput::Attach()
{
    m_attached = true;
    GetGamePad()->AddListener(m_dispatcher);
}

void MapInput::Detach()
{
    GetGamePad()->RemoveListener(m_dispatcher);
    m_attached = false;
}

}  // namespace game
