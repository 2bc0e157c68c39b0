#include "platform/storage/DeviceFiles.h"

#include "platform/kernel/Console.h"
#include "platform/kernel/GameThread.h"
#include "platform/storage/Disc.h"
#include "platform/storage/StorageFaults.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <span>
#include <utility>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVersionSuffix = ";1";
constexpr size_t kMaxBase = 8;
constexpr size_t kMaxExtension = 3;
constexpr size_t kShortStem = 6;

struct Device {
    std::string_view prefix;
    const std::string& (*getFolder)();
    bool writable;
};

/// The disc is read-only to the game, whichever of its names a path uses.
constexpr Device kDevices[] = {
    {"cdrom0:", GetDiscFolder, false},
    {"host0:~", GetDiscFolder, false},
    {"host0:", GetDiscFolder, false},
    {"host:", GetHostFolder, true},
};

std::string ToLower(std::string_view name)
{
    std::string lower(name);
    for (char& ch : lower) {
        ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return lower;
}

/// The name under which mastering would have put this one on the disc.
std::string GetShortName(const std::string& name, bool isFile)
{
    const size_t dot = isFile ? name.find('.') : name.npos;
    std::string base = name.substr(0, dot);
    const std::string extension = dot == name.npos ? "" : name.substr(dot);  // With its dot.
    const bool keepsSpaces = isFile && extension.empty();
    const bool hadSpaces = !keepsSpaces && std::erase(base, ' ') != 0;
    if (hadSpaces || base.size() > kMaxBase || extension.size() > 1 + kMaxExtension) {
        base = base.substr(0, kShortStem) + "~1";
    }
    return base + extension.substr(0, 1 + kMaxExtension);
}

/// What the last name of a path may stand for.
struct FileRule {
    /// Off where files get written, lest a name that was shortened hit somebody else's file.
    bool byShortName;
    /// If not empty, a file that is not found is to be made under this name.
    std::string newName;
};

/// The folder's entries that `name` can stand for: those of that name, or else those with which
/// it shares a short name, one of the two being that short name. Directories have no `fileRule`.
std::vector<std::string> FindMatches(const fs::path& folder, std::string_view name,
                                     const FileRule* fileRule)
{
    const bool isFile = fileRule != nullptr;
    const std::string wanted = ToLower(name);
    const std::string wantedShort = GetShortName(wanted, isFile);
    std::vector<std::string> byName;
    std::vector<std::string> byShortName;
    for (const std::string& entry : ListFolder(folder)) {
        const std::string lower = ToLower(entry);
        if (lower == wanted) {
            byName.insert(entry == name ? byName.begin() : byName.end(), entry);
        } else if (lower == wantedShort || GetShortName(lower, isFile) == wanted) {
            byShortName.push_back(entry);
        }
    }
    return byName.empty() && (!isFile || fileRule->byShortName) ? byShortName : byName;
}

/// Whether the directory, with its links followed, lies in `root`: only then may it be listed.
bool IsWithin(const fs::path& directory, const fs::path& root)
{
    std::error_code error;
    const fs::path realRoot = fs::canonical(root, error);
    const fs::path realDirectory = error ? fs::path() : fs::canonical(directory, error);
    return !error && std::ranges::mismatch(realRoot, realDirectory).in1 == realRoot.end();
}

fs::path FindInFolder(const fs::path& folder, std::string_view name, const FileRule& rule)
{
    const std::vector<std::string> matches = FindMatches(folder, name, &rule);
    if (matches.empty()) {
        return rule.newName.empty() ? fs::path() : folder / rule.newName;
    }
    if (matches.size() > 1 && matches.front() != name) {
        WriteConsole("Several files answer to " + std::string(name) + "; using " + matches.front() +
                     "\n");
    }
    return folder / matches.front();
}

/// Tries each directory that matches, as several can share one short name. Empty when none will do.
/// A directory that a link takes out of `root` is neither listed nor named.
fs::path FindFile(const fs::path& root, const fs::path& folder,
                  std::span<const std::string_view> names, const FileRule& rule)
{
    if (!IsWithin(folder, root)) {
        return {};
    }
    if (names.size() == 1) {
        return FindInFolder(folder, names.front(), rule);
    }
    for (const std::string& match : FindMatches(folder, names.front(), nullptr)) {
        if (fs::path file = FindFile(root, folder / match, names.subspan(1), rule); !file.empty()) {
            return file;
        }
    }
    return {};
}

/// Empty when a name would climb out of its folder.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> names;
    while (!path.empty()) {
        const std::string_view name = path.substr(0, path.find_first_of("/\\"));
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        if (name == ".." || name.find('\0') != name.npos) {
            return {};
        }
        if (!name.empty() && name != ".") {
            names.push_back(name);
        }
    }
    return names;
}

