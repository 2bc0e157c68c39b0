/*
 * Keeps a memory card as a host folder, working out free space, names and dates from the folder at
 * each call instead of caching them. Paths to be opened or changed go through Locate, which turns
 * a bad name or a link into an empty path that callers must handle. Store checks the place, then
 * the room, writes a synced draft beside the target, renames it over the target and syncs the
 * directory. StoreDraft stops after the draft, without testing for room, and DropDraft removes it.
 * A directory has one draft name, which its writers share.
 */
#include "platform/storage/CardFolder.h"

#include "platform/kernel/Console.h"
#include "platform/storage/Calendar.h"
#include "platform/storage/HostDescriptor.h"
#include "platform/storage/StorageFaults.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kKilobyte = 1024;
constexpr int64_t kDirectoryKilobytes = 1;
constexpr const char* kUnformattedMark = ".unformatted";
/// Where a file is written before it takes its name.
constexpr const char* kDraftName = ".draft";
constexpr const char* kCardIsFull = "the memory card is full";

/// What is at a path, without following a link.
struct Node {
    explicit Node(const fs::path& path) : exists(lstat(path.c_str(), &info) == 0) {}

    bool IsFile() const { return exists && S_ISREG(info.st_mode); }
    bool IsDirectory() const { return exists && S_ISDIR(info.st_mode); }
    int64_t GetSize() const { return IsFile() ? info.st_size : 0; }

    struct stat info {};
    bool exists;
};

// Rounds up, as a started kilobyte is used whole: 0 bytes take 0, 1 takes 1, 1024 take 1 and 1025
// take 2.
int64_t ToKilobytes(int64_t bytes)
{
    return (bytes + kKilobyte - 1) / kKilobyte;
}

bool IsCardName(std::string_view name)
{
    const auto isForbidden = [](unsigned char ch) {
        return ch < ' ' || ch == '*' || ch == '?' || ch == '\\';
    };
    // The size must stay below the field's so that a terminator fits. Refusing a leading dot hides
    // the bookkeeping and also keeps ".." from climbing out of the card.
    return !name.empty() && name.size() < sizeof(CardEntry::name) && name.front() != '.' &&
           std::ranges::none_of(name, isForbidden);
}

std::vector<std::string> ListCardNames(const fs::path& directory)
{
    std::vector<std::string> names = ListFolder(directory);
    std::erase_if(names, [&](const std::string& name) {
        const Node node(directory / name);
        return !IsCardName(name) || !(node.IsFile() || node.IsDirectory());
    });
    return names;
}

// Counts what the card would charge, directories included: one that holds a single file of 1500
// bytes takes 1 + 2 = 3 kilobytes.
int64_t CountKilobytes(const fs::path& directory)
{
    int64_t total = 0;
    for (const std::string& name : ListCardNames(directory)) {
        const Node node(directory / name);
        total += node.IsFile() ? ToKilobytes(node.GetSize())
                               : kDirectoryKilobytes + CountKilobytes(directory / name);
    }
    return total;
}

CardEntry MakeEntry(const fs::path& directory, const std::string& name)
{
    const Node node(directory / name);
    std::tm date{};
    gmtime_r(&node.info.st_mtime, &date);
    const auto byte = [](int value) { return static_cast<uint8_t>(value); };
    const CardTime time{.second = byte(date.tm_sec),
                        .minute = byte(date.tm_min),
                        .hour = byte(date.tm_hour),
                        .day = byte(date.tm_mday),
                        .month = byte(date.tm_mon + 1),
                        .year = static_cast<uint16_t>(date.tm_year + 1900)};
    CardEntry entry{time, time, static_cast<uint32_t>(node.GetSize())};
    // copy() adds no terminator; the last byte, left out here and zeroed by the initializer above,
    // ends the longest name.
    name.copy(entry.name, sizeof(entry.name) - 1);
    return entry;
}

