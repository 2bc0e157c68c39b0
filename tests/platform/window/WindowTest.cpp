#include "platform/window/Screen.h"
#include "platform/window/Screenshot.h"

#include "platform/kernel/GameThread.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

namespace host {
namespace {

TEST(Screen, ShowsThePictureAsLargeAsFitsAtFourToThree)
{
    const HostHeapScope hostHeap;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    const struct {
        int width, height;
        SDL_Rect picture;
    } cases[] = {{100, 30, {30, 0, 40, 30}}, {40, 90, {0, 30, 40, 30}}};
    for (const auto& [width, height, picture] : cases) {
        SDL_Window* window = SDL_CreateWindow("", 0, 0, width, height, 0);
        std::unique_ptr<Screen> screen = Screen::Create(window);
        ASSERT_TRUE(screen);
        Screen::Post({1, 1, {0x00ff00}});
        Screen::Post({2, 2, std::vector<uint32_t>(4, 0x0000ff)});
        screen->Update(false);

        std::vector<uint32_t> shown(width * height);
        SDL_RenderReadPixels(SDL_GetRenderer(window), nullptr, SDL_PIXELFORMAT_ARGB8888,
                             shown.data(), width * 4);
        for (int i = 0; i < width * height; ++i) {
            const SDL_Point point{i % width, i / width};
            ASSERT_EQ(shown[i] & 0xffffff, SDL_PointInRect(&point, &picture) ? 0xff0000u : 0u) << i;
        }
        screen.reset();
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
}

TEST(Screenshot, HoldsThePicturesPixelsOrSaysWhyNot)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("screenshot" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(WriteScreenshot({1, 2, {0x00030201, 0x80060504}}, path, error));

    png_image image{.version = PNG_IMAGE_VERSION};
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.height, 2u);
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    std::filesystem::remove(path);

    EXPECT_FALSE(WriteScreenshotAtExit(path / "absent.png", error));
    EXPECT_NE(error.find("absent.png"), std::string::npos);
}

}  // namespace
}  // namespace host
