/*
 * Implements the tree of interface parts: drawing, geometry, input and 2D animations. A draw
 * applies the part's animations, renders the subparts, draws the part itself and then undoes the
 * animations, reporting those that are done. An action goes down through the subparts that have
 * focus until one claims it through the s_handledInput member. Script handlers may change the tree
 * or the animation list while an event runs, so loops that send events go by index, read the count
 * afresh and hold a reference to the object they work on.
 */
#include "game/ui/parts/UIPartScript.h"

#include "core/object/GarbageCollector.h"
#include "core/tasks/TimeGroup.h"
#include "game/app/flow/GameFlowBase.h"
#include "game/app/flow/Stage.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/input/UIInput.h"
#include "game/ui/Render2D.h"
#include "game/ui/parts/UIScreenScript.h"
#include "render/view/View.h"

#include <algorithm>
#include <utility>

namespace game {
namespace {

using ButtonEvent = ScriptEvent<void()>;

/// Which button event an action becomes, in the order in which actions are compared.
struct ButtonRow {
    // Both members are references, so building the table only binds them and reads no symbol. It
    // therefore does not depend on the action symbols being initialised before it.
    const Symbol& action;
    ButtonEvent& event;
};

// Two actions share the start button event: the end of the splash screen and the menu switch. The
// first matching row wins.
const ButtonRow kButtonRows[] = {
    {actions::kEndSplashScreen, UIPartScript::Send_startbutton},
    {actions::kUp, UIPartScript::Send_upbutton},
    {actions::kDown, UIPartScript::Send_downbutton},
    {actions::kLeft, UIPartScript::Send_leftbutton},
    {actions::kRight, UIPartScript::Send_rightbutton},
    {actions::kOk, UIPartScript::Send_okbutton},
    {actions::kBack, UIPartScript::Send_backbutton},
    {actions::kCancel, UIPartScript::Send_cancelbutton},
    {actions::kContext, UIPartScript::Send_contextbutton},
    {actions::kL1, UIPartScript::Send_toplefttrigger},
    {actions::kR1, UIPartScript::Send_toprighttrigger},
    {actions::kSwitchMenu, UIPartScript::Send_startbutton},
    {actions::kSelect, UIPartScript::Send_selectbutton},
};

// Null for an action with no row, such as kOpenMap; HandleInputAction then sends nothing.
const ButtonEvent* FindButtonEvent(const Symbol& action)
{
    for (const ButtonRow& row : kButtonRows) {
        if (row.action == action) {
            return &row.event;
        }
    }
    return nullptr;
}

/// A negative size still gives a proper rectangle.
UIPartScript::Bounds OwnRectangle(float x, float y, float width, float height)
{
    // For example, x 10 with width -4 gives left 10 and right 6, which are swapped to 6 and 10.
    // Widen relies on this order.
    UIPartScript::Bounds bounds{x, y, x + width, y + height};
    if (bounds.right < bounds.left) {
        std::swap(bounds.left, bounds.right);
    }
    if (bounds.bottom < bounds.top) {
        std::swap(bounds.top, bounds.bottom);
    }
    return bounds;
}

void Widen(UIPartScript::Bounds& bounds, const UIPartScript::Bounds& other)
{
    bounds.left = std::min(bounds.left, other.left);
    bounds.top = std::min(bounds.top, other.top);
    bounds.right = std::max(bounds.right, other.right);
    bounds.bottom = std::max(bounds.bottom, other.bottom);
}

}  // namespace

UIPartScript::UIPartScript(ScriptClass* scriptClass) : BaseScript(scriptClass, true)
{
    SetTimeScaleGroup(TimeGroups::Get().GetUI());
}

UIPartScript::~UIPartScript()
{
    // Only this part's own animations are stopped: the subparts are objects of their own and may
    // live on.
    KillAllAnim2D(false);
    m_applied.Clear();
}

void UIPartScript::MarkReferences()
{
    BaseScript::MarkReferences();
    for (const ScriptRef<UIPartScript>& subpart : m_subparts) {
        Grey(subpart.Get());
    }
    // The parent is marked too, so a part that is still reachable keeps the part it points up to
    // alive.
    Grey(m_parent.Get());
}

// Drawing

void UIPartScript::DrawPrim()
{
    if (IsVisible()) {
        DrawBorder();
    }
}

void UIPartScript::DrawBorder() const
{
    if (!GetData()) {
        return;
    }
    const NTColor colour = s_borderLineColor(*this);
    if (!(colour.alpha > 0)) {
        return;
    }
    // A positive offset pushes the frame outwards on all sides: x 100, width 50 and offset 2 give
    // a frame from 98 to 152.
    const float offset = s_borderLineOffset(*this);
    const float left = GetX() - offset;
    const float top = GetY() - offset;
    const float right = GetX() + GetWidth() + offset;
    const float bottom = GetY() + GetHeight() + offset;
    // The vertices are taken in pairs, one pair for each side, which is why every corner appears
    // twice.
    LineVertex2D lines[] = {
        {left, top, 0, 0},     {right, top, 0, 0},   {right, top, 0, 0},   {right, bottom, 0, 0},
        {right, bottom, 0, 0}, {left, bottom, 0, 0}, {left, bottom, 0, 0}, {left, top, 0, 0},
    };
    Prim2D prim;
    prim.colour = colour;
    Render2D::DrawLines(GetZSort() - 1, prim, lines);
}

// A hidden part hides its whole subtree. Its animations are then neither applied nor checked for
// being done, so their done events wait until it is rendered again.
void UIPartScript::Render()
{
    if (IsVisible()) {
        RenderTree();
    }
}

void UIPartScript::RenderTree()
{
    // Applied before the subparts are rendered, so that they are drawn while the animated values
    // are in place; undone only after the part's own drawing, which comes last.
    ApplyAnimationState();
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        if (UIPartScript* subpart = m_subparts[i]) {
            subpart->Render();
        }
    }
    Send_drawprim(*this);
    RestoreAnimationState();
}