/// Makes a change to the directory's entries durable.
CardResult SyncDirectory(const fs::path& path)
{
    // Syncing a file does not make its name durable, so the directory that lists it is synced as
    // well.
    const HostDescriptor directory(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return directory && fsync(directory.Get()) == 0 ? kCardOk : kCardDenied;
}

/// The system's words for the last error, or `otherwise` when it gave none.
std::string DescribeError(const char* otherwise)
{
    return errno != 0 ? std::strerror(errno) : otherwise;
}

/// Empty when the file holds the contents, on the machine's disk; otherwise why not.
std::string WriteDurably(const fs::path& path, std::span<const std::byte> contents)
{
    const auto size = static_cast<int32_t>(contents.size());
    const timespec now{GetCalendarTime(), 0};
    const timespec times[] = {now, now};
    // Cleared so that DescribeError does not blame an older error when a step below fails without
    // setting one.
    errno = 0;
    const auto file = HostDescriptor::OpenPlainFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file) {
        return DescribeError("it is not a plain file");
    }
    if (file.WriteAt(0, contents.data(), size) != size) {
        return DescribeError("the write was cut short");
    }
    // Stamped after the write, which would set the machine's time again, and before the sync, so
    // that the stamp is durable too. With the virtual clock, the file's date thus follows the
    // game's time.
    futimens(file.Get(), times);
    return fsync(file.Get()) == 0 ? "" : DescribeError("it could not be synced");
}

/// Whether a new file can be written in the directory.
bool TakesFilesIn(const fs::path& directory)
{
    const fs::path draft = directory / kDraftName;
    // Tries it by really making an empty file. A draft already in this directory is truncated and
    // removed by the test.
    const bool written = WriteDurably(draft, {}).empty();
    unlink(draft.c_str());
    return written;
}

}  // namespace

bool CardFolder::Prepare() const
{
    std::error_code error;
    fs::create_directories(m_folder, error);
    // create_directories also returns false for a folder that is already there, so only the error
    // code tells a failure.
    return !error;
}

bool CardFolder::IsFormatted() const
{
    // The mark stands for the unusual state, so a newly made folder counts as formatted.
    return !Node(m_folder / kUnformattedMark).exists;
}

// Removes only what the card can list, and stops at the first entry that will not go, before the
// mark is touched.
CardResult CardFolder::Erase(bool formatted) const
{
    std::error_code error;
    for (const std::string& name : ListCardNames(m_folder)) {
        fs::remove_all(m_folder / name, error);
        if (error) {
            return kCardDenied;
        }
    }
    if (formatted) {
        fs::remove(m_folder / kUnformattedMark, error);
    } else {
        (void)WriteDurably(m_folder / kUnformattedMark, {});
    }
    // Looks at the mark itself rather than at the results above: removing one that was not there,
    // or writing one again, is fine as long as the state is the one asked for.
    return IsFormatted() == formatted ? SyncDirectory(m_folder) : kCardDenied;
}

int32_t CardFolder::GetFreeKilobytes() const
{
    // The fault setting can shrink the card but not enlarge it. The folder may hold more than the
    // capacity, so the difference is kept from going below zero.
    const int64_t capacity = std::min(kCardKilobytes, GetStorageFaults().cardKilobytes);
    return static_cast<int32_t>(std::max<int64_t>(capacity - CountKilobytes(m_folder), 0));
}

bool CardFolder::HasRoomFor(std::string_view path, int64_t size) const
{
    // The old file's space counts as free, since it gets replaced: with 10 kilobytes free and an
    // old file of 3000 bytes, up to 13 kilobytes fit. A path that cannot be located adds nothing.
    return ToKilobytes(size) <= GetFreeKilobytes() + ToKilobytes(Node(Locate(path)).GetSize());
}

