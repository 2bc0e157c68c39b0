/*
 * Turns a symbol or a number into a row of textured quads in world space and draws them. Rebuild
 * is the entry for layout: it builds the text, counts its vertices, allocates the block, sets the
 * creature's bounds and has WriteGlyphs fill the block. QueryHook later draws the stored vertices,
 * so a change to the text, scale or colour shows after the next Rebuild. Counting, measuring and
 * writing share ChooseGlyph and must go on doing so, since the block is sized by the count and not
 * checked while it is filled.
 */
#include "natives/render/Text3DScript.h"

#include "core/text/NumberPattern.h"
#include "render/ColourLevels.h"
#include "render/RenderDevice.h"
#include "render/pixmap/TextEscapes.h"
#include "scene/Creature.h"

namespace qelNatives {
namespace {

constexpr uint32_t kNumberBufferSize = 128;
constexpr uint32_t kVerticesPerGlyph = 4;
constexpr uint32_t kVertexAlignment = 16;
/// Stands in for the characters that a font lacks.
constexpr char kSubstitute = '^';

/// Null for a character that leaves no mark.
const Glyph* ChooseGlyph(const Font& font, char character)
{
    // White space that the font lacks stays null instead of turning into the substitute. Other
    // missing characters become '^', and if the font lacks that too, the result is null and they
    // leave no mark.
    const Glyph* glyph = font.FindGlyph(character);
    return glyph || Text3DScript::IsSpace(character) ? glyph : font.FindGlyph(kSubstitute);
}

// A substituted character advances by the width of the substitute. A blank without a glyph takes
// the font's space width, while a tab or a line break without one takes no room.
float GetAdvance(const Font& font, char character)
{
    if (const Glyph* glyph = ChooseGlyph(font, character)) {
        return glyph->width;
    }
    return character == ' ' ? font.GetSpaceWidth() : 0;
}

uint32_t ToVertexColour(const NTColor& colour)
{
    uint32_t word = 0;
    // The first channel ends up in the highest byte, so alpha fills bits 24 to 31 and blue bits 0
    // to 7. Opaque pure red gives 0xFFFF0000.
    for (const float channel : {colour.alpha, colour.red, colour.green, colour.blue}) {
        word = word << CHAR_BIT | ToByte(channel * UINT8_MAX);
    }
    return word;
}

/// How far from the creature the middle of the text lies.
float GetMiddle(int32_t alignment, float halfWidth)
{
    if (alignment == 0) {
        return 0;
    }
    // The text starts at the middle less half its width. With a half width of 10, a negative
    // alignment puts the middle at 10 and the start at 0, and a positive one puts the middle at
    // -10, so that the text runs from -20 to 0.
    return alignment < 0 ? halfWidth : -halfWidth;
}

/// The shift counts from the model's own centre, so that it does not add up over rebuilds.
void SetDrawBounds(Creature& creature, float shift, float radius)
{
    // The origin stands in when the creature has no model part 0.
    Vec4 centre = kOrigin;
    if (const Model* model = creature.GetModelInst().GetPart(0)) {
        float modelRadius = 0;
        model->GetBounds(centre, modelRadius);
    }
    centre.x += shift;
    creature.GetDrawable().SetBounds(centre, radius);
}

}  // namespace

bool Text3DScript::IsSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

float Text3DScript::MeasureText(const Font& font, const String& text)
{
    float width = 0;
    for (const char character : text) {
        width += GetAdvance(font, character);
    }
    return width;
}

uint32_t Text3DScript::CountGlyphVertices(const Font& font, const String& text)
{
    const auto leavesMark = [&](char character) { return ChooseGlyph(font, character) != nullptr; };
    return kVerticesPerGlyph * static_cast<uint32_t>(std::ranges::count_if(text, leavesMark));
}

String Text3DScript::BuildText() const
{
    // A key wins over the value. Without a table the key's own text is shown.
    if (const Symbol& key = s_textKey(*this)) {
        const NTStringTable& table = s_textKeyTable(*this);
        return ExpandTextEscapes(table.IsNull() ? key.ToString() : table.GetString(key));
    }
    const int32_t value = s_value(*this);
    // Zero takes the positive format.
    const Symbol& pattern = value < 0 ? s_negativeFormat(*this) : s_positiveFormat(*this);
    return ExpandTextEscapes(FormatNumber(pattern.GetText(), value, kNumberBufferSize));
}

void Text3DScript::Rebuild()
{
    // The old layout goes first, so that each early return below leaves nothing for QueryHook to
    // draw.
    m_vertices.reset();
    m_vertexCount = 0;

    const String text = BuildText();
    const Font* font = s_textFont(*this).GetFont();
    const uint32_t count = font && GetCreature() ? CountGlyphVertices(*font, text) : 0;
    if (count == 0) {
        return;
    }
    m_vertices = RenderAllocArray<PrimitiveVertex>(count, kVertexAlignment, AllocKind::Game);
    if (!m_vertices) {
        return;
    }

    // A measured width of 40 units at a scale of 0.5 gives a half width of 10. The scale comes in
    // here because MeasureText knows nothing of it.
    const float halfWidth = MeasureText(*font, text) * s_scaleWidth(*this) / 2;
    const float middle = GetMiddle(s_alignment(*this), halfWidth);
    // The radius is at least one line high, so that a short text such as a single digit does not
    // get bounds narrower than its height.
    SetDrawBounds(*GetCreature(), middle, std::max(halfWidth, GetLineHeight(*font)));
    WriteGlyphs(*font, text, middle - halfWidth);
}

float Text3DScript::GetLineHeight(const Font& font) const
{
    return font.GetLineHeight() * s_scaleHeight(*this);
}

void Text3DScript::WriteGlyphs(const Font& font, const String& text, float penX)
{
    // Position and rotation are baked into the vertices here.
    Mat44 toWorld = EulerToMatrix(GetCreature()->GetRotation());
    toWorld.SetTranslation(GetCreature()->GetPosition());
    const float scaleX = s_scaleWidth(*this);
    const float scaleZ = s_scaleHeight(*this);
    const float top = GetLineHeight(font);
    const uint32_t colour = ToVertexColour(s_textColor(*this));
    const auto pixmapWidth = static_cast<float>(font.GetPixmap().GetWidth());
    const auto pixmapHeight = static_cast<float>(font.GetPixmap().GetHeight());

    // The corner lies so many of the font's units from the glyph's top left.
    const auto addCorner = [&](const Glyph& glyph, float right, float down) {
        // The text lies at y 0 before the transform. Its top is one scaled line above the
        // creature's origin, and z falls as the corner moves down.
        const Vec4 point =
            MatrixTransformPoint(toWorld, {penX + right * scaleX, 0, top - down * scaleZ, 1});
        const float u = (glyph.x + right) / pixmapWidth;
        // Moving down lowers v. For a glyph with y 0 in a pixmap 128 high, the top edge has v 1,
        // and a corner 16 units down has 1 - 16 / 128 = 0.875.
        const float v = (glyph.y - down) / pixmapHeight + 1;
        m_vertices[m_vertexCount++] = {point.x, point.y, point.z, colour, u, v, {}};
    };

    for (const char character : text) {
        if (const Glyph* glyph = ChooseGlyph(font, character)) {
            // The corners go round the quad: top right, top left, bottom left, bottom right.
            addCorner(*glyph, glyph->width, 0);
            addCorner(*glyph, 0, 0);
            addCorner(*glyph, 0, glyph->height);
            addCorner(*glyph, glyph->width, glyph->height);
        }
        // addCorner holds penX by reference, so the next glyph is placed from the new value.
        penX += GetAdvance(font, character) * scaleX;
    }
}

bool Text3DScript::QueryHook()
{
    // The font is a script member, so it is read only once the script has its data.
    const Font* font = GetData() ? s_textFont(*this).GetFont() : nullptr;
    Texture* texture = font ? font->GetPixmap().GetTexture() : nullptr;
    if (texture && m_vertices && GetCreature() && RenderDevice::Exists()) {
        const auto glyphCount = static_cast<int>(m_vertexCount / kVerticesPerGlyph);
        RenderDevice::Get().DrawQuads(texture, m_vertices.get(), glyphCount, Material::kAlphaBlend);
    }
    return true;
}

void Text3DScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Text3DScript::Rebuild>("rebuild");
    bind.RequireEvent("doc");
    bind.Member(Text3DScript::s_textKey, "textkey");
    bind.Member(Text3DScript::s_value, "value");
    bind.Member(Text3DScript::s_alignment, "alignment");
    bind.Member(Text3DScript::s_positiveFormat, "positiveformat");
    bind.Member(Text3DScript::s_negativeFormat, "negativeformat");
    // No ScriptMember is tied to this name, and BuildText takes the number's form from the two
    // patterns alone.
    bind.RequireMember<bool>("commas");
    bind.Member(Text3DScript::s_textColor, "textcolor");
    bind.Member(Text3DScript::s_textFont, "textfont");
    bind.Member(Text3DScript::s_scaleWidth, "scalewidth");
    bind.Member(Text3DScript::s_scaleHeight, "scaleheight");
    bind.Member(Text3DScript::s_textKeyTable, "textkeytable");
}

}  // namespace qelNatives