// Geometry

UIPartScript::Bounds UIPartScript::GetBounds() const
{
    Bounds bounds = OwnRectangle(GetX(), GetY(), GetWidth(), GetHeight());
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        const UIPartScript* subpart = m_subparts[i];
        // The flag leaves out the subpart together with everything below it. Hidden subparts still
        // count. A part from 0 to 10 with a subpart from 8 to 20 gives 0 to 20.
        if (subpart && !subpart->HasFlag(kBoundExcluded)) {
            Widen(bounds, subpart->GetBounds());
        }
    }
    return bounds;
}

// Positions are not relative to the parent, so the move has to reach every subpart: with dx 5, a
// part at 10 and its subpart at 14 go to 15 and 19. A part flagged kAbsoluteXY stays where it is,
// and so does its subtree.
void UIPartScript::Offset(float dx, float dy)
{
    if (HasFlag(kAbsoluteXY)) {
        return;
    }
    s_x.Set(*this, GetX() + dx);
    s_y.Set(*this, GetY() + dy);
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        if (UIPartScript* subpart = m_subparts[i]) {
            subpart->Offset(dx, dy);
        }
    }
}

void UIPartScript::ClearCache()
{
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        if (UIPartScript* subpart = m_subparts[i]) {
            subpart->ClearCache();
        }
    }
}

void UIPartScript::SetXYWHBounds()
{
    Bounds bounds{1, 1, 0, 0};
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        if (const UIPartScript* subpart = m_subparts[i]) {
            Widen(bounds, subpart->GetBounds());
        }
    }
    s_x.Set(*this, bounds.left);
    s_y.Set(*this, bounds.top);
    s_width.Set(*this, bounds.right - bounds.left);
    s_height.Set(*this, bounds.bottom - bounds.top);
}

// Goes through the whole subtree, hidden parts included, because AddSubpart places each level
// below its parent's sort value.
int32_t UIPartScript::MinZSort() const
{
    int32_t lowest = GetZSort();
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        if (const UIPartScript* subpart = m_subparts[i]) {
            lowest = std::min(lowest, subpart->MinZSort());
        }
    }
    return lowest;
}

// The tree

