#pragma once

#include "game/ui/Render2D.h"
#include "game/ui/parts/UIPartScript.h"
#include "natives/render/RenderTextureAnimNatives.h"
#include "natives/render/TextureNatives.h"

#include <array>

namespace game {

/// What the quad widgets share: four corners, top left first and round the edge, whose texture
/// coordinates are set once and kept until the next "setuv".
class UIQuadPart : public UIPartScript {
public:
    explicit UIQuadPart(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}

    /// From "utile" and "vtile" as they are now.
    void SetUV(float uFrom, float vFrom, float uTo, float vTo);
    /// Width and height in viewport units from the pixmap's size; nothing without a pixmap.
    void SetWidthHeightToTexture();

    std::span<const Vertex2D, 4> GetVertices() const { return m_vertices; }

protected:
    /// "utile" and "vtile", which each widget's class lays out in its own place.
    virtual float GetUTile() const = 0;
    virtual float GetVTile() const = 0;
    /// The corners from the part's rectangle, and the first texture coordinates.
    void BuildCorners();
    /// The pixmap to draw with and its transparency, or null.
    virtual Pixmap* GetPixmap(bool& transparent) const = 0;
    /// Draws the quad as flat or shaded, then the border; nothing when hidden.
    void DrawQuad(const Color& colour, bool shaded);
    std::array<Vertex2D, 4>& Vertices() { return m_vertices; }

private:
    alignas(16) std::array<Vertex2D, 4> m_vertices{};
};

/// A quad widget with "utile" and "vtile" of its own class's layout.
template <class Widget>
class UITiledQuad : public UIQuadPart {
public:
    explicit UITiledQuad(ScriptClass* scriptClass) : UIQuadPart(scriptClass) {}

    static inline ScriptMember<float> s_uTile;
    static inline ScriptMember<float> s_vTile;

protected:
    float GetUTile() const override { return s_uTile.Get(*this); }
    float GetVTile() const override { return s_vTile.Get(*this); }
};

/// A rectangle in one colour, optionally textured.
class UIFlatRectScript final : public UITiledQuad<UIFlatRectScript> {
public:
    explicit UIFlatRectScript(ScriptClass* scriptClass) : UITiledQuad(scriptClass) {}

    void BuildPrim() override { BuildCorners(); }
    void DrawPrim() override;
    void Offset(float dx, float dy) override;

    static inline ScriptMember<NTColor> s_flatColor;
    static inline ScriptMember<qelNatives::NTTexture> s_texture;

private:
    Pixmap* GetPixmap(bool& transparent) const override;
};

/// A rectangle with a colour for each corner, optionally textured.
class UIShadedRectScript final : public UITiledQuad<UIShadedRectScript> {
public:
    explicit UIShadedRectScript(ScriptClass* scriptClass) : UITiledQuad(scriptClass) {}

    void BuildPrim() override;
    void DrawPrim() override;
    void Offset(float dx, float dy) override;

    static inline ScriptMember<NTColor> s_colorTL;
    static inline ScriptMember<NTColor> s_colorTR;
    static inline ScriptMember<NTColor> s_colorBL;
    static inline ScriptMember<NTColor> s_colorBR;
    static inline ScriptMember<qelNatives::NTTexture> s_texture;

private:
    Pixmap* GetPixmap(bool& transparent) const override;
};

/// A rectangle showing the current frame of a texture animation. Unlike the other rectangles it
/// stays where it was built when moved, until it is built again.
class UIFlipTextureScript final : public UITiledQuad<UIFlipTextureScript> {
public:
    explicit UIFlipTextureScript(ScriptClass* scriptClass) : UITiledQuad(scriptClass) {}

    void BuildPrim() override { BuildCorners(); }
    void DrawPrim() override;

    static inline ScriptMember<NTColor> s_flatColor;
    static inline ScriptMember<qelNatives::NTRenderTextureAnim> s_textureAnim;

private:
    Pixmap* GetPixmap(bool& transparent) const override;
};

class UIMeterValueAnim;

/// A horizontal bar filled to "value" of "units", with a colour and texture ramp; it works out
/// everything as it draws.
class UIMeterRectScript final : public UIPartScript {
public:
    explicit UIMeterRectScript(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}
    ~UIMeterRectScript() override;

    /// Moves "value" linearly to `target` over `time` seconds, from where a running move got to.
    void AnimateValueTo(float target, float time);
    UIMeterValueAnim* GetValueAnim() const { return m_valueAnim; }

    /// Draws an empty bar when "units" is 0.
    void DrawPrim() override;
    /// The corners of the bar as it would be drawn now.
    std::array<Vertex2D, 4> BuildBar(bool textured) const;

    static inline ScriptMember<float> s_units;
    static inline ScriptMember<float> s_value;
    static inline ScriptMember<float> s_startU;
    static inline ScriptMember<float> s_endU;
    static inline ScriptMember<float> s_startV;
    static inline ScriptMember<float> s_endV;
    static inline ScriptMember<NTColor> s_startColor;
    static inline ScriptMember<NTColor> s_endColor;
    static inline ScriptMember<qelNatives::NTTexture> s_texture;
    static inline ScriptMember<bool> s_flipHorz;
    static inline ScriptEvent<void(float value)> Send_onupdatevalue;

private:
    friend class UIMeterValueAnim;

    /// The running move of "value", which the part's animation list owns.
    UIMeterValueAnim* m_valueAnim = nullptr;
};

/// The animation named "value" that moves a meter's value while its part is drawn, and tells the
/// meter's script each time.
class UIMeterValueAnim final : public Anim2D {
public:
    static constexpr float kLastKeyDuration = 0.01f;
    /// The memory reports count these moves under kind 44, which the engine's list names Sound.
    static constexpr AllocKind kAllocKind = AllocKind::Sound;

    UIMeterValueAnim(UIMeterRectScript& meter, float from, float to, float time);
    ~UIMeterValueAnim();

    /// Writes the value reached to the meter's "value" and sends it "onupdatevalue".
    void ApplyToMeter();
    void Detach() { m_meter = nullptr; }

private:
    UIMeterRectScript* m_meter;
};

/// A knob part drawn at a place along the slider that its value gives; it takes the focus.
class UILineSliderScript final : public UIPartScript {
public:
    explicit UILineSliderScript(ScriptClass* scriptClass);

    void BuildPrim() override;
    void DrawPrim() override;
    void Offset(float dx, float dy) override;

    float GetKnobX() const { return m_knobX; }
    float GetKnobY() const { return m_knobY; }

    static inline ScriptMember<ScriptRef<UIPartScript>> s_slider;
    static inline ScriptMember<float> s_startValue;
    static inline ScriptMember<float> s_endValue;
    static inline ScriptMember<float> s_value;

private:
    float m_knobX = 0;
    float m_knobY = 0;
};

/// A texture counts only when it has a pixmap and is not named "default".
Pixmap* GetTexturePixmap(const qelNatives::NTTexture& texture, bool& transparent);

}  // namespace game
