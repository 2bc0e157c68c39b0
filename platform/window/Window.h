#pragma once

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

    /// Waits a moment for events and handles them. Closing the window requests a quit.
    void Update();

private:
    explicit Window(SDL_Window* window) : m_window(window) {}

    void HandleEvent(const SDL_Event& event);
    void ToggleFullScreen();

    SDL_Window* m_window;
};

}  // namespace host