void UIPartScript::AddSubpart(UIPartScript* part)
{
    if (!part) {
        return;
    }
    // There is no check for duplicates: a part added twice is listed, and rendered, twice.
    m_subparts.PushBack(part);
    part->m_parent = this;
    // A tree built from the top down gets z, z - step, z - 2 * step for its levels.
    part->SetZSort(GetZSort() - kSubpartDepthStep);
}

void UIPartScript::RemoveSubpart(UIPartScript* part)
{
    const int index = GetSubpartIndex(part);
    if (index >= 0) {
        // Takes out the first entry for the part and keeps the order of the rest, on which
        // drawing, focus search and stepping to a neighbour depend.
        m_subparts.RemoveAt(uint32_t(index));
    }
}

UIPartScript* UIPartScript::GetSubpart(const Symbol& name) const
{
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        UIPartScript* subpart = m_subparts[i];
        if (subpart && subpart->GetName() == name) {
            return subpart;
        }
    }
    // Runs only after all the direct subparts have been compared, so a direct subpart wins over a
    // deeper one of the same name, whatever their order.
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        const UIPartScript* subpart = m_subparts[i];
        if (UIPartScript* found = subpart ? subpart->GetSubpart(name) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

// Any index may be passed; one that is out of range, negative ones included, gives null.
UIPartScript* UIPartScript::GetSubpartAt(int index) const
{
    return index >= 0 && uint32_t(index) < m_subparts.GetCount() ? m_subparts[uint32_t(index)].Get()
                                                                 : nullptr;
}

int UIPartScript::GetSubpartIndex(const UIPartScript* part) const
{
    if (!part) {
        return -1;
    }
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        if (m_subparts[i].Get() == part) {
            return int(i);
        }
    }
    return -1;
}

// Looks at direct subparts only, in list order; neither deeper parts nor this part itself are
// considered.
UIPartScript* UIPartScript::GetFirstFocusSubpart() const
{
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        UIPartScript* subpart = m_subparts[i];
        if (subpart && subpart->HasFocus()) {
            return subpart;
        }
    }
    return nullptr;
}

// Where there is nothing to step back to, the answer is the part passed in, so a selection stays
// put. With three subparts, stepping back from index 0 gives index 2 when wrapping.
UIPartScript* UIPartScript::GetSubpartBefore(UIPartScript* part, bool wrap) const
{
    const int index = GetSubpartIndex(part);
    if (index < 0) {
        return part;
    }
    if (index > 0) {
        return m_subparts[uint32_t(index - 1)];
    }
    return wrap ? m_subparts.Back().Get() : part;
}

// Here the end of the list without wrapping gives null, as does a part that is not a subpart,
// whereas GetSubpartBefore hands back its argument.
UIPartScript* UIPartScript::GetSubpartAfter(UIPartScript* part, bool wrap) const
{
    const int index = GetSubpartIndex(part);
    if (index < 0) {
        return nullptr;
    }
    if (uint32_t(index) + 1 < m_subparts.GetCount()) {
        return m_subparts[uint32_t(index) + 1];
    }
    return wrap ? m_subparts.Front().Get() : nullptr;
}

UIScreenScript* UIPartScript::GetScreenParent()
{
    // The walk starts at the part itself, so a screen finds itself.
    for (UIPartScript* part = this; part; part = part->m_parent) {
        // Kept alive across the script's answer, which may change the tree.
        const GCRootPtr<UIPartScript> pin = part;
        if (Call_isscreen(*part)) {
            // The first part whose script says it is a screen ends the search, even when its
            // native type is another one and the result is null.
            return dynamic_cast<UIScreenScript*>(part);
        }
    }
    return nullptr;
}

// Actions

bool UIPartScript::HandleMessage(const Symbol& action)
{
    // A part without focus shuts off its whole subtree, even if something below it has the focus
    // flag.
    if (!HasFocus()) {
        return false;
    }
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        const GCRootPtr<UIPartScript> subpart = m_subparts[i].Get();
        if (!subpart || !subpart->HasFocus()) {
            continue;
        }
        // The subpart is asked before its own subparts are. If it declines, its HandleMessage
        // passes the action down and asks the subpart again at the end.
        bool claimed = subpart->HasFlag(kHandlesInput) && subpart->HandleInputAction(action);
        if (!claimed) {
            claimed = subpart->HandleMessage(action);
        }
        if (claimed) {
            return true;
        }
    }
    return HasFlag(kHandlesInput) && HandleInputAction(action);
}

