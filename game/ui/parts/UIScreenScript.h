#pragma once

#include "game/ui/parts/UIPartScript.h"

namespace game {

class UIManagerScript;

/// A part that is a whole screen: the manager keeps it, and while it is the top of the stack it
/// takes the actions and is drawn, inside a 2D viewport of its own rectangle.
class UIScreenScript : public UIPartScript {
public:
    static constexpr uint32_t kInitialFlags = kCanFocus | kHasFocus | kVisible | kHandlesInput;

    explicit UIScreenScript(ScriptClass* scriptClass);

    /// Nothing during a cinematic. The screen below the top first, when "drawpreviousscreen" asks
    /// for it; then the shade, the screen's viewport (which stays set) and the tree.
    void Render() override;

    static inline ScriptMember<ScriptRef<UIManagerScript>> s_uiManager;
    static inline ScriptMember<bool> s_shadeBackground;
    static inline ScriptMember<NTColor> s_shadeColor;
    static inline ScriptMember<bool> s_drawPreviousScreen;
};

}  // namespace game
