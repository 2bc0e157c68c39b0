#pragma once

#include "platform/graphics/Graphics.h"

#include <SDL.h>

#include <memory>

namespace host {

/// Shows the display's pictures in a window, as large as fits at 4:3. Lives on the window's thread;
/// there is at most one.
class Screen {
public:
    /// Null, with the reason left in `SDL_GetError`, when the window cannot be drawn into.
    static std::unique_ptr<Screen> Create(SDL_Window* window);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    /// Hands over a picture from any thread, in place of one that was not shown yet.
    static void Post(const Picture& picture);

    /// Draws the newest picture, if there is a new one or `windowChanged`.
    void Update(bool windowChanged);

private:
    explicit Screen(SDL_Renderer* renderer) : m_renderer(renderer) {}

    /// How a picture's pixels lie: red in the lowest byte.
    static constexpr uint32_t kPictureFormat = SDL_PIXELFORMAT_XBGR8888;

    bool TakePicture();
    uint32_t GetDisplayFormat() const;
    void FillTexture();

    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture = nullptr;
    uint32_t m_textureFormat = kPictureFormat;
    Picture m_picture;
};

}  // namespace host
