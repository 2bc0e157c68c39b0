#pragma once

#include "core/text/String.h"
#include "game/ui/Render2D.h"
#include "game/ui/parts/UIPartScript.h"
#include "natives/render/FontNatives.h"
#include "natives/values/StringNatives.h"

namespace game {

/// A text looked up by key in a string table and drawn in a font, with wrapping, alignment,
/// scale and a disabled colour. Its size follows the measured text unless the script fixes it.
class UITextScript : public UIPartScript {
public:
    explicit UITextScript(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}
    ~UITextScript() override;

    void BuildPrim() override;
    void DrawPrim() override;
    Bounds GetBounds() const override;
    void ClearCache() override;

    /// The text of the last build.
    const String& GetTextString() const { return m_text; }
    Symbol GetText() const { return Symbol(m_text); }

    static inline ScriptMember<float> s_scaleX;
    static inline ScriptMember<float> s_scaleY;
    static inline ScriptMember<float> s_textWidth;
    static inline ScriptMember<float> s_textHeight;
    static inline ScriptMember<Symbol> s_textKey;
    static inline ScriptMember<NTColor> s_textColor;
    static inline ScriptMember<NTColor> s_disabledTextColor;
    static inline ScriptMember<int32_t> s_horzAlignment;
    static inline ScriptMember<int32_t> s_vertAlignment;
    static inline ScriptMember<qelNatives::NTFont> s_textFont;
    static inline ScriptMember<qelNatives::NTStringTable> s_textKeyTable;

protected:
    const Font* GetFont() const;
    const NTColor& GetColour() const;
    /// Scales the XY transform about the part's position when the text is scaled; true if so.
    bool BeginScale(UITransform::Matrix& saved) const;

    /// Shifts the bounds by the subparts that count for them.
    void ExtendBySubparts(Bounds& bounds) const;

private:
    String m_text;
    TextCache m_cache;
};

/// A text shown from an offset, which reports where the part shown ends, for pages of dialogue.
class UITextScrollerScript final : public UITextScript {
public:
    explicit UITextScrollerScript(ScriptClass* scriptClass) : UITextScript(scriptClass) {}

    /// Draws from "textoffset" and writes "nexttextoffset": the first character that did not fit,
    /// the text's length when all the rest fitted, or -1 when nothing could be drawn there (no
    /// font, or an offset that is negative or not before the text's end).
    void DrawPrim() override;

    static inline ScriptMember<int32_t> s_textOffset;
    static inline ScriptMember<int32_t> s_nextTextOffset;
};

/// A text that the player cycles through a list of keys; it is as large as its largest entry.
class UITextSelectorScript final : public UITextScript {
public:
    explicit UITextSelectorScript(ScriptClass* scriptClass);

    Bounds GetBounds() const override;

    int32_t GetTextKeyCount() const { return static_cast<int32_t>(m_keys.GetCount()); }
    void AddTextKey(const Symbol& key) { m_keys.PushBack(key); }
    /// The empty Symbol for an index outside the keys.
    Symbol GetTextKeyAt(int32_t index) const;

    static inline ScriptMember<int32_t> s_textSelIndex;

private:
    /// Shows the key and measures it; the key is only written when it differs.
    Bounds BuildKey(const Symbol& key);

    Array<Symbol> m_keys{AllocKind::UI};
};

/// A clock of minutes, seconds and hundredths that counts "time" towards "stoptime" while the
/// game is not paused, and sends "ontimerdone" on each tick that leaves it there.
class UITimerScript final : public UITextScript {
public:
    explicit UITimerScript(ScriptClass* scriptClass) : UITextScript(scriptClass) {}

    void BuildPrim() override;
    bool WantsTick() const override { return s_time.Get(*this) != s_stopTime.Get(*this); }
    float GetTickInterval() const override { return 0; }
    bool Tick(float dt) override;

    /// "mm:ss:hh", the hundredths rounded but never above 99.
    static String FormatTime(float seconds);

    static inline ScriptMember<float> s_time;
    static inline ScriptMember<float> s_stopTime;
    static inline ScriptEvent<void()> Send_ontimerdone;
};

}  // namespace game
