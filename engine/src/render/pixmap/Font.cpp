/*
 * Reads bitmap fonts from resources and finds them again by name. A load makes an empty font,
 * fills in its metrics and glyphs from the input, and indexes it after the input has stayed good
 * to the end. The index holds plain pointers, so a font takes itself out when its last reference
 * goes.
 */
#include "render/pixmap/Font.h"

#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"
#include "files/tuning/TuningData.h"

namespace qelRender {
namespace {

/// Without the padding after its character code.
constexpr uint32_t kLeastGlyphSize = 1 + 4 * sizeof(float);

}  // namespace

void Font::Read(ResourceInput& input)
{
    const Symbol pixmapName = input.ReadSymbol();
    m_ascent = input.ReadFloat();
    m_baseHeight = input.ReadFloat();
    input.ReadFloat();  // A metric that text layout has no use for.
    m_leading = input.ReadFloat();
    m_spaceWidth = input.ReadFloat();
    const bool upperCaseOnly = input.ReadU8() != 0;
    const uint32_t glyphCount = input.ReadCount16(kLeastGlyphSize);
    if (input.HasFailed()) {
        return;
    }

    m_pixmap = PixmapManager::Get().GetPixmap(pixmapName);
    if (input.Require(m_pixmap != nullptr)) {
        for (uint32_t i = 0; i < glyphCount; ++i) {
            ReadGlyph(input, upperCaseOnly);
        }
    }
}

void Font::ReadGlyph(ResourceInput& input, bool upperCaseOnly)
{
    const auto character = static_cast<char>(input.ReadU8());
    // Braced initialisers run in the order written, so the four reads follow the file's order. In
    // a pixmap 256 high, a stored y of 16 becomes 240.
    const Glyph glyph{
        .x = input.ReadFloat(),
        .y = static_cast<float>(m_pixmap->GetHeight()) - input.ReadFloat(),
        .width = input.ReadFloat(),
        .height = input.ReadFloat(),
    };
    m_glyphs[character] = glyph;
    if (upperCaseOnly) {
        // A lower-case entry that is there already is kept.
        m_glyphs.try_emplace(ToLowerAscii(character), glyph);
    }
}

void Font::OnLastRelease()
{
    // A font whose load failed was never indexed, and a font may outlive the manager, so only an
    // entry that points to this very font is erased.
    if (FontManager::Exists() && FontManager::Get().Find(m_name) == this) {
        FontManager::Get().m_fonts.erase(m_name);
    }
    delete this;
}

void FontManager::Create()
{
    Singleton::Create();
    SetTuningReferenceLookup(TuningReference::Font, [](const String& name) -> RefPtr<RefCounted> {
        return FindFont(Symbol(name));
    });
}

void FontManager::Destroy()
{
    SetTuningReferenceLookup(TuningReference::Font, nullptr);
    Singleton::Destroy();
}

RefPtr<RefCounted> FontManager::Load(ResourceInput& input, const Symbol& name)
{
    if (Font* loaded = Find(name)) {
        return loaded;
    }
    const RefPtr<Font> font = new (AllocKind::QelRender) Font(name);
    font->Read(input);
    if (input.HasFailed()) {
        return nullptr;
    }
    m_fonts[name] = font;
    return font;
}

RefPtr<Font> FindFont(const Symbol& name)
{
    return static_cast<Font*>(StreamManager::Get().DemandLoad(name, FontManager::Get()));
}

}  // namespace qelRender
