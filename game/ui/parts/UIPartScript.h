#pragma once

#include "core/containers/Array.h"
#include "core/object/GCPtr.h"
#include "core/object/RefCounted.h"
#include "core/object/RefPtr.h"
#include "game/Namespace.h"
#include "game/ui/Anim2D.h"
#include "natives/values/VectorValues.h"
#include "script/BaseScript.h"

namespace qelNatives {
class NTFont;
class NTStringTable;
}  // namespace qelNatives

namespace game {

class BaseMapCameraScript;
class UIScreenScript;

/// One running animation of a part. The part's list holds it, and so may whoever must keep it
/// while script code runs that could drop it from the list.
class PartAnim2D final : public RefCounted {
public:
    explicit PartAnim2D(Anim2DPtr animation) : m_animation(std::move(animation)) {}

    Anim2D& Get() const { return *m_animation; }

private:
    Anim2DPtr m_animation;
};

/// The native side of every element of the interface: a node of a tree of parts with its
/// subparts, a flags word, the script members that place it, and its running 2D animations.
/// Scripts make parts and the collector frees them; a part keeps its subparts and its parent alive.
///
/// A widget derives from it, overrides what it draws or measures (`BuildPrim`, `DrawPrim`,
/// `GetBounds`, `Offset`, `ClearCache`), and has a descriptor on `UIPartScript`'s
/// (`ObjectDescriptor<Widget, UIPartScript, AllocKind::UI>`, see
/// game/bindings/ui/UIPartBindings.h). What a part draws is drawn only from its script's "drawprim"
/// handler, which normally calls the native "drawprim" and so `DrawPrim`; `Render` walks the tree.
class UIPartScript : public BaseScript {
public:
    /// The flags word; each bit is a script's to read and set, unless its comment says otherwise.
    enum Flag : uint32_t {
        kCanFocus = 0x1,
        /// Only parts with focus take part in the path of an action.
        kHasFocus = 0x2,
        kVisible = 0x4,
        /// Turns actions into button events.
        kHandlesInput = 0x8,
        kNoTextLookup = 0x10,
        kNoAutoLayout = 0x20,
        kDisabled = 0x40,
        kChecked = 0x80,
        /// Offset moves neither it nor its subparts.
        kAbsoluteXY = 0x100,
        kClampUV = 0x200,
        /// Left out of its parent's bounds.
        kBoundExcluded = 0x400,
        /// Set by a list once it has its layout origin.
        kLayoutOriginSet = 0x20000,
        kSelectEditChildFirst = 0x40000,
        kNotEditable = 0x80000,
        /// Set by a rectangle once its quad has its texture coordinates.
        kUVSet = 0x100000,
    };
    static constexpr uint32_t kInitialFlags = kVisible;
    /// A subpart starts this far behind its parent.
    static constexpr int32_t kSubpartDepthStep = 2;

    struct Bounds {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };

    explicit UIPartScript(ScriptClass* scriptClass);
    ~UIPartScript() override;

    void MarkReferences() override;

    // What widgets override.

    /// Builds the primitive from the script members; the base has none.
    virtual void BuildPrim() {}
    /// Draws the part itself; the base draws the border, when visible.
    virtual void DrawPrim();
    /// Draws the subtree, inside the part's animations: subparts first, then "drawprim".
    virtual void Render();
    /// In viewport units: the part's rectangle united with its subparts' bounds.
    virtual Bounds GetBounds() const;
    /// Moves the part and its subparts, unless it is absolute.
    virtual void Offset(float dx, float dy);
    /// Drops cached primitives of the whole subtree; the base only passes it on.
    virtual void ClearCache();

    // Flags.