bool UIPartScript::HandleInputAction(const Symbol& action)
{
    // The member carries the handler's answer back. It is cleared first, or a claim from an
    // earlier action would count for this one.
    s_handledInput.Set(*this, false);
    if (HasFlag(kHandlesInput)) {
        if (const ButtonEvent* event = FindButtonEvent(action)) {
            (*event)(*this);
        }
    }
    return s_handledInput.Get(*this);
}

// A broadcast to the whole subtree: focus and flags are not asked, nothing can claim the message,
// and each part hears it before its own subparts do.
void UIPartScript::SubpartsHandleMessage(const Symbol& message)
{
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        const GCRootPtr<UIPartScript> subpart = m_subparts[i].Get();
        if (subpart) {
            Send_onhandlemessage(*subpart, message);
            subpart->SubpartsHandleMessage(message);
        }
    }
}

// Reaches direct subparts only; anything deeper hears of the topic only if their handlers pass it
// on.
void UIPartScript::UpdateStateOnSubparts(const Symbol& topic)
{
    for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
        const GCRootPtr<UIPartScript> subpart = m_subparts[i].Get();
        if (subpart) {
            Send_updatestate(*subpart, topic);
        }
    }
}

// 2D animations

void UIPartScript::AddAnim2D(Anim2DPtr animation)
{
    // The counted entry can be held by m_anims and m_applied at once, so an animation dropped from
    // the first during a draw can still be undone.
    const RefPtr<PartAnim2D> entry(new (AllocKind::Game) PartAnim2D(std::move(animation)));
    m_anims.PushBack(entry);
    entry->Get().Start();
}

void UIPartScript::ApplyAnimationState()
{
    for (uint32_t i = 0; i < m_anims.GetCount(); ++i) {
        // Records exactly what was applied, since the list of animations may change before the
        // draw ends.
        m_applied.PushBack(m_anims[i]);
        m_anims[i]->Get().Apply();
    }
}

void UIPartScript::RestoreAnimationState()
{
    // The last one applied is undone first, so that two animations acting on the same value unwind
    // one inside the other.
    while (!m_applied.IsEmpty()) {
        const RefPtr<PartAnim2D> entry = std::move(m_applied.Back());
        m_applied.PopBack();
        entry->Get().Restore();
    }
    for (uint32_t i = m_anims.GetCount(); i-- > 0;) {
        // For example, with i at 3 and 2 entries left, i becomes 2 and the loop's decrement goes
        // on at 1. With none left, the loop ends.
        if (i >= m_anims.GetCount()) {
            // A handler dropped entries; go on from the last that is left.
            i = m_anims.GetCount();
            continue;
        }
        if (!m_anims[i]->Get().IsDone()) {
            continue;
        }
        // The handler may drop this entry or shift the others, so a reference is kept and the
        // removal goes by identity, not by index.
        const RefPtr<PartAnim2D> entry = m_anims[i];
        Send_onanim2ddone(*this, entry->Get().GetName());
        RemoveAnim2D(entry.Get());
    }
}

void UIPartScript::RemoveAnim2D(const PartAnim2D* entry)
{
    for (uint32_t i = 0; i < m_anims.GetCount(); ++i) {
        if (m_anims[i].Get() == entry) {
            RemoveAnim2DAt(i);
            return;
        }
    }
}

void UIPartScript::RemoveAnim2DAt(uint32_t index)
{
    if (index < m_anims.GetCount()) {
        m_anims.RemoveAt(index);
    }
}

// The entries stay in the list, unlike with KillAllAnim2D, so RestartAllAnim2D can start them
// again as long as no draw has found them done and removed them.
void UIPartScript::StopAllAnim2D(bool recursive)
{
    for (uint32_t i = 0; i < m_anims.GetCount(); ++i) {
        m_anims[i]->Get().Stop();
    }
    if (recursive) {
        for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
            if (UIPartScript* subpart = m_subparts[i]) {
                subpart->StopAllAnim2D(true);
            }
        }
    }
}

