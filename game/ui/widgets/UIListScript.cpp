/*
 * Lays out a list's subparts along a cursor that moves on by each shown part's size and spacing,
 * and hooks a mission part into the HUD screen. BuildPrim keeps the first position as a fixed
 * origin, has MeasureContent write the size that vertical centring needs, then moves the subparts
 * and overwrites the list's rectangle with the box of what it showed. With a scroll index the
 * rectangle is an input instead: it decides which parts fit and is not rewritten.
 */
#include "game/ui/widgets/UIListScript.h"

#include "game/ui/parts/UIManagerScript.h"
#include "game/ui/parts/UIScreenScript.h"

#include <algorithm>

namespace game {
namespace {

/// Off the screen either way, so that the first subpart shown replaces them.
constexpr float kNoBound = 5;

// Gives the shift that puts a part's low edge (-1), high edge (1) or middle on the cursor.
// `centreSpan` is the part's own width across but the whole list's height down, so a column is
// centred as one block. With cursor 0.5, low 0.25 and span 0.25 the shift is 0.125, and the part
// covers 0.375 to 0.625.
float AlignOffset(int32_t alignment, float cursor, float low, float high, float centreSpan)
{
    switch (alignment) {
    case -1:
        return cursor - low;
    case 1:
        return cursor - high;
    default:
        return cursor - low - centreSpan / 2;
    }
}

}  // namespace

void UIListScript::MeasureContent()
{
    if (!GetData() || s_scrollIndex(*this) >= 0 || GetSubpartCount() == 0) {
        return;
    }
    const float horzFactor = s_horzFactor(*this);
    const float vertFactor = s_vertFactor(*this);
    float width = 0;
    float height = 0;
    bool measured = false;
    for (uint32_t i = 0; i < GetSubpartCount(); ++i) {
        const UIPartScript* part = GetSubpartAt(static_cast<int>(i));
        if (!part || part->HasFlag(kBoundExcluded)) {
            continue;
        }
        const Bounds bounds = part->GetBounds();
        width += (bounds.right - bounds.left) * horzFactor;
        height += (bounds.bottom - bounds.top) * vertFactor;
        measured = true;
    }
    if (!measured) {
        width -= s_horzSpacing(*this);
        height -= s_vertSpacing(*this);
    }
    s_width(*this) = width;
    s_height(*this) = height;
}

void UIListScript::BuildPrim()
{
    if (HasFlag(kNoAutoLayout) || !GetData()) {
        return;
    }
    // A layout overwrites x and y with the corner of the box, so starting from them again would
    // make a centred list drift at every build.
    if (!HasFlag(kLayoutOriginSet)) {
        m_originX = GetX();
        m_originY = GetY();
        SetFlag(kLayoutOriginSet, true);
    }
    float cursorX = m_originX;
    float cursorY = m_originY;
    MeasureContent();
    const int32_t horzAlignment = s_horzAlignment(*this);
    const int32_t vertAlignment = s_vertAlignment(*this);
    const float horzSpacing = s_horzSpacing(*this);
    const float vertSpacing = s_vertSpacing(*this);
    const float horzFactor = s_horzFactor(*this);
    const float vertFactor = s_vertFactor(*this);
    const int32_t scrollIndex = s_scrollIndex(*this);
    // Must be read after MeasureContent, which replaces the height unless the list scrolls.
    const float listHeight = GetHeight();

    Bounds box{kNoBound, kNoBound, -kNoBound, -kNoBound};
    const bool scrolling = scrollIndex >= 0;
    bool fits = true;
    // Handlers may change the list while it is laid out, so the count is read at every step.
    for (uint32_t i = 0; i < GetSubpartCount(); ++i) {
        UIPartScript* part = GetSubpartAt(static_cast<int>(i));
        if (!part || part->HasFlag(kAbsoluteXY)) {
            continue;
        }
        Bounds b = part->GetBounds();
        const float w = b.right - b.left;
        const float h = b.bottom - b.top;
        // Other horizontal alignments than -1, 0 and 1 centre on the list's start, as data knows.
        const float dx = horzAlignment == -1 || horzAlignment == 0 || horzAlignment == 1
                             ? AlignOffset(horzAlignment, cursorX, b.left, b.right, w)
                             : cursorX - 0.5f;
        const float dy = AlignOffset(vertAlignment, cursorY, b.top, b.bottom, listHeight);
        part->Offset(dx, dy);
        b = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
        if (scrolling) {
            if (static_cast<int32_t>(i) < scrollIndex) {
                part->SetFlag(kVisible, false);
            } else {
                // Once one part overruns the rectangle, the later ones stay hidden even if they
                // would fit, so the window is an unbroken run.
                if (fits && ((vertFactor != 0 && GetY() + GetHeight() < b.bottom) ||
                             (horzFactor != 0 && GetX() + GetWidth() < b.right))) {
                    fits = false;
                }
                part->SetFlag(kVisible, fits);
            }
        }
        // A hidden part takes no room: the cursor stays, so the first part shown is aligned on the
        // origin.
        if (!part->IsVisible()) {
            continue;
        }
        // Spacing is added even where the factor is 0, so a column needs a horizontal spacing of 0
        // to stay straight. With height 0.1, factor 1 and spacing 0.02 the next part starts 0.12
        // lower.
        cursorX += horzSpacing + w * horzFactor;
        cursorY += vertSpacing + h * vertFactor;
        box.left = std::min(box.left, b.left);
        box.top = std::min(box.top, b.top);
        box.right = std::max(box.right, b.right);
        box.bottom = std::max(box.bottom, b.bottom);
    }
    if (!scrolling) {
        s_x(*this) = box.left;
        s_y(*this) = box.top;
        s_width(*this) = box.right - box.left;
        s_height(*this) = box.bottom - box.top;
    }
}

UIPartScript::Bounds UIListScript::GetBounds() const
{
    const float x = GetX();
    const float y = GetY();
    return {x, y, x + GetWidth(), y + GetHeight()};
}

void UIListScript::DrawPrim()
{
    if (!IsVisible()) {
        return;
    }
    if (UIPartScript* background = GetData() ? s_background(*this).Get() : nullptr) {
        background->Render();
    }
    UIPartScript::DrawPrim();
}

UIMenuScript::UIMenuScript(ScriptClass* scriptClass) : UIListScript(scriptClass)
{
    SetFlag(kCanFocus, true);
    SetFlag(kHandlesInput, true);
}

void UIMissionScript::AddToHud()
{
    static const Symbol kHud("hudmainscreen");
    UIManagerScript* manager = UIManagerScript::GetCurrent();
    if (UIScreenScript* hud = manager ? manager->GetScreen(kHud) : nullptr) {
        hud->AddSubpart(this);
    }
}

}  // namespace game
