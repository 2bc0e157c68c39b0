#include "platform/window/Screenshot.h"

#include "platform/kernel/Console.h"
#include "platform/kernel/Frames.h"
#include "platform/kernel/GameThread.h"
#include "platform/kernel/Process.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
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

/// The file is written into a draft of ours beside the target, which then takes the target's place:
/// a write that fails leaves the target as it was.
struct PendingScreenshot {
    fs::path target;
    fs::path draft;
    /// The draft, open.
    std::FILE* file = nullptr;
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
    if (!png_image_write_to_stdio(&image, file, false, bytes.data(), 0, nullptr)) {
        reason = image.message;
        return false;
    }
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void WriteLastPicture()
{
    const HostHeapScope hostHeap;
    PendingScreenshot& pending = *g_pending;
    std::string reason;
    bool written =
        WritePng(pending.picture ? *pending.picture : GetDisplayedPicture(), pending.file, reason);
    if (std::fclose(std::exchange(pending.file, nullptr)) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    if (written && std::rename(pending.draft.c_str(), pending.target.c_str()) != 0) {
        reason = std::strerror(errno);
        written = false;
    }
    if (!written) {
        std::remove(pending.draft.c_str());
        TellOutputFailed(DescribeFailure(pending.target, reason.c_str()));
    }
    g_pending.reset();
}

/// Makes a draft that is new, so that it is ours to remove, with the mode that a new target would
/// have.
std::FILE* MakeDraft(const fs::path& target, fs::path& draft)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    draft = name;
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
    }
    return file;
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

bool WriteScreenshotAtExit(const std::filesystem::path& path, std::string& error)
{
    const HostHeapScope hostHeap;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(path, ignored)) &&
        !fs::is_regular_file(fs::status(path, ignored))) {
        error = DescribeFailure(path, "it is there and is not a regular file");
        return false;
    }
    // A link keeps pointing where it did.
    const fs::path target = fs::is_symlink(path, ignored) ? fs::canonical(path, ignored) : path;
    PendingScreenshot pending{.target = target.empty() ? path : target};
    pending.file = MakeDraft(path, pending.draft);
    if (!pending.file) {
        error = DescribeFailure(path, std::strerror(errno));
        if (!pending.draft.empty()) {
            std::remove(pending.draft.c_str());
        }
        return false;
    }
    g_pending = std::move(pending);
    SetLastFrameListener(KeepLastFrame);
    AddExitHandler(WriteLastPicture);
    return true;
}

}  // namespace host
