#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/window/PictureScaler.h"

#include <SDL.h>

#include <memory>

namespace host {

/// Shows the display's pictures in a window, as large as fits at 4:3. Lives on the window's thread;
/// there is at most one. It draws through the graphics card where there is one; without, it
/// stretches the picture straight into the window's own pixels, which costs a fraction of a
/// graphics library that draws in software on threads of its own.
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

    /// Whether it draws through a renderer, rather than into the window's pixels.
    bool HasRenderer() const { return m_renderer; }

private:
    Screen(SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {}

    /// How a picture's pixels lie: red in the lowest byte.
    static constexpr uint32_t kPictureFormat = SDL_PIXELFORMAT_XBGR8888;

    bool TakePicture();
    void DrawWithRenderer();
    uint32_t GetDisplayFormat() const;
    void FillTexture();
    void DrawIntoWindow();
    void DrawIntoSurface(SDL_Surface& surface, const SDL_Rect& area);

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;  ///< Null when drawing into the window's pixels.
    SDL_Texture* m_texture = nullptr;
    uint32_t m_textureFormat = kPictureFormat;
    PictureScaler m_scaler;
    bool m_toldBlitFailed = false;  ///< Said once, not for every picture.
    Picture m_picture;
};

}  // namespace host
