#pragma once

#include "game/ui/parts/UIPartScript.h"

namespace game {

/// Lays its subparts out one after another along a direction, aligns each on the line, can show
/// only a window of them (scrolling), and then takes the box of what it shows as its rectangle.
/// Every layout starts from the position of the first one.
class UIListScript : public UIPartScript {
public:
    explicit UIListScript(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}

    void BuildPrim() override;
    void DrawPrim() override;
    /// The list's own rectangle; the subparts are not consulted.
    Bounds GetBounds() const override;

    /// Writes the summed sizes of the subparts to the width and height, unless scrolling.
    void MeasureContent();

    static inline ScriptMember<int32_t> s_horzAlignment;
    static inline ScriptMember<int32_t> s_vertAlignment;
    static inline ScriptMember<float> s_horzSpacing;
    static inline ScriptMember<float> s_vertSpacing;
    static inline ScriptMember<float> s_horzFactor;
    static inline ScriptMember<float> s_vertFactor;
    static inline ScriptMember<ScriptRef<UIPartScript>> s_background;
    static inline ScriptMember<int32_t> s_scrollIndex;

private:
    float m_originX = 0;
    float m_originY = 0;
};

/// A list that takes the focus and the button events; its scripts choose what is selected.
class UIMenuScript final : public UIListScript {
public:
    explicit UIMenuScript(ScriptClass* scriptClass);
};

/// What the HUD shows for a timed, counted or bar-driven mission; its scripts run it.
class UIMissionScript final : public UIPartScript {
public:
    explicit UIMissionScript(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}

    /// Becomes a subpart of the screen "hudmainscreen", when there is one.
    void AddToHud();

    static inline ScriptEvent<void()> Send_stopmission;
};

}  // namespace game