void UIPartScript::RestartAllAnim2D(bool recursive)
{
    for (uint32_t i = 0; i < m_anims.GetCount(); ++i) {
        m_anims[i]->Get().Start();
    }
    if (recursive) {
        for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
            if (UIPartScript* subpart = m_subparts[i]) {
                subpart->RestartAllAnim2D(true);
            }
        }
    }
}

// Removes the entries without sending the done event. One that is applied at the moment is still
// in m_applied and gets restored at the end of the draw.
void UIPartScript::KillAllAnim2D(bool recursive)
{
    while (!m_anims.IsEmpty()) {
        m_anims.Back()->Get().Stop();
        m_anims.PopBack();
    }
    if (recursive) {
        for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
            if (UIPartScript* subpart = m_subparts[i]) {
                subpart->KillAllAnim2D(true);
            }
        }
    }
}

void UIPartScript::KillAnim2D(const Symbol& name)
{
    // Names need not be unique: all entries of this part with the name are stopped and removed,
    // again without a done event.
    m_anims.RemoveIf([&](const RefPtr<PartAnim2D>& entry) {
        if (entry->Get().GetName() != name) {
            return false;
        }
        entry->Get().Stop();
        return true;
    });
}

bool UIPartScript::IsAnim2DDone(const Symbol& name, bool recursive) const
{
    for (const RefPtr<PartAnim2D>& entry : m_anims) {
        if (entry->Get().GetName() != name) {
            continue;
        }
        if (!recursive) {
            // Without recursion the first entry with the name decides alone; with it, every such
            // entry in the subtree must be done.
            return entry->Get().IsDone();
        }
        if (!entry->Get().IsDone()) {
            return false;
        }
    }
    if (recursive) {
        for (uint32_t i = 0; i < m_subparts.GetCount(); ++i) {
            const UIPartScript* subpart = m_subparts[i];
            if (subpart && !subpart->IsAnim2DDone(name, true)) {
                return false;
            }
        }
    }
    // No entry with the name also counts as done, which fits the removal of finished animations
    // after a draw.
    return true;
}

// Services

bool UIPartScript::IsGamePaused()
{
    // Only a scale of exactly zero is a pause; a slowed group still counts as running.
    return TimeGroups::Get().GetPause().GetEffectiveScale() == 0.0f;
}

bool UIPartScript::PauseGame(bool pause)
{
    // Read before the change, so that a caller can later put back the state it found.
    const bool wasPaused = IsGamePaused();
    TimeGroups::Get().SetPaused(pause);
    return wasPaused;
}

bool UIPartScript::IsCinematicPlaying()
{
    const View* view = GetMainView();
    // Goes by the mode of the main view and not by the cinematic manager; without a main view the
    // answer is no.
    return view && view->GetMode() == View::kCinematicMode;
}

void UIPartScript::LevelRequest(const Symbol& level)
{
    if (GameFlowBase* flow = GetGameFlow()) {
        flow->RequestLevel(level);
    }
}

void UIPartScript::PlayMovie(const Symbol& name)
{
    if (GetGameFlow()) {
        // The namespace is spelled out because the bare name would find this member function and
        // call it again without end.
        game::PlayMovie(name);
    }
}

void UIPartScript::EnableRumble()
{
    // This and the other rumble calls do nothing when there is no rumble manager.
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->Enable();
    }
}

void UIPartScript::DisableRumble()
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->Disable();
    }
}

void UIPartScript::StartRumbleEffectUI(const Symbol& name)
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->PlayUIEffect(name);
    }
}

void UIPartScript::StopRumbleEffect(const Symbol& name)
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->StopEffect(name);
    }
}

void UIPartScript::StopRumbleAll()
{
    if (RumbleManager* rumble = GetRumbleManager()) {
        rumble->StopAll();
    }
}

void UIPartScript::MenuGainFocus()
{
    if (UIInput::Exists()) {
        UIInput::Get().EnableMenuContext();
    }
}

void UIPartScript::MenuLoseFocus()
{
    if (UIInput::Exists()) {
        UIInput::Get().DisableMenuContext();
    }
}

}  // namespace game
