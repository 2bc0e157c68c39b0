#pragma once

#include "core/object/Singleton.h"
#include "render/pixmap/Pixmap.h"

namespace qelRender {

/// A character's rectangle in its font's pixmap, in pixels. Its width is also its advance.
struct Glyph {
    float x = 0;
    float y = 0;  ///< Of its top, counted from the pixmap's bottom: it covers y - height to y.
    float width = 0;
    float height = 0;
};

/// A bitmap font. It lives while it is referred to; the manager only indexes it. Metrics are in
/// pixels.
class Font final : public RefCounted {
public:
    const Symbol& GetName() const { return m_name; }
    const Pixmap& GetPixmap() const { return *m_pixmap; }

    float GetBaseHeight() const { return m_baseHeight; }
    float GetAscent() const { return m_ascent; }
    float GetSpaceWidth() const { return m_spaceWidth; }
    float GetLeading() const { return m_leading; }
    float GetLineHeight() const { return m_baseHeight + m_leading; }

    /// Null when the font lacks it.
    const Glyph* FindGlyph(char character) const { return Find(m_glyphs, character); }

private:
    friend class FontManager;

    explicit Font(const Symbol& name) : m_name(name) {}

    void Read(ResourceInput& input);
    void ReadGlyph(ResourceInput& input, bool upperCaseOnly);
    void OnLastRelease() override;

    Symbol m_name;
    RefPtr<Pixmap> m_pixmap;
    float m_baseHeight = 0;
    float m_ascent = 0;
    float m_spaceWidth = 0;
    float m_leading = 0;
    Map<char, Glyph> m_glyphs;
};

/// Loads the resource type "texfont", and knows the loaded fonts by name.
class FontManager final : public ResourceLoader,
                          public Singleton<FontManager, AllocKind::QelRender> {
public:
    static constexpr ChunkTag kTag{"texfont"};

    /// Needs the stream manager; loading needs the pixmap manager.
    static void Create();
    static void Destroy();

    /// A font that is loaded already is returned without reading. One that finds no pixmap at all,
    /// not even the default, fails to load.
    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;
    Font* Find(const Symbol& name) override { return Lookup(m_fonts, name); }

private:
    friend Singleton;
    friend class Font;

    FontManager() : ResourceLoader(kTag) {}

    Map<Symbol, Font*> m_fonts;
};

/// Null, with a line in the log, when no such font is loaded.
RefPtr<Font> FindFont(const Symbol& name);

}  // namespace qelRender
