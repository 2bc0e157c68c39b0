/*
 * Shows the newest posted picture in a window, through an SDL renderer or, without one, straight
 * in the window's surface. Post leaves a picture in a slot shared under a mutex; Update swaps it
 * out on the window's thread and draws it with the lock released. Create chooses between the two
 * ways once, for the object's whole life. When only the window changed, the last picture taken is
 * drawn again.
 */
#include "platform/window/Screen.h"

#include "platform/kernel/Console.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace host {
namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

/// What software implementations of OpenGL call themselves.
constexpr std::string_view kSoftwareGlNames[] = {"llvmpipe", "softpipe", "Software Rasterizer"};

std::mutex g_postMutex;
Picture g_posted;
// True while the slot holds a picture not yet taken. After a take the slot holds an older picture,
// so only this flag tells whether it is new.
bool g_hasPosted = false;

// Limits each side to what the other allows, then centres: 1920 by 1080 gives 1440 by 1080 at x
// 240, and 1000 by 1000 gives 1000 by 750 at y 125. Multiplying comes first, since 4 / 3 in
// integers would be 1.
SDL_Rect FitPicture(int width, int height)
{
    const int fittedWidth = std::min(width, height * kAspectWidth / kAspectHeight);
    const int fittedHeight = std::min(height, width * kAspectHeight / kAspectWidth);
    return {(width - fittedWidth) / 2, (height - fittedHeight) / 2, fittedWidth, fittedHeight};
}

/// Whether an accelerated renderer is only OpenGL drawn by the processor, as under a virtual X
/// server. Its context is current on this thread once it has been made.
bool IsDrawnInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) {
        return true;
    }
    if (!std::string_view(info.name).starts_with("opengl")) {
        return false;
    }
    using GetString = const GLubyte* (*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GL_RENDERER)) : nullptr;
    // Without the function or a name the answer is false, so the renderer is kept.
    return name && std::ranges::any_of(kSoftwareGlNames, [name](std::string_view software) {
               return std::string_view(name).find(software) != std::string_view::npos;
           });
}

/// A renderer by the user's choice; otherwise a graphics card's, if there is one.
SDL_Renderer* CreateRenderer(SDL_Window* window)
{
    // With the hint set, neither the accelerated flag nor the software test applies, so a driver
    // that draws in software can be chosen too.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && IsDrawnInSoftware(renderer)) {
        // The null left behind sends Create to the window's surface.
        SDL_DestroyRenderer(std::exchange(renderer, nullptr));
    }
    return renderer;
}

/// Where the colours of a surface's pixels lie, if it has 32-bit pixels of 8-bit colours.
std::optional<PixelLayout> GetLayout(const SDL_PixelFormat& format)
{
    // A loss is how many bits a colour falls short of 8, so all three must be 0.
    if (format.BytesPerPixel != sizeof(uint32_t) || format.Rloss || format.Gloss || format.Bloss) {
        return std::nullopt;
    }
    // The alpha mask is 0 for a format without alpha; otherwise it sets every pixel's alpha to
    // full.
    return PixelLayout{.redShift = format.Rshift,
                       .greenShift = format.Gshift,
                       .blueShift = format.Bshift,
                       .opaqueBits = format.Amask};
}

/// Blacks out what lies around `area`.
void FillAround(SDL_Surface& surface, const SDL_Rect& area)
{
    const int areaBottom = area.y + area.h;
    // The upper and lower strips span the full width and the side strips only the area's height,
    // so none overlap. For an empty area at 0, 0 the second strip is the whole surface.
    const std::array<SDL_Rect, 4> border = {{
        {0, 0, surface.w, area.y},
        {0, areaBottom, surface.w, surface.h - areaBottom},
        {0, area.y, area.x, area.h},
        {area.x + area.w, area.y, surface.w - area.x - area.w, area.h},
    }};
    SDL_FillRects(&surface, border.data(), static_cast<int>(border.size()),
                  SDL_MapRGB(surface.format, 0, 0, 0));
}

}  // namespace

std::unique_ptr<Screen> Screen::Create(SDL_Window* window)
{
    SDL_Renderer* renderer = CreateRenderer(window);
    if (!renderer) {
        // Else SDL would show the window's pixels through a renderer of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(window)) {
            return nullptr;
        }
    }
    return std::unique_ptr<Screen>(new Screen(window, renderer));
}

Screen::~Screen()
{
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);  // Takes the texture with it.
    }
}

void Screen::Post(const Picture& picture)
{
    const std::lock_guard lock(g_postMutex);
    g_posted = picture;
    // Only the first post since the last take pushes an event: three posts before one Update wake
    // the window's thread once, and the third picture is shown.
    if (!std::exchange(g_hasPosted, true)) {
        SDL_Event wakeUp{.type = SDL_USEREVENT};
        SDL_PushEvent(&wakeUp);
    }
}

void Screen::Update(bool windowChanged)
{
    // TakePicture stands first so that it runs even when the window changed; otherwise that redraw
    // would show the old picture.
    if (!TakePicture() && !windowChanged) {
        return;
    }
    if (m_renderer) {
        DrawWithRenderer();
    } else {
        DrawIntoWindow();
    }
}

