/*
 * Text is laid out in screen fractions, turned into textured quads, and drawn at once or from a
 * cache. MeasureTextLine breaks off one line, MeasureText stacks lines up to a height, and
 * DrawText2D measures the whole text first and then each line again as it places glyphs. Quads
 * pass through a batch that copies them into the cache, if given, before they are transformed and
 * drawn. A cached text can be redrawn without layout, after its alpha has been refreshed against
 * the current global alpha.
 */
#include "game/ui/Render2D.h"

#include "render/RenderDevice.h"

#include <algorithm>
#include <cstring>

namespace game {
namespace {

constexpr unsigned char kFirstIconChar = 204;
constexpr unsigned char kLastIconChar = 219;
constexpr char kMissingGlyph = '^';
/// Quads are built and handed over this many at a time.
constexpr int kBatchQuads = 32;
// The alpha byte is zero here, so the text's own alpha has to be or'ed in before use.
constexpr uint32_t kWhite = 0x00ffffff;

bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsIconChar(char c)
{
    // Plain char may be signed, in which case code 204 would read as -52 and miss the range.
    const auto code = static_cast<unsigned char>(c);
    return code >= kFirstIconChar && code <= kLastIconChar;
}

/// The character's own glyph, else that of '^'; null when there is neither.
const Glyph* GlyphOf(const Font& font, char c)
{
    const Glyph* glyph = font.FindGlyph(c);
    return glyph ? glyph : font.FindGlyph(kMissingGlyph);
}

/// Whether drawing the character makes a quad: a space only when the font has a glyph for it.
const Glyph* QuadGlyph(const Font& font, char c)
{
    // Other whitespace makes no quad, and a space without a glyph must not fall back to '^'.
    // CountGlyphVertices and DrawText2D both rely on this test, so their quad counts agree.
    if (c == ' ') {
        return font.FindGlyph(c);
    }
    return c == '\t' || c == '\n' || c == '\r' ? nullptr : GlyphOf(font, c);
}

bool IsSceneOpen()
{
    return RenderDevice::Exists() && RenderDevice::Get().IsInScene();
}

/// Quads on their way to the device, which the layer maps and submits a batch at a time.
class QuadBatch {
public:
    QuadBatch(Texture* texture, TextCache* cache) : m_texture(texture), m_cache(cache) {}
    // The last, partly filled batch goes out here, so callers need no final Flush.
    ~QuadBatch() { Flush(); }
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Hands out room for four vertices, flushing first when 32 quads are waiting. The caller fills
    // them before calling again, since a later call may flush and reuse the storage.
    std::span<Vertex2D, 4> Next()
    {
        if (m_count == kBatchQuads) {
            Flush();
        }
        return std::span<Vertex2D, 4>(&m_vertices[4 * m_count++], 4);
    }

