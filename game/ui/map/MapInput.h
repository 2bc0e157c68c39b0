#pragma once

#include "core/input/InputFilters.h"
#include "game/app/input/GameInput.h"

namespace game {

/// The map's hold on the pad, above the player's and the interface's while a map is open. It is
/// enabled for its lifetime, and binds no actions of its own: the map camera reads the sticks and
/// the shoulder buttons.
class MapInput final : public GameInputHandler {
public:
    static const Symbol LeftRightAxisId;
    static const Symbol UpDownAxisId;

    MapInput();
    ~MapInput() override;

    /// Of the right stick, or the left one; 0 while it does not hold the pad, or for another axis.
    float GetAxis(const Symbol& axis, bool rightStick) const;
    bool IsAttached() const { return m_attached; }

private:
    void Attach() override;
    void Detach() override;

    InputEventDispatcher m_dispatcher;
    InputHandlerSet m_handlers;
    bool m_attached = false;
};

}  // namespace game
