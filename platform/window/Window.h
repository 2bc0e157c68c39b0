#pragma once

#include "platform/window/Screen.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace host {

/// The game's window. Lives on the process's first thread.
class Window {
public:
    /// Null, with the reason in `error`, when there is no display.
    static std::unique_ptr<Window> Open(std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Waits a moment for events or a new picture, and deals with them. Closing the window requests
    /// a quit.
    void Update();

    bool IsFullScreen() const { return SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN; }

private:
    Window(SDL_Window* window, std::unique_ptr<Screen> screen);

    void HandleEvent(const SDL_Event& event);
    void ToggleFullScreen();

    SDL_Window* m_window;
    std::unique_ptr<Screen> m_screen;
};

}  // namespace host
