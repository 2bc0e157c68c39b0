/*
 * Draws the interface's rectangles, meters and line sliders. The quad widgets keep their corners
 * between draws: BuildCorners fills them from the part's rectangle, and DrawQuad passes them on
 * with the pixmap that the widget's GetPixmap supplies. The meter works out its bar at each draw
 * while an animation in the part's list moves its value; the two point at each other, and
 * whichever goes first clears the link. The slider places its knob when built or moved and draws
 * it under a shifted transform.
 */
#include "game/ui/widgets/UIRectScripts.h"

#include <utility>

namespace game {
namespace {

constexpr Color kWhite{1, 1, 1, 1};

uint32_t Pack(const Color& colour)
{
    return Render2D::PackColor(colour, colour.alpha);
}

Color Lerp(const Color& from, const Color& to, float t)
{
    return {from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
            from.blue + (to.blue - from.blue) * t, from.alpha + (to.alpha - from.alpha) * t};
}

}  // namespace

// Leaves `transparent` untouched when it returns null, so callers set it beforehand.
Pixmap* GetTexturePixmap(const qelNatives::NTTexture& texture, bool& transparent)
{
    static const Symbol kDefault("default");
    if (texture.GetName() == kDefault || !texture.GetPixmap()) {
        return nullptr;
    }
    transparent = texture.IsTransparent();
    return texture.GetPixmap();
}

// The quad

void UIQuadPart::SetUV(float uFrom, float vFrom, float uTo, float vTo)
{
    const float ut = GetUTile();
    const float vt = GetVTile();
    // The tiling is multiplied into the stored coordinates: with a u tile of 2 the span 0 to 1 is
    // kept as 0 to 2.
    const float u[4] = {uFrom * ut, uTo * ut, uTo * ut, uFrom * ut};
    const float v[4] = {vFrom * vt, vFrom * vt, vTo * vt, vTo * vt};
    for (int i = 0; i < 4; ++i) {
        m_vertices[i].u = u[i];
        m_vertices[i].v = v[i];
    }
    // Keeps BuildCorners from putting the plain 0 to 1 span back at the next build.
    SetFlag(kUVSet, true);
}

void UIQuadPart::SetWidthHeightToTexture()
{
    bool transparent = false;
    const Pixmap* pixmap = GetData() ? GetPixmap(transparent) : nullptr;
    if (!pixmap) {
        return;
    }
    float width = 0;
    float height = 0;
    float scale = 0;
    Render2D::GetScreenSize(width, height, scale);
    // Sizes are fractions of the screen, and the screen's scale counts for the height alone. At
    // scale 1 a 64 by 64 pixmap on a 640 by 480 screen becomes 0.1 wide and about 0.133 high.
    s_width(*this) = static_cast<float>(pixmap->GetWidth()) / width;
    s_height(*this) = scale * static_cast<float>(pixmap->GetHeight()) / height;
}

void UIQuadPart::BuildCorners()
{
    const float x = GetX();
    const float y = GetY();
    const float right = x + GetWidth();
    const float bottom = y + GetHeight();
    const float z = static_cast<float>(GetZSort());
    const float xs[4] = {x, right, right, x};
    const float ys[4] = {y, y, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        m_vertices[i].x = xs[i];
        m_vertices[i].y = ys[i];
        m_vertices[i].z = z;
    }
    if (!HasFlag(kUVSet)) {
        SetUV(0, 0, 1, 1);
    }
}

void UIQuadPart::DrawQuad(const Color& colour, bool shaded)
{
    if (!IsVisible()) {
        return;
    }
    Prim2D prim;
    prim.clampU = prim.clampV = HasFlag(kClampUV) ? 1 : 0;
    prim.colour = colour;
    bool transparent = false;
    if (Pixmap* pixmap = GetData() ? GetPixmap(transparent) : nullptr) {
        prim.texture = pixmap;
        prim.translucent = transparent;
    }
    // The renderer gets a copy, so the stored corners stay as built whatever it does to them.
    std::array<Vertex2D, 4> vertices = m_vertices;
    if (shaded) {
        Render2D::DrawShadedQuad(prim, vertices);
    } else {
        Render2D::DrawQuad(prim, vertices);
    }
    prim.texture = nullptr;
    UIPartScript::DrawPrim();
}

// The rectangles

Pixmap* UIFlatRectScript::GetPixmap(bool& transparent) const
{
    return GetTexturePixmap(s_texture(*this), transparent);
}

void UIFlatRectScript::DrawPrim()
{
    DrawQuad(s_flatColor.Get(*this), false);
}

void UIFlatRectScript::Offset(float dx, float dy)
{
    UIPartScript::Offset(dx, dy);
    // The corners hold absolute positions, so without a rebuild the rectangle would be drawn at
    // its old place.
    BuildPrim();
}

Pixmap* UIShadedRectScript::GetPixmap(bool& transparent) const
{
    return GetTexturePixmap(s_texture(*this), transparent);
}

void UIShadedRectScript::BuildPrim()
{
    BuildCorners();
    if (!GetData()) {
        return;
    }
    // Corner order: top left, top right, bottom right, bottom left.
    const uint32_t colours[4] = {Pack(s_colorTL(*this)), Pack(s_colorTR(*this)),
                                 Pack(s_colorBR(*this)), Pack(s_colorBL(*this))};
    auto& vertices = Vertices();
    for (int i = 0; i < 4; ++i) {
        // Corner colours are fixed here, so a changed member shows only after the next build,
        // unlike the flat rectangle's colour, which is read at each draw.
        vertices[i].colour = colours[i];
    }
}

void UIShadedRectScript::DrawPrim()
{
    DrawQuad(kWhite, true);
}

void UIShadedRectScript::Offset(float dx, float dy)
{
    UIPartScript::Offset(dx, dy);
    BuildPrim();
}

Pixmap* UIFlipTextureScript::GetPixmap(bool& transparent) const
{
    const auto& animation = s_textureAnim(*this);
    transparent = animation.IsTransparent();
    return animation.GetPixmap();
}

void UIFlipTextureScript::DrawPrim()
{
    DrawQuad(s_flatColor.Get(*this), false);
}

// The meter

std::array<Vertex2D, 4> UIMeterRectScript::BuildBar(bool textured) const
{
    const float units = s_units.Get(*this);
    // A value of 30 in 120 units fills 0.25, so a meter 0.4 wide at x 0.1 has a bar from 0.1 to
    // 0.2, or from 0.5 back to 0.4 when flipped.
    const float filled = units != 0 ? s_value.Get(*this) / units : 0;
    const float x = GetX();
    const float y = GetY();
    const float fill = GetWidth() * filled;
    const bool flip = s_flipHorz.Get(*this);
    const float start = flip ? x + GetWidth() : x;
    const float end = flip ? start - fill : start + fill;
    const float bottom = y + GetHeight();
    const float z = static_cast<float>(GetZSort());

    const Color startColour = s_startColor.Get(*this);
    const uint32_t base = Pack(startColour);
    const uint32_t edge = Pack(Lerp(startColour, s_endColor.Get(*this), filled));
    std::array<Vertex2D, 4> bar{};
    const float xs[4] = {start, end, end, start};
    const float ys[4] = {y, y, bottom, bottom};
    // Flipping puts the first corner on the right, so the colours are swapped to match: the start
    // colour stays on the bar's left and the blended one on its right, as u does below.
    const uint32_t colours[4] = {flip ? edge : base, flip ? base : edge, flip ? base : edge,
                                 flip ? edge : base};
    float us[4] = {};
    float vs[4] = {};
    if (textured) {
        const float startU = s_startU.Get(*this);
        const float startV = s_startV.Get(*this);
        const float uA = startU + (s_endU.Get(*this) - startU) * filled;
        const float vA = startV + (s_endV.Get(*this) - startV) * filled;
        const float plainU[4] = {0, uA, uA, 0};
        const float flipU[4] = {uA, 0, 0, uA};
        for (int i = 0; i < 4; ++i) {
            us[i] = flip ? flipU[i] : plainU[i];
        }
        vs[2] = vs[3] = vA;
    }
    for (int i = 0; i < 4; ++i) {
        bar[i] = {xs[i], ys[i], z, colours[i], us[i], vs[i], {}};
    }
    return bar;
}

void UIMeterRectScript::DrawPrim()
{
    if (!IsVisible() || !GetData()) {
        return;
    }
    Prim2D prim;
    bool transparent = false;
    Pixmap* pixmap = GetTexturePixmap(s_texture(*this), transparent);
    if (pixmap) {
        prim.texture = pixmap;
        prim.translucent = transparent;
    }
    std::array<Vertex2D, 4> bar = BuildBar(pixmap != nullptr);
    Render2D::DrawShadedQuad(prim, bar);
    prim.texture = nullptr;
    UIPartScript::DrawPrim();
}

UIMeterRectScript::~UIMeterRectScript()
{
    // Finished moves that a later one replaced are still listed until the part drops them, and
    // must not reach back into a meter that is gone.
    for (uint32_t i = 0; i < GetAnim2DCount(); ++i) {
        Anim2D& animation = GetAnim2DAt(i);
        if (animation.GetKind() == Anim2DKind::MeterValue) {
            static_cast<UIMeterValueAnim&>(animation).Detach();
        }
    }
}

void UIMeterRectScript::AnimateValueTo(float target, float time)
{
    static const Symbol kValue("value");
    float current = s_value.Get(*this);
    if (UIMeterValueAnim* running = std::exchange(m_valueAnim, nullptr)) {
        if (!running->IsDone()) {
            // The value reached so far becomes the new start. The old move is then detached, so it
            // writes nothing more to the meter even while the list still holds it.
            running->Evaluate({&current, 1});
            running->Detach();
            // Goes by name, so it must come before the new move, also named "value", joins the
            // list.
            KillAnim2D(kValue);
        }
    }
    auto* animation =
        new (UIMeterValueAnim::kAllocKind) UIMeterValueAnim(*this, current, target, time);
    if (!animation) {
        return;
    }
    AddAnim2D(Anim2DPtr(animation));
    m_valueAnim = animation;
}

UIMeterValueAnim::UIMeterValueAnim(UIMeterRectScript& meter, float from, float to, float time)
    : Anim2D(Anim2DKind::MeterValue, Anim2D(1, 2)), m_meter(&meter)
{
    // The first key carries the whole time of the move; the second only has to hold the target.
    SetKey(0, {&from, 1}, time);
    SetKey(1, {&to, 1}, kLastKeyDuration);
    SetName(Symbol("value"));
}

UIMeterValueAnim::~UIMeterValueAnim()
{
    // A newer move may already have taken the meter's pointer, so an animation clears it only when
    // it is the one named there.
    if (m_meter && m_meter->m_valueAnim == this) {
        m_meter->m_valueAnim = nullptr;
    }
}

void UIMeterValueAnim::ApplyToMeter()
{
    if (!m_meter || !m_meter->GetData()) {
        return;
    }
    float value = UIMeterRectScript::s_value.Get(*m_meter);
    Evaluate({&value, 1});
    // Stored before the event is sent, so a handler that reads "value" sees the new one.
    UIMeterRectScript::s_value.Set(*m_meter, value);
    UIMeterRectScript::Send_onupdatevalue(*m_meter, value);
}

// The slider

UILineSliderScript::UILineSliderScript(ScriptClass* scriptClass) : UIPartScript(scriptClass)
{
    SetFlag(kCanFocus, true);
    SetFlag(kHandlesInput, true);
}

void UILineSliderScript::BuildPrim()
{
    const float startValue = s_startValue.Get(*this);
    const float range = s_endValue.Get(*this) - startValue;
    // One share serves both axes, so the knob runs along the rectangle's diagonal from the top
    // left. A value of 15 between 10 and 30 gives 0.25; equal ends put the knob at the start.
    const float t = range != 0 ? (s_value.Get(*this) - startValue) / range : 0;
    m_knobX = GetX() + GetWidth() * t;
    m_knobY = GetY() + GetHeight() * t;
}

void UILineSliderScript::DrawPrim()
{
    UIPartScript* knob = GetData() ? s_slider(*this).Get() : nullptr;
    if (!IsVisible() || !knob) {
        return;
    }
    // The shift is for the knob alone; unless the saved transform came back, whatever is drawn
    // later would be shifted too.
    const UITransform::Matrix saved = Render2D::GetXYTransform();
    Render2D::TranslateXY(m_knobX, m_knobY);
    knob->Render();
    Render2D::SetXYTransform(saved);
}

void UILineSliderScript::Offset(float dx, float dy)
{
    UIPartScript::Offset(dx, dy);
    BuildPrim();
}

}  // namespace game
