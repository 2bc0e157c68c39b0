/*
 * Turns a string-table key into text, then measures, draws and bounds it, with variants that page
 * through it, cycle keys or show a clock. BuildPrim fills m_text and stores the part's size;
 * DrawPrim and GetBounds work from those results, so a changed key shows only after another build.
 * The selector and the timer write the key and then build, while the scroller replaces only the
 * drawing. Drawing may scale the shared XY transform, which is put back before the method returns.
 */
#include "game/ui/widgets/UITextScript.h"

#include "render/pixmap/TextEscapes.h"

#include <algorithm>
#include <cstdio>

namespace game {

// The text widget

UITextScript::~UITextScript()
{
    Render2D::FreeTextCache(m_cache);
}

const Font* UITextScript::GetFont() const
{
    return GetData() ? s_textFont(*this).GetFont() : nullptr;
}

const NTColor& UITextScript::GetColour() const
{
    return HasFlag(kDisabled) ? s_disabledTextColor(*this) : s_textColor(*this);
}

void UITextScript::BuildPrim()
{
    // The cache belongs to the old text, so it goes first, even when the build stops early below.
    ClearCache();
    const Symbol key = s_textKey.Get(*this);
    // Without data, table or key the text becomes empty, which makes DrawPrim skip it; width and
    // height keep the values of the last build.
    if (!GetData() || s_textKeyTable(*this).IsNull() || key == Symbol()) {
        m_text = "";
        return;
    }
    // Under kNoTextLookup the key's own characters are the text, though the table must still be
    // set to get this far.
    m_text = HasFlag(kNoTextLookup) ? key.ToString() : s_textKeyTable(*this).GetString(key);
    if (m_text.FindCStr("\\") != String::kNone) {
        m_text = ExpandTextEscapes(m_text);
    }
    const float textWidth = s_textWidth(*this);
    const float textHeight = s_textHeight(*this);
    // These go into MeasureText holding the fixed size, 0 where there is none, and come back as
    // the measured one.
    float width = textWidth;
    float height = textHeight;
    float lineHeight = 0;
    float ascent = 0;
    Render2D::MeasureText(GetFont(), m_text.CStr(), width, height, lineHeight, ascent);
    // Only a measured size is scaled: 120 measured at scale 0.5 stores 60, while a fixed width of
    // 200 stays 200.
    s_width(*this) = textWidth != 0 ? textWidth : width * s_scaleX(*this);
    s_height(*this) = textHeight != 0 ? textHeight : height * s_scaleY(*this);
}

bool UITextScript::BeginScale(UITransform::Matrix& saved) const
{
    const float sx = s_scaleX(*this);
    const float sy = s_scaleY(*this);
    // Nothing is written to `saved` here, so a caller may restore from it only after true.
    if (sx == 1 && sy == 1) {
        return false;
    }
    saved = Render2D::GetXYTransform();
    Render2D::ScaleXY(sx, sy, GetX(), GetY());
    return true;
}

void UITextScript::DrawPrim()
{
    if (!IsVisible() || m_text.IsEmpty() || !GetData()) {
        return;
    }
    const Vec4 position{GetX(), GetY(), static_cast<float>(GetZSort()), 0};
    const NTColor& colour = GetColour();
    UITransform::Matrix saved{};
    const bool scaled = BeginScale(saved);
    if (Render2D::GetAlpha() != 1) {
        m_cache.texture = nullptr;
    }
    if (Render2D::UpdateCachedTextAlpha(m_cache, GetFont(), colour)) {
        Render2D::DrawCachedText(m_cache);
    } else {
        float height = s_textHeight(*this);
        Render2D::DrawText2D(GetFont(), m_text.CStr(), position, s_textWidth(*this), height,
                             s_horzAlignment(*this), s_vertAlignment(*this), colour, &m_cache);
    }
    // The base class draws before the transform is restored, so what it draws is scaled as well.
    UIPartScript::DrawPrim();
    if (scaled) {
        Render2D::SetXYTransform(saved);
    }
}

void UITextScript::ExtendBySubparts(Bounds& bounds) const
{
    // The box can only grow: each side moves outwards or stays. Null and excluded subparts have no
    // say.
    for (uint32_t i = 0; i < GetSubpartCount(); ++i) {
        const UIPartScript* part = GetSubpartAt(static_cast<int>(i));
        if (!part || part->HasFlag(kBoundExcluded)) {
            continue;
        }
        const Bounds sub = part->GetBounds();
        bounds.left = std::min(bounds.left, sub.left);
        bounds.top = std::min(bounds.top, sub.top);
        bounds.right = std::max(bounds.right, sub.right);
        bounds.bottom = std::max(bounds.bottom, sub.bottom);
    }
}

UIPartScript::Bounds UITextScript::GetBounds() const
{
    const float textWidth = s_textWidth.Get(*this);
    const float textHeight = s_textHeight.Get(*this);
    const float w = textWidth != 0 ? textWidth : GetWidth();
    const float h = textHeight != 0 ? textHeight : GetHeight();
    const float x = GetX();
    const float y = GetY();
    Bounds bounds{x, y, x + w, y + h};
    // With x 100 and w 40, -1 gives 100 to 140 and 1 gives 60 to 100. Other values give 80 to 120,
    // or 100 to 140 under a fixed height.
    switch (s_horzAlignment.Get(*this)) {
    case -1:
        break;
    case 1:
        bounds.left = x - w;
        bounds.right = x;
        break;
    default:
        // The data's centred texts rely on the height, not the width, deciding this.
        if (textHeight == 0) {
            bounds.left = x - w / 2;
            bounds.right = x + w / 2;
        }
        break;
    }
    // With y 50 and h 20 this gives 30 to 50; other alignments, and texts of fixed height, reach
    // down from y instead.
    if (s_vertAlignment.Get(*this) == 1 && textHeight == 0) {
        bounds.top = y - h;
        bounds.bottom = y;
    }
    ExtendBySubparts(bounds);
    return bounds;
}

void UITextScript::ClearCache()
{
    Render2D::FreeTextCache(m_cache);
    UIPartScript::ClearCache();
}

// The scroller

void UITextScrollerScript::DrawPrim()
{
    // Returning here leaves "nexttextoffset" at its previous value.
    if (!IsVisible() || GetTextString().IsEmpty() || !GetData()) {
        return;
    }
    const String& text = GetTextString();
    const int32_t offset = s_textOffset(*this);
    // An offset equal to the length is outside: a text of 10 characters takes 0 to 9.
    const bool inside = offset >= 0 && static_cast<uint32_t>(offset) < text.GetLength();
    const char* rest = nullptr;
    UITransform::Matrix saved{};
    const bool scaled = BeginScale(saved);
    if (inside) {
        const Vec4 position{GetX(), GetY(), static_cast<float>(GetZSort()), 0};
        float height = s_textHeight(*this);
        rest = Render2D::DrawText2D(GetFont(), text.CStr() + offset, position, s_textWidth(*this),
                                    height, s_horzAlignment(*this), s_vertAlignment(*this),
                                    GetColour(), nullptr);
    }
    // `rest` points into the whole text, so the result counts from its start: a page from 10 that
    // stops before character 25 writes 25, ready to be the next offset.
    s_nextTextOffset(*this) = rest ? static_cast<int32_t>(rest - text.CStr()) : -1;
    // Called past UITextScript::DrawPrim, which would draw the text again from its beginning.
    UIPartScript::DrawPrim();
    if (scaled) {
        Render2D::SetXYTransform(saved);
    }
}

// The selector

UITextSelectorScript::UITextSelectorScript(ScriptClass* scriptClass) : UITextScript(scriptClass)
{
    SetFlag(kCanFocus, true);
    SetFlag(kHandlesInput, true);
}

Symbol UITextSelectorScript::GetTextKeyAt(int32_t index) const
{
    if (index < 0 || index >= GetTextKeyCount()) {
        return {};
    }
    return m_keys[static_cast<uint32_t>(index)];
}

UIPartScript::Bounds UITextSelectorScript::BuildKey(const Symbol& key)
{
    if (GetData() && !(s_textKey(*this) == key)) {
        s_textKey(*this) = key;
    }
    // Built even when the key is unchanged, since the size read below comes from the build.
    BuildPrim();
    // Qualified, because a virtual call would come back to the selector's GetBounds, which calls
    // this method, without end.
    return UITextScript::GetBounds();
}

UIPartScript::Bounds UITextSelectorScript::GetBounds() const
{
    // Measuring shows each entry in turn; the shown one is put back at the end.
    auto& self = const_cast<UITextSelectorScript&>(*this);
    // Without keys this builds the empty Symbol, so the text is empty.
    Bounds bounds = self.BuildKey(GetTextKeyAt(0));
    for (int32_t i = 1; i < GetTextKeyCount(); ++i) {
        const Bounds entry = self.BuildKey(GetTextKeyAt(i));
        bounds.left = std::min(bounds.left, entry.left);
        bounds.top = std::min(bounds.top, entry.top);
        bounds.right = std::max(bounds.right, entry.right);
        bounds.bottom = std::max(bounds.bottom, entry.bottom);
    }
    // Three keys thus cost four builds per call, each dropping the text cache. A selected index
    // outside the keys leaves the text empty.
    self.BuildKey(GetTextKeyAt(s_textSelIndex.Get(*this)));
    return bounds;
}

// The timer

String UITimerScript::FormatTime(float seconds)
{
    constexpr float kPerMinute = 0.016666668f;
    constexpr int kMaxHundredths = 99;
    // For 75.25 seconds: 1 minute, 15.25 left, 15 whole and 25 hundredths, giving "01:15:25".
    const int minutes = static_cast<int>(seconds * kPerMinute);
    const float s = seconds - static_cast<float>(minutes) * 60;
    const int whole = static_cast<int>(s);
    // Rounding could reach 100, which would need a third digit: 9.999 gives 100 and is held at 99,
    // without a carry into the seconds.
    const int hundredths =
        std::min(static_cast<int>((s - static_cast<float>(whole)) * 100 + 0.5f), kMaxHundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", minutes, whole, hundredths);
    return String(text);
}

void UITimerScript::BuildPrim()
{
    if (GetData()) {
        // The formatted time is stored as the key; the base build shows it as it stands under
        // kNoTextLookup and looks it up in the table otherwise.
        s_textKey(*this) = Symbol(FormatTime(s_time(*this)));
    }
    UITextScript::BuildPrim();
}

bool UITimerScript::Tick(float dt)
{
    if (!IsGamePaused() && GetData()) {
        const float target = s_stopTime(*this);
        float time = s_time(*this);
        // Time runs either way and is clamped to the target: 0.01 with a step of 0.016 towards 0
        // lands on exactly 0, so the equality test below can hold.
        if (target < time) {
            time = std::max(time - dt, target);
        } else if (target > time) {
            time = std::min(time + dt, target);
        }
        s_time(*this) = time;
        BuildPrim();
        if (time == target) {
            // Sent after the last time is stored and built, so a handler finds the final text in
            // place.
            Send_ontimerdone(*this);
        }
    }
    return UITextScript::Tick(dt);
}

}  // namespace game