    bool HasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    void SetFlag(Flag flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool IsVisible() const { return HasFlag(kVisible); }
    bool HasFocus() const { return HasFlag(kHasFocus); }

    // The tree. Walks re-read the list at every step: script code may change it meanwhile.

    void AddSubpart(UIPartScript* part);
    void RemoveSubpart(UIPartScript* part);
    /// Searches the direct subparts first, then each subpart's subtree in turn.
    UIPartScript* GetSubpart(const Symbol& name) const;
    UIPartScript* GetSubpartAt(int index) const;
    /// -1 when it is no subpart.
    int GetSubpartIndex(const UIPartScript* part) const;
    UIPartScript* GetFirstFocusSubpart() const;
    /// The given part itself when it is no subpart, or the first one without wrap.
    UIPartScript* GetSubpartBefore(UIPartScript* part, bool wrap) const;
    /// Null when it is no subpart, or the last one without wrap.
    UIPartScript* GetSubpartAfter(UIPartScript* part, bool wrap) const;
    UIPartScript* GetParent() const { return m_parent; }
    /// The nearest of this part and its ancestors whose "isscreen" answers true.
    UIScreenScript* GetScreenParent();
    uint32_t GetSubpartCount() const { return m_subparts.GetCount(); }

    // Geometry.

    float GetLeftBounds() const { return GetBounds().left; }
    float GetTopBounds() const { return GetBounds().top; }
    float GetRightBounds() const { return GetBounds().right; }
    float GetBottomBounds() const { return GetBounds().bottom; }
    /// Fits the rectangle around the subparts, excluded ones included.
    void SetXYWHBounds();
    int32_t MinZSort() const;

    // Actions.

    /// Offers an action along the focused branch, the part itself last. True when claimed.
    bool HandleMessage(const Symbol& action);
    /// Sends the button event that the action maps to; true when the handler claimed it.
    bool HandleInputAction(const Symbol& action);
    /// "onhandlemessage" to every part below this one, in pre-order.
    void SubpartsHandleMessage(const Symbol& message);
    /// "updatestate" to every direct subpart.
    void UpdateStateOnSubparts(const Symbol& topic);

    // 2D animations, in the order of adding.

    /// Applies every running animation to the 2D state, and remembers which.
    void ApplyAnimationState();
    /// Undoes what the last `ApplyAnimationState` applied, in reverse, then reports finished ones
    /// with "onanim2ddone" and drops them.
    void RestoreAnimationState();
    void StopAllAnim2D(bool recursive);
    void RestartAllAnim2D(bool recursive);
    void KillAllAnim2D(bool recursive);
    void KillAnim2D(const Symbol& name);
    /// True when every animation of the name is done, and when there is none.
    bool IsAnim2DDone(const Symbol& name, bool recursive) const;
    /// Parses, adds and starts one of a kind; nothing when the text does not parse.
    template <class Kind>
    void MakeAndRunAnim2D(const char* text);
    template <class Kind>
    void MakeAndRunAnim2D(float originX, float originY, const char* text);
    /// Adds and starts a copy of a script's value, which itself stays as it is.
    template <class Kind>
    void AddAndRunAnim2D(const Kind& value);
    void RemoveAnim2DAt(uint32_t index);
    uint32_t GetAnim2DCount() const { return m_anims.GetCount(); }
    Anim2D& GetAnim2DAt(uint32_t index) const { return m_anims[index]->Get(); }

    // Services for every interface script.

    /// Returns whether the game was paused before.
    static bool PauseGame(bool pause);
    static bool IsGamePaused();
    static bool IsCinematicPlaying();
    static bool KeepUIUp() { return false; }
    static void LevelRequest(const Symbol& level);
    static void PlayMovie(const Symbol& name);
    static void EnableRumble();
    static void DisableRumble();
    static void StartRumbleEffectUI(const Symbol& name);
    static void StopRumbleEffect(const Symbol& name);
    static void StopRumbleAll();
    static void MenuGainFocus();
    static void MenuLoseFocus();

    // Members; a widget's class declares them again, and these offsets serve it.

    static inline ScriptMember<Symbol> s_name;
    static inline ScriptMember<int32_t> s_zsort;
    static inline ScriptMember<float> s_x;
    static inline ScriptMember<float> s_y;
    static inline ScriptMember<float> s_width;
    static inline ScriptMember<float> s_height;
    static inline ScriptMember<bool> s_handledInput;
    static inline ScriptMember<NTColor> s_borderLineColor;
    static inline ScriptMember<float> s_borderLineOffset;

    // Events and functions that native code sends and calls.

    static inline ScriptEvent<void()> Send_init;
    static inline ScriptEvent<void(const Symbol& key, const NTStringTable& table,
                                   const NTFont& font, const NTColor& colour, float x, float y,
                                   float width, float height, int alignX, int alignY, float scale,
                                   float time)>
        Send_addtextpart;
    static inline ScriptEvent<void()> Send_drawprim;
    static inline ScriptEvent<void(const Symbol& topic)> Send_updatestate;
    static inline ScriptEvent<void(const Symbol& name)> Send_onanim2ddone;
    static inline ScriptEvent<void()> Send_gotfocus;
    static inline ScriptEvent<void()> Send_lostfocus;
    static inline ScriptEvent<void()> Send_startbutton;
    static inline ScriptEvent<void()> Send_selectbutton;
    static inline ScriptEvent<void()> Send_okbutton;
    static inline ScriptEvent<void()> Send_backbutton;
    static inline ScriptEvent<void()> Send_cancelbutton;
    static inline ScriptEvent<void()> Send_contextbutton;
    static inline ScriptEvent<void()> Send_upbutton;
    static inline ScriptEvent<void()> Send_downbutton;
    static inline ScriptEvent<void()> Send_leftbutton;
    static inline ScriptEvent<void()> Send_rightbutton;
    static inline ScriptEvent<void()> Send_toplefttrigger;
    static inline ScriptEvent<void()> Send_toprighttrigger;
    static inline ScriptEvent<void(const Symbol& message)> Send_onhandlemessage;
    static inline ScriptEvent<bool()> Call_isscreen;

    // The members, read through the part's offsets; a part whose data is gone reads as zero.

    Symbol GetName() const { return s_name.Get(*this); }
    int32_t GetZSort() const { return s_zsort.Get(*this); }
    void SetZSort(int32_t zsort) const { s_zsort.Set(*this, zsort); }
    float GetX() const { return s_x.Get(*this); }
    float GetY() const { return s_y.Get(*this); }
    float GetWidth() const { return s_width.Get(*this); }
    float GetHeight() const { return s_height.Get(*this); }

protected:
    /// The four lines of "borderlinecolor" at zsort - 1, unless its alpha is not above 0.
    void DrawBorder() const;
    /// Renders the subparts and sends "drawprim", inside the animations.
    void RenderTree();
    /// Lists and starts one that is not null.
    void AddAnim2D(Anim2DPtr animation);

private:
    friend class UIManagerScript;

    /// Removes that very entry, if it is still listed.
    void RemoveAnim2D(const PartAnim2D* entry);

    ScriptRef<UIPartScript> m_parent;
    uint32_t m_flags = kInitialFlags;
    Array<ScriptRef<UIPartScript>> m_subparts{AllocKind::UI};
    Array<RefPtr<PartAnim2D>> m_anims{AllocKind::UI};
    /// What `ApplyAnimationState` applied, held until `RestoreAnimationState` undoes it. Its room
    /// is kept, so a frame allocates nothing once the list has grown.
    Array<RefPtr<PartAnim2D>> m_applied{AllocKind::UI};
};

template <class Kind>
void UIPartScript::MakeAndRunAnim2D(const char* text)
{
    Anim2DPtr animation(new (AllocKind::Game) Kind());
    if (animation->Parse(text, Kind::kChannelCount)) {
        AddAnim2D(std::move(animation));
    }
}

template <class Kind>
void UIPartScript::MakeAndRunAnim2D(float originX, float originY, const char* text)
{
    Kind* kind = new (AllocKind::Game) Kind();
    Anim2DPtr animation(kind);
    if (animation->Parse(text, Kind::kChannelCount)) {
        kind->SetOrigin(originX, originY);
        AddAnim2D(std::move(animation));
    }
}

template <class Kind>
void UIPartScript::AddAndRunAnim2D(const Kind& value)
{
    AddAnim2D(Anim2DPtr(new (AllocKind::Game) Kind(value)));
}

}  // namespace game
