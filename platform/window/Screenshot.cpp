#include "platform/window/Screenshot.h"

#include "platform/kernel/GameThread.h"
#include "platform/kernel/Process.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

namespace host {
namespace {

constexpr uint32_t kBlankWidth = 512;
constexpr uint32_t kBlankHeight = 448;
constexpr uint32_t kChannels = 3;

std::filesystem::path g_path;

void WriteLastPicture()
{
    const HostHeapScope hostHeap;
    if (std::string error; !WriteScreenshot(GetDisplayedPicture(), g_path, error)) {
        std::fprintf(stderr, "vantorel: %s\n", error.c_str());
    }
}

}  // namespace

bool WriteScreenshot(const Picture& picture, const std::filesystem::path& path, std::string& error)
{
    const bool blank = picture.pixels.empty();
    png_image image{
        .version = PNG_IMAGE_VERSION,
        .width = blank ? kBlankWidth : picture.width,
        .height = blank ? kBlankHeight : picture.height,
        .format = PNG_FORMAT_RGB,
    };
    std::vector<uint8_t> bytes(image.width * image.height * kChannels);
    for (auto next = bytes.begin(); const uint32_t& pixel : picture.pixels) {
        next = std::copy_n(reinterpret_cast<const uint8_t*>(&pixel), kChannels, next);
    }
    if (!png_image_write_to_file(&image, path.c_str(), false, bytes.data(), 0, nullptr)) {
        error = "cannot write the screenshot " + path.string() + ": " + image.message;
        return false;
    }
    return true;
}

bool WriteScreenshotAtExit(const std::filesystem::path& path, std::string& error)
{
    if (!WriteScreenshot({}, path, error)) {
        return false;
    }
    const HostHeapScope hostHeap;
    g_path = path;
    AddExitHandler(WriteLastPicture);
    return true;
}

}  // namespace host