    void Flush()
    {
        if (m_count == 0) {
            return;
        }
        const std::span<Vertex2D> quads(m_vertices, 4 * m_count);
        // The copy comes before TransformPositions, which changes the vertices in place;
        // DrawCachedText puts the cached ones through that transform itself. quadCount is the
        // write offset: after a batch of 32, the next starts at vertex 128. With no open scene the
        // cache is still filled.
        if (m_cache && m_cache->vertices) {
            std::copy(quads.begin(), quads.end(), m_cache->vertices + 4 * m_cache->quadCount);
            m_cache->quadCount += m_count;
        }
        if (IsSceneOpen()) {
            Render2D::TransformPositions(quads);
            RenderDevice::Get().DrawQuads2D(m_texture, quads.data(), m_count,
                                            Render2D::kBlendedFlags);
        }
        m_count = 0;
    }

private:
    Texture* m_texture;
    TextCache* m_cache;
    Vertex2D m_vertices[4 * kBatchQuads];
    int m_count = 0;
};

}  // namespace

TextCache::~TextCache()
{
    Render2D::FreeTextCache(*this);
}

// On entry width is the limit as a fraction of the screen, 0 for none; on return it is the line's
// measured width. The result points at the start of the next line. Empty text leaves ascent
// untouched.
const char* Render2D::MeasureTextLine(const Font* font, const char* text, float& width,
                                      float& lineHeight, float& ascent)
{
    const float maxWidth = width * kScreenWidth;
    width = 0;
    lineHeight = 0;
    if (!font || !text || !*text) {
        return text;
    }
    lineHeight = font->GetLineHeight();
    ascent = font->GetAscent();
    const float space = font->GetSpaceWidth();
    // One unit of slack absorbs rounding when a width measured earlier is passed back as the
    // limit.
    const auto fits = [maxWidth](float total) { return maxWidth == 0 || total <= maxWidth + 1; };

    float lineWidth = 0;
    bool hasWord = false;
    const char* p = text;
    while (*p) {
        const char* word = p;
        float wordWidth = 0;
        for (; *p && !IsWhitespace(*p); ++p) {
            if (const Glyph* glyph = GlyphOf(*font, *p)) {
                wordWidth += glyph->width;
            }
        }
        if (wordWidth > 0) {
            if (!fits(lineWidth + wordWidth)) {
                // A word that overflows moves to the next line, unless it is the first: that one
                // is taken whole, over the limit, so the caller still advances. With a limit of
                // 100, words of 60 and 50 and a space of 5, the line ends after the gap at width
                // 65, because 115 exceeds 101.
                if (hasWord) {
                    p = word;
                    break;
                }
                lineWidth += wordWidth;
                break;
            }
            lineWidth += wordWidth;
            hasWord = true;
        }
        float gap = 0;
        for (; *p && IsWhitespace(*p) && *p != '\n'; ++p) {
            gap += space;
        }
        // The spaces are already passed over, so they neither count in this line nor open the next
        // one.
        if (!fits(lineWidth + gap)) {
            break;
        }
        lineWidth += gap;
        if (*p == '\n') {
            // An empty line gets a nonzero width because MeasureText takes width 0 as the sign to
            // stop.
            if (lineWidth == 0) {
                lineWidth = space;
            }
            ++p;
            break;
        }
    }
    width = lineWidth / kScreenWidth;
    lineHeight /= kScreenHeight;
    ascent /= kScreenHeight;
    return p;
}

// A height of 0 on entry means no limit; on return it holds the height of the lines taken. With a
// width of 0 the first line's width becomes the limit for the later ones and is handed back.
const char* Render2D::MeasureText(const Font* font, const char* text, float& width, float& height,
                                  float& lineHeight, float& ascent)
{
    if (!font || !text || !*text) {
        height = 0;
        return text;
    }
    const float maxHeight = height;
    float maxWidth = width;
    const bool fitWidth = width == 0;
    float total = 0;
    bool first = true;
    const char* p = text;
    while (*p) {
        float lineWidth = maxWidth;
        const char* next = MeasureTextLine(font, p, lineWidth, lineHeight, ascent);
        if (lineWidth == 0) {
            return p;
        }
        bool last = false;
        // The first line is taken even if it is too tall. With a limit of 0.1 and lines of 0.04,
        // two lines fit and height returns 0.08.
        if (!first && maxHeight != 0) {
            if (total + lineHeight > maxHeight) {
                break;
            }
            last = total + lineHeight == maxHeight;
        }
        if (fitWidth && maxWidth == 0 && lineWidth > 0) {
            maxWidth = lineWidth;
            width = lineWidth;
        }
        total += lineHeight;
        first = false;
        p = next;
        if (last) {
            break;
        }
    }
    height = total;
    return p;
}

int Render2D::CountGlyphVertices(const Font& font, const char* begin, const char* end)
{
    int quads = 0;
    for (const char* p = begin; p < end && *p; ++p) {
        quads += QuadGlyph(font, *p) ? 1 : 0;
    }
    return 4 * quads;
}

const char* Render2D::DrawText2D(const Font* font, const char* text, const Vec4& position,
                                 float width, float& height, int hAlign, int vAlign,
                                 const Color& colour, TextCache* cache)
{
    if (!font || !text || !*text) {
        return nullptr;
    }
    float measuredWidth = width;
    float textHeight = height;
    float lineHeight = 0;
    float ascent = 0;
    const char* end = MeasureText(font, text, measuredWidth, textHeight, lineHeight, ascent);
    // Counts the quads up to the end that MeasureText found. It sizes the cache and also stops the
    // drawing loop, so the copy cannot run past the allocation.
    int budget = CountGlyphVertices(*font, text, end) / 4;

    const float h = height;
    float top = position.y;
    // A block of several lines is centred by its height: y 0.2, height 0.4 and text 0.1 give 0.35
    // before the ascent is taken off. Values other than 0 and 1 leave the text at position.y.
    if (vAlign == 0) {
        if (h > 0) {
            if (lineHeight < textHeight) {
                top = textHeight < h ? top + h / 2 - textHeight / 2 : top + h / 2 + lineHeight / 2;
            } else {
                top += h / 2 + lineHeight / 4;
            }
        } else {
            top += h / 2;
        }
        top -= ascent;
    } else if (vAlign == 1) {
        top = h != 0 ? top + h - ascent : top - ascent;
    }
    // The caller gets the measured height, which also bounds the drawing loop below; h keeps the
    // value passed in.
    if (height == 0) {
        height = textHeight;
    }

    const Pixmap& pixmap = font->GetPixmap();
    const float pixmapWidth = static_cast<float>(pixmap.GetWidth());
    const float pixmapHeight = static_cast<float>(pixmap.GetHeight());
    const uint32_t packed = PackColor(colour, colour.alpha * s_alpha);
    const uint32_t icon = (packed & 0xff000000) | kWhite;

    if (cache) {
        // Freeing also zeroes quadCount, which Flush needs as its starting offset.
        FreeTextCache(*cache);
        cache->colour = colour;
        cache->texture = const_cast<Pixmap*>(&pixmap);
        if (budget > 0) {
            cache->vertices = new (AllocKind::UI) Vertex2D[4 * budget];
        }
    }
    QuadBatch batch(pixmap.GetTexture(), cache);
    const float z = position.z;
    float cy = top;
    float lines = 0;
    // With height 0.1 and lines of 0.04 this runs three times, though two lines were measured; the
    // spent budget keeps the third from drawing.
    for (const char* p = text; *p && lines < height;) {
        float lineWidth = width;
        const char* next = MeasureTextLine(font, p, lineWidth, lineHeight, ascent);
        // With width 0, right alignment ends the line at position.x and centring puts its middle
        // there.
        float cx = hAlign == -1  ? position.x
                   : hAlign == 1 ? position.x + width - lineWidth
                                 : position.x + (width - lineWidth) / 2;
        for (; p < next && budget > 0; ++p) {
            if (const Glyph* glyph = QuadGlyph(*font, *p)) {
                const float x1 = cx + glyph->width / kScreenWidth;
                const float y1 = cy + glyph->height / kScreenHeight;
                const float u0 = glyph->x / pixmapWidth;
                const float u1 = (glyph->x + glyph->width) / pixmapWidth;
                // v falls as y grows on screen: a glyph 16 high in a pixmap 256 high spans 0.0625
                // from v0 down to v1.
                const float v0 = 1 + glyph->y / pixmapHeight;
                const float v1 = 1 + (glyph->y - glyph->height) / pixmapHeight;
                const uint32_t word = IsIconChar(*p) ? icon : packed;
                std::span<Vertex2D, 4> quad = batch.Next();
                quad[0] = {.x = cx, .y = cy, .z = z, .colour = word, .u = u0, .v = v0};
                quad[1] = {.x = x1, .y = cy, .z = z, .colour = word, .u = u1, .v = v0};
                quad[2] = {.x = x1, .y = y1, .z = z, .colour = word, .u = u1, .v = v1};
                quad[3] = {.x = cx, .y = y1, .z = z, .colour = word, .u = u0, .v = v1};
                cx = x1;
                --budget;
            } else if (*p == ' ') {
                cx += font->GetSpaceWidth() / kScreenWidth;
            }
        }
        p = next;
        // Spaces left at a break are dropped, so the next line starts at its first word.
        while (*p == ' ') {
            ++p;
        }
        cy += lineHeight;
        lines += lineHeight;
    }
    return end;
}

// Returns false when the cache was built for another pixmap or colour, or holds no vertices. On a
// match the alpha byte is still rewritten, since s_alpha may have changed; the colour bits stay,
// which keeps icons white.
bool Render2D::UpdateCachedTextAlpha(TextCache& cache, const Font* font, const Color& colour)
{
    const Color& cached = cache.colour;
    const bool same = colour.red == cached.red && colour.green == cached.green &&
                      colour.blue == cached.blue && colour.alpha == cached.alpha;
    if (!font || !cache.texture || &font->GetPixmap() != cache.texture.Get() || !same ||
        !cache.vertices) {
        return false;
    }
    const uint32_t alpha = PackColor({}, colour.alpha * s_alpha) & 0xff000000;
    for (Vertex2D& vertex : std::span(cache.vertices, 4 * cache.quadCount)) {
        vertex.colour = (vertex.colour & 0x00ffffff) | alpha;
    }
    return true;
}

void Render2D::DrawCachedText(const TextCache& cache)
{
    if (!cache.vertices) {
        return;
    }
    // The null cache stops Flush from appending the quads to a cache again. Copying through the
    // batch keeps the stored positions untransformed for the next draw.
    QuadBatch batch(cache.texture ? cache.texture->GetTexture() : nullptr, nullptr);
    for (int i = 0; i < cache.quadCount; ++i) {
        std::copy_n(cache.vertices + 4 * i, 4, batch.Next().begin());
    }
}

void Render2D::FreeTextCache(TextCache& cache)
{
    // The pointer is nulled as it is deleted, so a second call, such as the destructor's, does
    // nothing.
    delete[] std::exchange(cache.vertices, nullptr);
    cache.quadCount = 0;
    cache.texture = nullptr;
}

}  // namespace game