/// The file's path with its links followed; empty when that lies outside the folder.
fs::path Confine(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    const fs::path realFolder = fs::canonical(folder, error);
    const fs::path realFile = error ? fs::path() : fs::weakly_canonical(file, error);
    const bool inside =
        !error && std::ranges::mismatch(realFolder, realFile).in1 == realFolder.end();
    return inside ? realFile : fs::path();
}

/// Whether the file, with its links followed, lies on the disc.
bool IsOnDisc(const fs::path& file)
{
    return !GetDiscFolder().empty() && !file.empty() && !Confine(file, GetDiscFolder()).empty();
}

/// Says once for each path that it was not opened for writing.
void TellDiscNotWritten(std::string_view devicePath)
{
    static std::set<std::string, std::less<>> told;
    if (told.insert(std::string(devicePath)).second) {
        TellUser("cannot write " + std::string(devicePath) +
                 ": it would be on the game disc, which is read-only");
    }
}

int ToHostFlags(uint32_t flags)
{
    const int access = !(flags & kOpenWrite) ? O_RDONLY : (flags & kOpenRead) ? O_RDWR : O_WRONLY;
    return access | (flags & kOpenCreate ? O_CREAT : 0) | (flags & kOpenTruncate ? O_TRUNC : 0);
}

}  // namespace

HostDescriptor OpenDeviceFile(std::string_view devicePath, uint32_t flags)
{
    const HostHeapScope hostHeap;
    const auto device = std::ranges::find_if(
        kDevices, [&](const Device& known) { return devicePath.starts_with(known.prefix); });
    if (device == std::end(kDevices)) {
        return {};
    }
    if (flags != kOpenRead && !device->writable) {
        TellDiscNotWritten(devicePath);
        return {};
    }

    std::string_view path = devicePath.substr(device->prefix.size());
    const bool discSpelling = path.ends_with(kVersionSuffix);
    path.remove_suffix(discSpelling ? kVersionSuffix.size() : 0);
    const std::vector<std::string_view> names = SplitPath(path);
    if (names.empty()) {
        return {};
    }

    FileRule rule{.byShortName = !device->writable};
    if (flags & kOpenCreate) {
        // The disc's spelling has lost the name's case; lower case is the likelier one.
        rule.newName = discSpelling ? ToLower(names.back()) : std::string(names.back());
    }
    const fs::path folder = device->getFolder();
    const fs::path file = Confine(FindFile(folder, folder, names, rule), folder);
    if (flags != kOpenRead && IsOnDisc(file)) {
        TellDiscNotWritten(devicePath);
        return {};
    }
    return HostDescriptor::OpenPlainFile(file, ToHostFlags(flags));
}

int32_t ReadDeviceFile(const HostDescriptor& file, int32_t offset, void* buffer, int32_t size)
{
    const StorageFaults& faults = GetStorageFaults();
    const int32_t count = file.ReadAt(offset, buffer, std::min(size, faults.maxReadSize));
    return count > 0 && int64_t{offset} + count > faults.failReadsFrom ? -1 : count;
}

std::optional<int32_t> ResolveSeek(int32_t position, int32_t size, int32_t offset,
                                   SeekOrigin origin)
{
    const int64_t base = origin == SeekOrigin::Start     ? 0
                         : origin == SeekOrigin::Current ? position
                                                         : size;
    const int64_t target = base + offset;
    if (base < 0 || target < 0 || !std::in_range<int32_t>(target)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(target);
}

}  // namespace host