bool Screen::TakePicture()
{
    const std::lock_guard lock(g_postMutex);
    // Without this test, a redraw for a changed window would swap the previous picture back in.
    if (g_hasPosted) {
        std::swap(m_picture, g_posted);
    }
    return std::exchange(g_hasPosted, false);
}

void Screen::DrawWithRenderer()
{
    FillTexture();
    // Clearing paints the bars around the picture, or the whole window while there is no texture.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(m_renderer);
    if (int width, height;
        m_texture && SDL_GetRendererOutputSize(m_renderer, &width, &height) == 0) {
        const SDL_Rect area = FitPicture(width, height);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &area);
    }
    SDL_RenderPresent(m_renderer);
}

/// A format that the renderer takes without converting: the picture's own if it is one of them,
/// else the one that it lists first.
uint32_t Screen::GetDisplayFormat() const
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || info.num_texture_formats == 0) {
        return kPictureFormat;
    }
    const std::span formats(info.texture_formats, info.num_texture_formats);
    return std::ranges::find(formats, kPictureFormat) != formats.end() ? kPictureFormat
                                                                       : formats.front();
}

void Screen::FillTexture()
{
    const auto width = static_cast<int>(m_picture.width);
    const auto height = static_cast<int>(m_picture.height);
    // A texture's size is fixed, so a picture of another size needs a new one; those of the same
    // size reuse it.
    if (int oldWidth, oldHeight;
        m_texture && (SDL_QueryTexture(m_texture, nullptr, nullptr, &oldWidth, &oldHeight) != 0 ||
                      oldWidth != width || oldHeight != height)) {
        SDL_DestroyTexture(std::exchange(m_texture, nullptr));
    }
    if (m_picture.pixels.empty()) {
        return;
    }
    if (!m_texture) {
        // Kept beside the texture, because later pictures that reuse it must be converted to the
        // same format.
        m_textureFormat = GetDisplayFormat();
        m_texture = SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    // Converts straight into the texture's memory: one pass over the picture.
    void* texels = nullptr;
    int pitch = 0;
    // Locking does not promise the old texels, so the whole picture is written each time. The
    // pitch is SDL's and may be more than the width times 4.
    if (m_texture && SDL_LockTexture(m_texture, nullptr, &texels, &pitch) == 0) {
        SDL_ConvertPixels(width, height, kPictureFormat, m_picture.pixels.data(),
                          width * int{sizeof(uint32_t)}, m_textureFormat, texels, pitch);
        SDL_UnlockTexture(m_texture);
    }
}

/// The surface is made anew after the window changes size.
void Screen::DrawIntoWindow()
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        return;
    }
    // Without a picture the area is empty: the whole surface turns black and nothing is drawn into
    // it.
    const SDL_Rect area =
        m_picture.pixels.empty() ? SDL_Rect{} : FitPicture(surface->w, surface->h);
    FillAround(*surface, area);
    if (!SDL_RectEmpty(&area)) {
        DrawIntoSurface(*surface, area);
    }
    SDL_UpdateWindowSurface(m_window);
}

void Screen::DrawIntoSurface(SDL_Surface& surface, const SDL_Rect& area)
{
    const std::optional<PixelLayout> layout = GetLayout(*surface.format);
    if (!layout) {
        // Few displays have other pixels; SDL converts for them, without filtering.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            m_picture.pixels.data(), static_cast<int>(m_picture.width),
            static_cast<int>(m_picture.height), SDL_BITSPERPIXEL(kPictureFormat),
            static_cast<int>(m_picture.width * sizeof(uint32_t)), kPictureFormat);
        // A copy, since SDL_BlitScaled writes the clipped rectangle back into it.
        SDL_Rect target = area;
        if ((!picture || SDL_BlitScaled(picture, nullptr, &surface, &target) != 0) &&
            !std::exchange(m_toldBlitFailed, true)) {
            TellUser(std::string("cannot show the picture in the window: ") + SDL_GetError());
        }
        // Frees only the wrapper; the pixels still belong to m_picture.
        SDL_FreeSurface(picture);
        return;
    }
    if (SDL_LockSurface(&surface) != 0) {
        return;
    }
    // SDL counts the pitch in bytes and the scaler in pixels: 7680 becomes 1920.
    const auto pitch = static_cast<uint32_t>(surface.pitch / int{sizeof(uint32_t)});
    const auto pixels =
        std::span(static_cast<uint32_t*>(surface.pixels), pitch * static_cast<uint32_t>(surface.h));
    // The span starts at the area's top left pixel, so the scaler needs no offset: at x 240, y 0
    // it begins with pixel 240, and each further row lies one full surface pitch on.
    m_scaler.Draw(m_picture, {.pixels = pixels.subspan(area.y * pitch + area.x),
                              .pitch = pitch,
                              .width = static_cast<uint32_t>(area.w),
                              .height = static_cast<uint32_t>(area.h),
                              .layout = *layout});
    SDL_UnlockSurface(&surface);
}

}  // namespace host
