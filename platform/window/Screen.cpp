#include "platform/window/Screen.h"

#include <algorithm>
#include <mutex>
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
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_XBGR8888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(m_texture, nullptr, m_picture.pixels.data(), width * int{sizeof(uint32_t)});
}

}  // namespace host