CardResult CardFolder::List(std::string_view pattern, std::vector<CardEntry>& entries) const
{
    const size_t nameStart = pattern.rfind('/') + 1;
    const std::string_view path = pattern.substr(0, nameStart);
    const bool isRoot = path.empty() || path == "/";
    const fs::path directory = isRoot ? m_folder : Locate(path);
    if (!isRoot && !Node(directory).IsDirectory()) {
        return kCardNoEntry;
    }

    std::vector<std::string> names = ListCardNames(directory);
    if (!isRoot) {
        names.insert(names.begin(), {".", ".."});
    }
    const std::string namePattern(pattern.substr(nameStart));
    for (const std::string& name : names) {
        // The plain comparison comes first because brackets are allowed in names but form a set
        // for fnmatch: "A[1]" as a pattern matches "A1", not itself.
        if (name == namePattern || fnmatch(namePattern.c_str(), name.c_str(), FNM_NOESCAPE) == 0) {
            entries.push_back(MakeEntry(directory, name));
        }
    }
    return kCardOk;
}

CardResult CardFolder::MakeDirectory(std::string_view path) const
{
    if (GetFreeKilobytes() < kDirectoryKilobytes) {
        return TellNotSaved(path, kCardFull, kCardIsFull);
    }
    const fs::path directory = Locate(path);
    if (directory.empty()) {
        return TellNotSaved(path, kCardDenied, DescribeUnlocatable(path));
    }
    std::error_code error;
    if (fs::create_directory(directory, error)) {
        return SyncDirectory(directory.parent_path());
    }
    if (error || !Node(directory).IsDirectory()) {
        return TellNotSaved(path, kCardDenied, error ? error.message() : "it is not a folder");
    }
    // The directory was there already, which is refused without a message to the user.
    return kCardDenied;
}

CardResult CardFolder::Delete(std::string_view path) const
{
    // A path that Locate rejects comes back empty, does not exist for Node, and so ends as
    // kCardNoEntry.
    const fs::path target = Locate(path);
    const Node node(target);
    if (!node.exists) {
        return kCardNoEntry;
    }
    std::error_code error;
    if (node.IsDirectory()) {
        // Only card names count here. A link or other hidden file left inside still makes the
        // removal below fail, with kCardDenied.
        if (!ListCardNames(target).empty()) {
            return kCardNotEmpty;
        }
        fs::remove(target / kDraftName, error);  // Left by a process that was killed.
    }
    return fs::remove(target, error) ? SyncDirectory(target.parent_path()) : kCardDenied;
}

CardResult CardFolder::Load(std::string_view path, std::vector<std::byte>& contents,
                            bool& unreadable) const
{
    unreadable = false;
    const auto file = HostDescriptor::OpenPlainFile(Locate(path), O_RDONLY);
    if (!file) {
        return kCardNoEntry;
    }
    const int32_t size = file.GetSize();
    if (size < 0) {
        return kCardDenied;
    }
    if (ToKilobytes(size) > kCardKilobytes) {
        // Appending a path with a leading slash would replace m_folder instead of extending it.
        // Without the slash, both spellings of a path also share one entry in the set.
        path.remove_prefix(path.starts_with('/') ? 1 : 0);
        // Listings and loads open it again and again.
        static std::set<fs::path> told;
        if (told.insert(m_folder / path).second) {
            TellUser("cannot load " + (m_folder / path).string() +
                     ": it is larger than a memory card holds");
        }
        unreadable = true;
        return kCardOk;
    }
    contents.resize(size);
    return file.ReadAt(0, contents.data(), size) == size ? kCardOk : kCardDenied;
}

CardResult CardFolder::CheckWritable(std::string_view path) const
{
    const fs::path file = Locate(path);
    if (file.empty()) {
        return TellNotSaved(path, kCardDenied, DescribeUnlocatable(path));
    }
    if (const Node node(file); node.exists && !node.IsFile()) {
        return TellNotSaved(path, kCardDenied, "it is there and is not a plain file");
    }
    if (const Node folder(file.parent_path()); !folder.IsDirectory()) {
        return TellNotSaved(path, kCardNoEntry,
                            folder.exists ? "its folder is not a folder"
                                          : "its folder is not there");
    }
    // Making and renaming the draft needs write and search permission on the folder; the old
    // file's own permissions do not matter, as it is replaced and not opened.
    if (access(file.parent_path().c_str(), W_OK | X_OK) != 0) {
        return TellNotSaved(path, kCardDenied, std::strerror(errno));
    }
    return kCardOk;
}

