#include "platform/window/Screen.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <utility>

namespace host {
namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

std::mutex g_postMutex;
Picture g_posted;
bool g_hasPosted = false;

SDL_Rect FitPicture(int width, int height)
{
    const int fittedWidth = std::min(width, height * kAspectWidth / kAspectHeight);
    const int fittedHeight = std::min(height, width * kAspectHeight / kAspectWidth);
    return {(width - fittedWidth) / 2, (height - fittedHeight) / 2, fittedWidth, fittedHeight};
}

}  // namespace

std::unique_ptr<Screen> Screen::Create(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return std::unique_ptr<Screen>(renderer ? new Screen(renderer) : nullptr);
}

Screen::~Screen()
{
    SDL_DestroyRenderer(m_renderer);  // Takes the texture with it.
}

void Screen::Post(const Picture& picture)
{
    const std::lock_guard lock(g_postMutex);
    g_posted = picture;
    if (!std::exchange(g_hasPosted, true)) {
        SDL_Event wakeUp{.type = SDL_USEREVENT};
        SDL_PushEvent(&wakeUp);
    }
}

void Screen::Update(bool windowChanged)
{
    if (!TakePicture() && !windowChanged) {
        return;
    }
    FillTexture();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(m_renderer);
    if (int width, height;
        m_texture && SDL_GetRendererOutputSize(m_renderer, &width, &height) == 0) {
        const SDL_Rect area = FitPicture(width, height);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &area);
    }
    SDL_RenderPresent(m_renderer);
}

bool Screen::TakePicture()
{
    const std::lock_guard lock(g_postMutex);
    if (g_hasPosted) {
        std::swap(m_picture, g_posted);
    }
    return std::exchange(g_hasPosted, false);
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
    if (int oldWidth, oldHeight;
        m_texture && (SDL_QueryTexture(m_texture, nullptr, nullptr, &oldWidth, &oldHeight) != 0 ||
                      oldWidth != width || oldHeight != height)) {
        SDL_DestroyTexture(std::exchange(m_texture, nullptr));
    }
    if (m_picture.pixels.empty()) {
        return;
    }
    if (!m_texture) {
        m_textureFormat = GetDisplayFormat();
        m_texture = SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    // Converts straight into the texture's memory: one pass over the picture.
    void* texels = nullptr;
    int pitch = 0;
    if (m_texture && SDL_LockTexture(m_texture, nullptr, &texels, &pitch) == 0) {
        SDL_ConvertPixels(width, height, kPictureFormat, m_picture.pixels.data(),
                          width * int{sizeof(uint32_t)}, m_textureFormat, texels, pitch);
        SDL_UnlockTexture(m_texture);
    }
}

}  // namespace host
