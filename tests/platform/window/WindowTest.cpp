/*
 * Tests how pictures are shown in a window, how a key press switches full screen and how a picture
 * is saved to a file. The first two tests run on SDL's dummy video driver, so they need no
 * display. The screen test posts pictures, updates once and compares each pixel read back from the
 * window with the expected layout. The window test sends key events through SDL's own queue, and
 * the screenshot test decodes the written file with libpng.
 */
#include "platform/window/Window.h"

#include "platform/kernel/GameThread.h"
#include "platform/window/Screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

namespace host {
namespace {

/// What the window shows, through its renderer or in its own pixels.
std::vector<uint32_t> ReadWindow(SDL_Window* window, int width, int height)
{
    std::vector<uint32_t> shown(width * height);
    // SDL_GetRenderer gives null for a window that has no renderer. The window surface may use
    // another pixel format, so both branches end in ARGB8888 and one comparison serves them both.
    if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), width * 4);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, shown.data(), width * 4);
    }
    return shown;
}

TEST(Screen, ShowsThePictureAsLargeAsFitsAtFourToThree)
{
    const HostHeapScope hostHeap;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    // The first window is limited by its height: 30 rows allow 40 columns, centred at (100 - 40) /
    // 2 = 30. The second is limited by its width: 40 columns allow 30 rows, starting at (90 - 30)
    // / 2 = 30.
    const struct {
        int width, height;
        SDL_Rect picture;
    } cases[] = {{100, 30, {30, 0, 40, 30}}, {40, 90, {0, 30, 40, 30}}};
    // Without a graphics card the screen draws into the window; asked to, through a renderer.
    for (const char* renderDriver : {"", "software"}) {
        if (*renderDriver) {
            SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, renderDriver, SDL_HINT_OVERRIDE);
        } else {
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        }
        for (const auto& [width, height, picture] : cases) {
            SDL_Window* window = SDL_CreateWindow("", 0, 0, width, height, 0);
            std::unique_ptr<Screen> screen = Screen::Create(window);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->HasRenderer(), *renderDriver != 0);
            Screen::Post({1, 1, {0x00ff00}});
            // This replaces the green picture before any update, so green must not show. Posted
            // pixels hold red in the low byte, hence 0x0000ff here and 0xff0000 in the ARGB pixels
            // below.
            Screen::Post({2, 2, std::vector<uint32_t>(4, 0x0000ff)});
            screen->Update(false);

            const std::vector<uint32_t> shown = ReadWindow(window, width, height);
            for (int i = 0; i < width * height; ++i) {
                const SDL_Point point{i % width, i / width};
                ASSERT_EQ(shown[i] & 0xffffff, SDL_PointInRect(&point, &picture) ? 0xff0000u : 0u)
                    << renderDriver << " " << i;
            }
            // The screen was created on the window, so it goes first.
            screen.reset();
            SDL_DestroyWindow(window);
        }
    }
    // Drops the overriding driver hints, which would otherwise stay in force for later tests in
    // this process.
    SDL_ResetHints();
    SDL_Quit();
}

TEST(Window, AltEnterSwitchesBetweenFullScreenAndAWindow)
{
    const HostHeapScope hostHeap;
    SDL_setenv("SDL_VIDEODRIVER", "dummy", true);
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(error);
    ASSERT_TRUE(window) << error;

    // The rows build on each other, as the window keeps its mode between presses: Enter alone does
    // nothing, Alt+Enter enters full screen, its key repeat must not toggle back, and the right
    // Alt key leaves again even with Num Lock on.
    const struct {
        uint16_t modifiers;
        bool repeat;
        bool fullScreen;
    } presses[] = {{KMOD_NONE, false, false},
                   {KMOD_LALT, false, true},
                   {KMOD_LALT, true, true},
                   {KMOD_RALT | KMOD_NUM, false, false}};
    for (const auto& [modifiers, repeat, fullScreen] : presses) {
        SDL_Event press{.key = {.type = SDL_KEYDOWN,
                                .repeat = repeat,
                                .keysym = {.sym = SDLK_RETURN, .mod = modifiers}}};
        SDL_PushEvent(&press);
        window->Update();
        EXPECT_EQ(window->IsFullScreen(), fullScreen) << modifiers << ", " << repeat;
    }
}

TEST(Screenshot, HoldsThePicturesPixelsOrSaysWhyNot)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("screenshot" + std::to_string(getpid()) + ".png");
    std::string error;
    // One column, two rows. The low byte comes first in the file, so 0x00030201 gives 1, 2, 3, and
    // the top byte (0x80 in the second pixel) is dropped.
    ASSERT_TRUE(WriteScreenshot({1, 2, {0x00030201, 0x80060504}}, path, error));

    png_image image{.version = PNG_IMAGE_VERSION};
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.height, 2u);
    // The format is left as the file declares it, so a file with an alpha channel would give eight
    // bytes and fail the comparison.
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    std::filesystem::remove(path);

    // The file at `path` is gone by now, so the target lies in a directory that does not exist.
    EXPECT_FALSE(CheckScreenshotTarget(path / "absent.png", error));
    EXPECT_NE(error.find("absent.png"), std::string::npos);
}

}  // namespace
}  // namespace host
