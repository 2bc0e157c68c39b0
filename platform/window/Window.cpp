/*
 * Opens an SDL window with the Screen that shows pictures in it, and serves both. Open hands out a
 * window only when each step has succeeded; otherwise it shuts SDL down again and gives the
 * reason. While the window lives, Screen::Post is the picture listener, and Update drains the
 * events before it updates the Screen once.
 */
#include "platform/window/Window.h"

#include "platform/kernel/Process.h"

#include <string_view>

namespace host {
namespace {

constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 768;
constexpr int kEventWaitMilliseconds = 4;

/// Asked before SDL goes looking, which some of its drivers do noisily.
bool IsDisplayNamed()
{
    return SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("SDL_VIDEODRIVER");
}

/// SDL falls back on drivers that show nothing; they count only when asked for by name.
bool HasDisplay()
{
    // Needs SDL's video to be up: before that the name is null, and no string_view can be made
    // from it.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return SDL_getenv("SDL_VIDEODRIVER") ||
           (driver != "offscreen" && driver != "dummy" && driver != "evdev");
}

}  // namespace

std::unique_ptr<Window> Window::Open(std::string& error)
{
    // Set before the initialisation, or SDL would turn SIGINT and SIGTERM into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!IsDisplayNamed() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !HasDisplay()) {
        error = "there is no display to open a window on (try --headless)";
        SDL_Quit();
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow("Vantorel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         kInitialWidth, kInitialHeight, SDL_WINDOW_RESIZABLE);
    std::unique_ptr<Screen> screen = window ? Screen::Create(window) : nullptr;
    if (!screen) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window, std::move(screen)));
}

Window::Window(SDL_Window* window, std::unique_ptr<Screen> screen)
    : m_window(window), m_screen(std::move(screen))
{
    SetPictureListener(Screen::Post);
}

Window::~Window()
{
    // Detached first, so that later pictures are not posted to a Screen that is gone.
    SetPictureListener(nullptr);
    m_screen.reset();
    SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void Window::Update()
{
    SDL_Event event;
    bool windowChanged = false;
    // The first event is waited for up to 4 ms, the rest are taken without waiting; ten queued
    // resizes still cost one Screen update.
    for (bool pending = SDL_WaitEventTimeout(&event, kEventWaitMilliseconds); pending;
         pending = SDL_PollEvent(&event)) {
        HandleEvent(event);
        windowChanged |= event.type == SDL_WINDOWEVENT;
    }
    m_screen->Update(windowChanged);
}

void Window::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        RequestQuit();
    } else if (event.type == SDL_KEYDOWN && !event.key.repeat &&
               event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
        ToggleFullScreen();
    }
}

void Window::ToggleFullScreen()
{
    // The desktop mode contains the SDL_WINDOW_FULLSCREEN bit, so IsFullScreen recognises it.
    SDL_SetWindowFullscreen(m_window, IsFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace host