CardResult CardFolder::StoreDraft(std::string_view path, std::span<const std::byte> contents) const
{
    if (const CardResult result = CheckWritable(path); result != kCardOk) {
        return result;
    }
    const fs::path draft = Locate(path).parent_path() / kDraftName;
    if (const std::string reason = WriteDurably(draft, contents); !reason.empty()) {
        unlink(draft.c_str());
        return TellNotSaved(path, kCardDenied, reason);
    }
    return kCardOk;
}

void CardFolder::DropDraft(std::string_view path) const
{
    // Without this test, an empty path would lead to a draft in the process's working directory.
    if (const fs::path file = Locate(path); !file.empty()) {
        unlink((file.parent_path() / kDraftName).c_str());
    }
}

bool CardFolder::TakesFiles() const
{
    return Prepare() && TakesFilesIn(m_folder);
}

// Looks only at directories directly in the root, and tests each by making and removing a draft in
// it.
std::vector<std::string> CardFolder::ListWritableFolders() const
{
    std::vector<std::string> names = ListCardNames(m_folder);
    std::erase_if(names, [&](const std::string& name) {
        return !Node(m_folder / name).IsDirectory() || !TakesFilesIn(m_folder / name);
    });
    return names;
}

CardResult CardFolder::Store(std::string_view path, std::span<const std::byte> contents) const
{
    if (const CardResult result = CheckWritable(path); result != kCardOk) {
        return result;
    }
    if (!HasRoomFor(path, std::ssize(contents))) {
        return TellFull(path);
    }
    const fs::path file = Locate(path);
    const fs::path draft = file.parent_path() / kDraftName;
    std::string reason = WriteDurably(draft, contents);
    // The draft is complete and synced by now, and lies in the same directory, so the rename swaps
    // old for new in one step; a failure before it leaves the old file untouched.
    if (reason.empty() && rename(draft.c_str(), file.c_str()) != 0) {
        reason = std::strerror(errno);
    }
    if (!reason.empty()) {
        unlink(draft.c_str());
        return TellNotSaved(path, kCardDenied, reason);
    }
    return SyncDirectory(file.parent_path());
}

CardResult CardFolder::TellFull(std::string_view path) const
{
    return TellNotSaved(path, kCardFull, kCardIsFull);
}

CardResult CardFolder::TellNotSaved(std::string_view path, CardResult result,
                                    std::string_view reason) const
{
    path.remove_prefix(path.starts_with('/') ? 1 : 0);
    TellUser("cannot save " + (m_folder / path).string() + ": " + std::string(reason));
    return result;
}

std::string CardFolder::DescribeUnlocatable(std::string_view path) const
{
    path.remove_prefix(path.starts_with('/') ? 1 : 0);
    fs::path location = m_folder;
    while (!path.empty()) {
        const std::string_view name = path.substr(0, path.find('/'));
        // The last name has no slash after it, hence the min: "A/B" first drops 2 characters and
        // then the 1 that is left.
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        location /= name;
        if (IsCardName(name) && S_ISLNK(Node(location).info.st_mode)) {
            return std::string(name) + " is a link, which a card does not have";
        }
    }
    return "it is no name for a file of the card";
}

fs::path CardFolder::Locate(std::string_view path) const
{
    path.remove_prefix(path.starts_with('/') ? 1 : 0);
    fs::path location = m_folder;
    // Runs at least once, so that an empty path or "/" is rejected for its empty name; List
    // therefore handles the root itself. A name that does not exist yet passes, as its zeroed mode
    // is no link, which lets new files be located.
    do {
        const std::string_view name = path.substr(0, path.find('/'));
        path.remove_prefix(std::min(name.size() + 1, path.size()));
        location /= name;
        if (!IsCardName(name) || S_ISLNK(Node(location).info.st_mode)) {
            return {};
        }
    } while (!path.empty());
    return location;
}

}  // namespace host
