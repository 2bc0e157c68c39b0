#pragma once

#include "core/object/RefPtr.h"
#include "core/time/CycleTimer.h"
#include "game/Namespace.h"
#include "natives/values/VectorValues.h"
#include "render/RenderTypes.h"
#include "render/pixmap/Font.h"

#include <array>
#include <span>

namespace qelNatives {
class NTTexture;
}

namespace game {

class Anim2D;

using Color = NTColor;

/// The part of the screen that 2D positions from (0, 0) to (1, 1) cover, in screen units.
struct Viewport2D {
    float x0 = 0;
    float y0 = 0;
    float x1 = 1;
    float y1 = 1;
};

/// An affine map of 2D points: (x, y) goes to (m0 x + m2 y + m4, m1 x + m3 y + m5).
struct UITransform {
    using Matrix = std::array<float, 6>;
    static constexpr Matrix kIdentity = {1, 0, 0, 1, 0, 0};

    bool identity = true;
    Matrix m = kIdentity;
};

/// What a quad or a set of lines is drawn with.
struct Prim2D {
    int32_t clampU = 0;
    int32_t clampV = 0;
    RefPtr<Pixmap> texture;
    Color colour{1, 1, 1, 1};
    /// The texture has transparency, so even an opaque colour is blended.
    bool translucent = false;
};

/// A glyph quad's vertices; text draws from a copy of them.
struct TextCache {
    TextCache() = default;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    Vertex2D* vertices = nullptr;  ///< Four to a quad, before any mapping; owned.
    RefPtr<Pixmap> texture;
    int32_t quadCount = 0;
    Color colour;
};

/// The bars of a cinematic above and below the picture. Its time runs on the cycle counter.
class Letterbox {
public:
    Letterbox(const Color& colour, float fadeTime, float top, float bottom);

    void Draw();
    /// 0 before the last second of its fade, then rising to 1 at its end.
    float GetAlpha();

private:
    Prim2D m_prim;
    std::array<Vertex2D, 4> m_top;
    std::array<Vertex2D, 4> m_bottom;
    float m_fadeTime;
    CycleTimer m_timer;
};

/// The game's 2D drawing in screen space, and its global state: the viewport, the transforms of
/// positions and texture coordinates, and an alpha that multiplies every primitive's. Whoever
/// changes that state puts it back; nothing resets it per frame. Primitives go straight to the
/// render device, and draw only while a scene is open there.
///
/// It is also the scripts' value type of that name, which holds nothing.
class Render2D {
public:
    static constexpr float kScreenWidth = 512;
    static constexpr float kScreenHeight = 448;
    static constexpr float kLetterboxDepth = 7;
    static constexpr float kFullColorDepth = 100;
    static constexpr int kSafeFrameDepth = 6;

    /// The device's blending modes for a 2D primitive.
    static constexpr MaterialFlags kOpaqueFlags = Material::kProgramSwitch;
    static constexpr MaterialFlags kBlendedFlags = Material::kProgramSwitch | Material::kAlphaBlend;

    // Screen and viewport.

    static void GetScreenSize(float& width, float& height, float& scale);
    static const Viewport2D& SetViewport2D(float x, float y, float width, float height);
    static void GetViewport2D(float& x, float& y, float& width, float& height);
    static void DefaultViewport(Viewport2D& rectangle) { rectangle = Viewport2D{}; }

    // Transforms and alpha.

    static void TranslateXY(float dx, float dy) { Translate(s_xy, dx, dy); }
    static void ScaleXY(float sx, float sy, float ox, float oy)
    {
        ScaleAbout(s_xy, sx, sy, ox, oy);
    }
    /// `s` and `c` are the sine and cosine of the angle.
    static void RotateXY(float s, float c, float ox, float oy) { RotateAbout(s_xy, s, c, ox, oy); }
    static void TranslateUV(float du, float dv) { Translate(s_uv, du, dv); }
    static void ScaleUV(float su, float sv, float ox, float oy)
    {
        ScaleAbout(s_uv, su, sv, ox, oy);
    }
    static void RotateUV(float s, float c, float ox, float oy) { RotateAbout(s_uv, s, c, ox, oy); }
    static UITransform::Matrix GetXYTransform() { return s_xy.m; }
    static void SetXYTransform(const UITransform::Matrix& m) { Set(s_xy, m); }
    static UITransform::Matrix GetUVTransform() { return s_uv.m; }
    static void SetUVTransform(const UITransform::Matrix& m) { Set(s_uv, m); }
    static bool IsXYIdentity() { return s_xy.identity; }
    static bool IsUVIdentity() { return s_uv.identity; }
    static float GetAlpha() { return s_alpha; }
    static void SetAlpha(float alpha) { s_alpha = alpha; }

    // Mapping into screen units.

    static void TransformPositions(std::span<Vertex2D> vertices);
    static void TransformLinePositions(std::span<LineVertex2D> vertices);
    /// Also flips v, which callers give with 0 at the top of the image.
    static void TransformUVs(std::span<Vertex2D> vertices);

