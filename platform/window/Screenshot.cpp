#include "platform/window/Screenshot.h"

#include "platform/kernel/Console.h"
#include "platform/kernel/Frames.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/OutputFile.h"
#include "platform/kernel/Process.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBlankWidth = 512;
constexpr uint32_t kBlankHeight = 448;
constexpr uint32_t kChannels = 3;

/// The file is made only as the program ends, beside its target, whose place it then takes: a run
/// that fails or is cut short leaves the target as it was, and no file of ours beside it.
struct PendingScreenshot {
    fs::path target;
    /// What the screen showed when the last frame ended, once it has.
    std::optional<Picture> picture;
};

std::optional<PendingScreenshot> g_pending;

std::string DescribeFailure(const fs::path& path, const char* reason)
{
    return "cannot write the screenshot " + path.string() + ": " + reason;
}

void KeepLastFrame()
{
    const HostHeapScope hostHeap;
    if (g_pending) {
        g_pending->picture = GetDisplayedPicture();
    }
}

bool WritePng(const Picture& picture, std::FILE* file, std::string& reason)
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
    errno = 0;
    if (!png_image_write_to_stdio(&image, file, false, bytes.data(), 0, nullptr)) {
        // The library's own words do not say why a write failed; the system's do.
        reason = errno != 0 ? std::strerror(errno) : image.message;
        return false;
    }
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

/// Writes the picture into the draft, which stays open for its commit.
bool WriteDraft(const Picture& picture, const OutputDraft& draft, std::string& reason)
{
    const int descriptor = dup(draft.GetDescriptor());
    std::FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
    if (!file) {
        reason = std::strerror(errno);
        if (descriptor >= 0) {
            close(descriptor);
        }
        return false;
    }
    bool written = WritePng(picture, file, reason);
    if (std::fclose(file) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    return written;
}

void WriteLastPicture()
{
    const HostHeapScope hostHeap;
    PendingScreenshot& pending = *g_pending;
    std::string reason;
    std::optional<OutputDraft> draft = OutputDraft::Create(pending.target, reason);
    const bool written =
        draft &&
        WriteDraft(pending.picture ? *pending.picture : GetDisplayedPicture(), *draft, reason) &&
        draft->Commit(reason);
    if (!written) {
        TellOutputFailed(DescribeFailure(pending.target, reason.c_str()));
    }
    g_pending.reset();
}

}  // namespace

bool WriteScreenshot(const Picture& picture, const std::filesystem::path& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = DescribeFailure(path, std::strerror(errno));
        return false;
    }
    std::string reason;
    const bool written = WritePng(picture, file, reason);
    if (std::fclose(file) != 0 || !written) {
        error = DescribeFailure(path, written ? std::strerror(errno) : reason.c_str());
        return false;
    }
    return true;
}

bool CheckScreenshotTarget(const std::filesystem::path& path, std::string& error)
{
    const HostHeapScope hostHeap;
    std::string reason;
    const std::optional<fs::path> target = CheckOutputTarget(path, reason);
    if (!target) {
        error = DescribeFailure(path, reason.c_str());
        return false;
    }
    g_pending = PendingScreenshot{.target = *target};
    return true;
}

void WriteScreenshotAtExit()
{
    if (g_pending) {
        SetLastFrameListener(KeepLastFrame);
        AddExitHandler(WriteLastPicture);
    }
}

}  // namespace host
