#pragma once

#include "natives/render/FontNatives.h"
#include "natives/values/StringNatives.h"
#include "natives/values/VectorValues.h"
#include "render/RenderMemory.h"
#include "render/RenderTypes.h"
#include "scene/script/BaseCreatureScript.h"

namespace qelNatives {

/// Shows a line of text in place of its creature's model. The text stands upright in the creature's
/// x-z plane and runs along x.
class Text3DScript final : public BaseCreatureScript {
public:
    using BaseCreatureScript::BaseCreatureScript;

    /// Lays the text out from the members, where the creature is now: it does not follow. Without a
    /// font or a creature, nothing is shown.
    void Rebuild();
    bool QueryHook() override;

    /// The key's text, or else the formatted value.
    String BuildText() const;
    /// In the world, four to a glyph.
    std::span<const PrimitiveVertex> GetVertices() const
    {
        return {m_vertices.get(), m_vertexCount};
    }

    /// The width in the font's units.
    static float MeasureText(const Font& font, const String& text);
    static uint32_t CountGlyphVertices(const Font& font, const String& text);
    static bool IsSpace(char character);

    static inline ScriptMember<Symbol> s_textKey;
    static inline ScriptMember<int32_t> s_value;
    /// Below 0 the text starts at the creature, above 0 it ends there, and at 0 it is centred.
    static inline ScriptMember<int32_t> s_alignment;
    static inline ScriptMember<Symbol> s_positiveFormat;
    static inline ScriptMember<Symbol> s_negativeFormat;
    static inline ScriptMember<NTColor> s_textColor;
    static inline ScriptMember<NTFont> s_textFont;
    static inline ScriptMember<float> s_scaleWidth;
    static inline ScriptMember<float> s_scaleHeight;
    static inline ScriptMember<NTStringTable> s_textKeyTable;

private:
    float GetLineHeight(const Font& font) const;
    void WriteGlyphs(const Font& font, const String& text, float penX);

    RenderBlock<PrimitiveVertex[]> m_vertices;
    uint32_t m_vertexCount = 0;
};

class Text3DScriptDescriptor final : public ObjectDescriptor<Text3DScript, BaseCreatureScript> {
public:
    Text3DScriptDescriptor() : ObjectDescriptor("Text3DScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