    /// ARGB bytes; each channel saturates at 0 and 255.
    static uint32_t PackColor(const Color& colour, float alpha);
    static bool IsOpaque(uint32_t packed) { return packed >> 24 == 0xff; }

    // Primitives.

    /// Four corners with positions and texture coordinates, top left first and round the edge.
    static void DrawQuad(const Prim2D& prim, std::span<Vertex2D, 4> vertices);
    /// The same, each corner with a packed colour of its own that the prim's modulates.
    static void DrawShadedQuad(const Prim2D& prim, std::span<Vertex2D, 4> vertices);
    /// Two vertices to a segment, with positions.
    static void DrawLines(int z, const Prim2D& prim, std::span<LineVertex2D> vertices);
    /// One colour per vertex.
    static void DrawColoredLines(int z, std::span<LineVertex2D> vertices,
                                 std::span<const Color> colours);
    /// In raw screen units, with the colour's own alpha.
    static void DrawScreenRect(int z, const Color& colour, float x, float y, float width,
                               float height);
    /// Textured when the texture has a pixmap and is not "default".
    static void DrawFlatRect(float x, float y, int z, float width, float height,
                             const Color& colour, const NTTexture& texture);
    static void DrawLine(float x1, float y1, int z, const Color& colour1, float x2, float y2,
                         const Color& colour2);

    // The letterbox.

    static void DrawLetterbox(const Color& colour, float fadeTime, float top, float bottom);
    static void StopLetterbox();
    static bool IsLetterboxActive() { return s_letterbox != nullptr; }
    static void RenderLetterbox();

    // The full-screen colour.

    /// The screen stays clear for `delay`, fades in, holds, fades out and stays clear for 0.1 s;
    /// with `loop` that repeats until it is stopped. Times in seconds.
    static void StartFullColorAnim(const Color& colour, bool loop, float delay, float fadeIn,
                                   float hold, float fadeOut);
    /// Fades from the current colour, or from a clear one, to `colour`, which then stays.
    static void StartScreenFade(const Color& colour, float duration);
    static void StopFullColorAnim();
    static bool IsFullColorAnimRunning() { return s_fullColorAnim != nullptr; }
    static void SuspendFullColorAnim();
    static void ResumeFullColorAnim();
    static void RenderFullColorAnim();

    /// Once a frame, inside the interface's scene after the screens.
    static void RenderOverlays();

    /// A debug aid for laying out screens, off unless a developer turns it on: the outline of the
    /// title-safe area, four white lines round the middle 85% of the screen.
    static void DrawSafeFrame();
    static bool IsSafeFrameShown() { return s_showSafeFrame; }
    static void ShowSafeFrame(bool shown) { s_showSafeFrame = shown; }

    // Text. Widths and heights are in screen units.

    /// Returns where the next line starts. `width` is the line's limit on the way in (0 for none).
    static const char* MeasureTextLine(const Font* font, const char* text, float& width,
                                       float& lineHeight, float& ascent);
    /// Returns the first character that does not fit in `width` and `height` (0: no limit).
    static const char* MeasureText(const Font* font, const char* text, float& width, float& height,
                                   float& lineHeight, float& ascent);
    /// `hAlign`: -1 left, 1 right, else centred; `vAlign`: 0 centre, 1 bottom, else top. A height
    /// of 0 comes back as the text's. Returns the first character that did not fit, or null when
    /// there is no font or no text.
    static const char* DrawText2D(const Font* font, const char* text, const Vec4& position,
                                  float width, float& height, int hAlign, int vAlign,
                                  const Color& colour, TextCache* cache);
    static int CountGlyphVertices(const Font& font, const char* begin, const char* end);
    static bool UpdateCachedTextAlpha(TextCache& cache, const Font* font, const Color& colour);
    static void DrawCachedText(const TextCache& cache);
    static void FreeTextCache(TextCache& cache);

    /// Puts every global back as it was at start, freeing the letterbox and the colour animations.
    static void Reset();

private:
    static void Translate(UITransform& t, float dx, float dy);
    static void ScaleAbout(UITransform& t, float sx, float sy, float ox, float oy);
    static void RotateAbout(UITransform& t, float s, float c, float ox, float oy);
    static void Set(UITransform& t, const UITransform::Matrix& m);
    static void ReplaceFullColorAnim(Anim2D* animation, const Color& colour);

    static constinit inline Viewport2D s_viewport{};
    static constinit inline UITransform s_xy{};
    static constinit inline UITransform s_uv{};
    static constinit inline float s_alpha = 1.0f;
    static constinit inline Letterbox* s_letterbox = nullptr;
    static constinit inline Anim2D* s_fullColorAnim = nullptr;
    static constinit inline Color s_fullColor{};
    static constinit inline Anim2D* s_parkedAnim = nullptr;
    static constinit inline Color s_parkedColor{};
    static constinit inline bool s_showSafeFrame = false;
};

}  // namespace game
