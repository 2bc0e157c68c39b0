/*
 * Runs memory card operations as commands, one at a time, against the card folder in each port.
 * Start takes a command when no other is outstanding, and PollCardCommand hands back its result
 * and makes room for the next. StartOnPath and StartOnFile add checks that run together with the
 * work, so a card that was changed in the meantime is noticed. Buffers and other pointers given to
 * a call must stay valid until its command has finished.
 */
#include "platform/storage/MemoryCard.h"

#include "platform/kernel/GameThread.h"
#include "platform/storage/CardFolder.h"
#include "platform/storage/DeviceFiles.h"
#include "platform/storage/StorageFaults.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <functional>

namespace host {
namespace {

constexpr int32_t kMaxOpenFiles = 8;

struct Port {
    std::optional<CardFolder> card;
    /// Whether an information query has reported this card.
    bool known = false;
    /// It has been unformatted since the last query, which is news as much as another card is.
    bool justUnformatted = false;
};

/// An open file lies in memory whole: the card sees nothing of it until it is committed.
struct OpenFile {
    int port;
    std::string path;
    bool writing;
    std::vector<std::byte> contents;
    int32_t position = 0;
    // A file opened for writing starts out uncommitted, so flushing it without a single write
    // still stores an empty file.
    bool uncommitted = writing;
    /// Once it is set, this is the result of everything that is done to the file.
    CardResult error = kCardOk;

    int32_t GetSize() const { return static_cast<int32_t>(contents.size()); }
};

struct Command {
    /// Empty once it has run.
    std::function<int32_t()> work;
    int pollsLeft;
    int32_t result = kCardOk;
};

std::array<Port, kCardPorts> g_ports;
std::array<std::optional<OpenFile>, kMaxOpenFiles> g_files;
std::optional<Command> g_command;
/// What the last listing has not handed out yet.
std::vector<CardEntry> g_listing;
bool g_initialised = false;

bool IsPort(int port, int slot)
{
    return port >= 0 && port < kCardPorts && slot == 0;
}

void RunIfDue(Command& command)
{
    if (command.work && command.pollsLeft == 0) {
        // The work is moved out before it is called, which marks the command as run and keeps a
        // later poll from running it again.
        command.result = std::exchange(command.work, nullptr)();
    }
}

/// Unless it is delayed, a command takes effect at once: the console's would go on to its end even
/// if the program left without another poll.
template <class Work>
bool Start(Work work)
{
    StorageFaults& faults = GetStorageFaults();
    // A finished command also blocks the next one until its result has been polled.
    if (!g_initialised || g_command) {
        return false;
    }
    // Refusals are used up only by commands that would otherwise have been accepted.
    if (faults.cardRefusals > 0) {
        --faults.cardRefusals;
        return false;
    }
    const HostHeapScope hostHeap;
    RunIfDue(g_command.emplace(Command{std::move(work), faults.cardDelay}));
    return true;
}

CardResult CheckPresent(const Port& port)
{
    // A card that is present but not yet reported by CardGetInfo counts as changed, and path
    // commands fail until that query has been made.
    return !port.card ? kCardAbsent : !port.known ? kCardChanged : kCardOk;
}

/// Starts `work(card, path)`, for a card that is known and formatted.
template <class Work>
bool StartOnPath(int port, int slot, std::string_view path, Work work)
{
    // The path is copied because the work may run in a later poll, when the caller's string could
    // be gone. That copy is made before Start opens its own scope, hence this one.
    const HostHeapScope hostHeap;
    return IsPort(port, slot) && Start([port, path = std::string(path), work]() -> int32_t {
               if (const CardResult result = CheckPresent(g_ports[port]); result != kCardOk) {
                   return result;
               }
               const CardFolder& card = *g_ports[port].card;
               return card.IsFormatted() ? std::invoke(work, card, path) : kCardUnformatted;
           });
}

OpenFile* FindFile(int32_t descriptor)
{
    const bool open = descriptor >= 0 && descriptor < kMaxOpenFiles && g_files[descriptor];
    return open ? &*g_files[descriptor] : nullptr;
}

/// Runs `work(file)` on a sound file. An error spoils the file.
template <class Work>
int32_t RunOnFile(int32_t descriptor, Work work)
{
    OpenFile* const file = FindFile(descriptor);
    if (!file || file->error != kCardOk) {
        return file ? file->error : kCardDenied;
    }
    const int32_t result = work(*file);
    // A negative result sticks: after one failed seek, for example, later reads of that file
    // return the same error until it is closed.
    file->error = result < 0 ? static_cast<CardResult>(result) : kCardOk;
    return result;
}

template <class Work>
bool StartOnFile(int32_t descriptor, Work work)
{
    return Start([=] { return RunOnFile(descriptor, work); });
}

void SpoilFiles(int port, CardResult error)
{
    // Spoiled files keep their descriptors, and the caller still has to close them. Work on files
    // may use the port's card unchecked, because removing a card spoils its files first.
    for (std::optional<OpenFile>& file : g_files) {
        if (file && file->port == port) {
            file->error = error;
        }
    }
}

int32_t Commit(OpenFile& file)
{
    // The flag is cleared before storing, so a second flush with no write in between does nothing.
    // For a file opened for reading it was never set.
    if (!std::exchange(file.uncommitted, false)) {
        return kCardOk;
    }
    return g_ports[file.port].card->Store(file.path, file.contents);
}

int32_t QueryInfo(Port& port, CardInfo& info)
{
    info = {};
    if (!port.card || !port.card->Prepare()) {
        port.known = false;
        return kCardAbsent;
    }
    const bool formatted = port.card->IsFormatted();
    info = {CardType::Standard, formatted ? port.card->GetFreeKilobytes() : 0, formatted};
    // Taken out on its own line so that it is cleared even when the card was not known yet.
    const bool justUnformatted = std::exchange(port.justUnformatted, false);
    // A new formatted card gives kCardChanged once and then kCardOk. A known card that is
    // unformatted gives kCardUnformatted at the next query and kCardOk after that, with
    // `formatted` in the info still false.
    if (std::exchange(port.known, true) && !justUnformatted) {
        return kCardOk;
    }
    return formatted ? kCardChanged : kCardUnformatted;
}

bool StartErase(int port, int slot, bool formatted)
{
    // Unlike StartOnPath, this does not ask for a formatted card, since formatting has to work on
    // an unformatted one.
    return IsPort(port, slot) && Start([=]() -> int32_t {
               if (const CardResult result = CheckPresent(g_ports[port]); result != kCardOk) {
                   return result;
               }
               SpoilFiles(port, kCardNoEntry);
               g_ports[port].justUnformatted = !formatted;
               return g_ports[port].card->Erase(formatted);
           });
}

}  // namespace

void SetCardFolder(int port, std::string_view folder)
{
    assert(IsPort(port, 0));
    const HostHeapScope hostHeap;
    // This acts at once, even with a command outstanding. A delayed command looks the port up when
    // it runs, and so meets the new state.
    SpoilFiles(port, kCardAbsent);
    g_ports[port] = {};
    if (!folder.empty()) {
        g_ports[port].card.emplace(folder);
    }
}

int32_t InitCardLibrary()
{
    // A delayed command that has not run yet is dropped, and open files are forgotten. The cards
    // stay in their ports but must be queried again.
    g_command.reset();
    g_files = {};
    for (Port& port : g_ports) {
        port.known = false;
    }
    g_initialised = !GetStorageFaults().failCardInit;
    return g_initialised ? kCardOk : kCardDenied;
}

std::optional<int32_t> PollCardCommand()
{
    if (!g_command) {
        return std::nullopt;
    }
    // With a cardDelay of 2, two polls return nothing and the third runs the work and returns its
    // result. With no delay the work ran in Start, and the first poll collects it.
    if (g_command->pollsLeft > 0) {
        --g_command->pollsLeft;
        return std::nullopt;
    }
    const HostHeapScope hostHeap;
    RunIfDue(*g_command);
    return std::exchange(g_command, std::nullopt)->result;
}

bool CardGetInfo(int port, int slot, CardInfo* info)
{
    return IsPort(port, slot) && Start([=] { return QueryInfo(g_ports[port], *info); });
}

bool CardGetDir(int port, int slot, std::string_view pattern, int mode, int maxEntries,
                CardEntry* entries)
{
    const auto list = [=](const CardFolder& card, const std::string& path) -> int32_t {
        // Mode 0 makes a new listing; other modes go on with the rest of the last one and ignore
        // the path. With 10 entries and a maxEntries of 4, successive calls give 4, 4, 2 and then
        // 0.
        if (mode == 0) {
            g_listing.clear();
            if (const CardResult result = card.List(path, g_listing); result != kCardOk) {
                return result;
            }
        }
        const int count = std::clamp(maxEntries, 0, static_cast<int>(g_listing.size()));
        std::copy_n(g_listing.begin(), count, entries);
        g_listing.erase(g_listing.begin(), g_listing.begin() + count);
        return count;
    };
    return StartOnPath(port, slot, pattern, list);
}

bool CardDelete(int port, int slot, std::string_view path)
{
    return StartOnPath(port, slot, path, &CardFolder::Delete);
}

bool CardMkdir(int port, int slot, std::string_view path)
{
    return StartOnPath(port, slot, path, &CardFolder::MakeDirectory);
}

bool CardFormat(int port, int slot)
{
    return StartErase(port, slot, true);
}

bool CardUnformat(int port, int slot)
{
    return StartErase(port, slot, false);
}

bool CardOpen(int port, int slot, std::string_view path, uint32_t flags)
{
    const auto open = [=](const CardFolder& card, const std::string& name) -> int32_t {
        const auto free = std::ranges::find_if(g_files, [](const auto& file) { return !file; });
        if (free == g_files.end()) {
            return kCardTooManyFiles;
        }
        // Writing starts from empty contents, and nothing of an existing file is loaded. If a
        // check below fails, this local is discarded and the slot stays free.
        OpenFile file{port, name, flags != kOpenRead};
        bool unreadable = false;
        const CardResult result =
            file.writing ? card.CheckWritable(name) : card.Load(name, file.contents, unreadable);
        if (result != kCardOk) {
            return result;
        }
        // It is there, as a listing shows, so it opens; but nothing can be read of it.
        if (unreadable) {
            file.error = kCardDenied;
        }
        *free = std::move(file);
        return static_cast<int32_t>(free - g_files.begin());
    };
    // Other combinations of flags are refused at once, without starting a command.
    const bool supported = flags == kOpenRead || flags == (kOpenWrite | kOpenCreate);
    return supported && StartOnPath(port, slot, path, open);
}

bool CardSeek(int32_t descriptor, int32_t offset, SeekOrigin origin)
{
    return StartOnFile(descriptor, [=](OpenFile& file) -> int32_t {
        const auto target = ResolveSeek(file.position, file.GetSize(), offset, origin);
        // Since this goes through RunOnFile, a failed seek spoils the file as well.
        if (!target || GetStorageFaults().failCardSeeks) {
            return kCardDenied;
        }
        return file.position = *target;
    });
}

bool CardRead(int32_t descriptor, void* buffer, int32_t size)
{
    return StartOnFile(descriptor, [=](OpenFile& file) -> int32_t {
        if (file.writing || size < 0) {
            return kCardDenied;
        }
        // A position beyond the end is pulled back to it, which makes the count 0. In a file of
        // 1000 bytes, reading 100 at position 950 gives 50.
        const int32_t start = std::min(file.position, file.GetSize());
        const int32_t count = std::min(size, file.GetSize() - start);
        std::copy_n(file.contents.begin() + start, count, static_cast<std::byte*>(buffer));
        file.position += count;
        return count;
    });
}

bool CardWrite(int32_t descriptor, const void* buffer, int32_t size)
{
    return StartOnFile(descriptor, [=](OpenFile& file) -> int32_t {
        if (!file.writing || size < 0) {
            return kCardDenied;
        }
        // The sum is made in 64 bits so that it cannot overflow. With 1000 bytes held, writing 100
        // at 200 keeps the size at 1000, while writing them at 950 makes it 1050.
        const int64_t newSize = std::max<int64_t>(file.GetSize(), int64_t{file.position} + size);
        if (!g_ports[file.port].card->HasRoomFor(file.path, newSize)) {
            return g_ports[file.port].card->TellFull(file.path);
        }
        // If the position lies past the old end, resize fills the gap with zeros.
        file.contents.resize(newSize);
        std::copy_n(static_cast<const std::byte*>(buffer), size,
                    file.contents.begin() + file.position);
        file.position += size;
        file.uncommitted = true;
        const CardResult drafted = g_ports[file.port].card->StoreDraft(file.path, file.contents);
        return drafted == kCardOk ? size : drafted;
    });
}

bool CardFlush(int32_t descriptor)
{
    return StartOnFile(descriptor, Commit);
}

bool CardClose(int32_t descriptor)
{
    return Start([=] {
        // Looks the file up directly and not through RunOnFile, so that a spoiled file can still
        // be closed.
        const OpenFile* file = FindFile(descriptor);
        if (!file) {
            return kCardDenied;
        }
        // Closing does not commit: what was written since the last flush is given up along with
        // its draft. The port may have lost its card since the open, hence the check.
        if (file->writing && file->uncommitted && g_ports[file->port].card) {
            g_ports[file->port].card->DropDraft(file->path);
        }
        // Frees the descriptor and returns the error that the file had collected, or kCardOk.
        return std::exchange(g_files[descriptor], std::nullopt)->error;
    });
}

bool CanWriteCard(int port)
{
    assert(IsPort(port, 0));
    // This and the folder list below answer directly, without a command, so they work while one is
    // outstanding.
    const HostHeapScope hostHeap;
    return g_ports[port].card && g_ports[port].card->TakesFiles();
}

std::vector<std::string> ListWritableCardFolders(int port)
{
    assert(IsPort(port, 0));
    const HostHeapScope hostHeap;
    return g_ports[port].card && g_ports[port].card->Prepare()
               ? g_ports[port].card->ListWritableFolders()
               : std::vector<std::string>();
}

int CountOpenCardFiles()
{
    // Spoiled files count too, until they are closed.
    return static_cast<int>(
        std::ranges::count_if(g_files, [](const auto& file) { return file.has_value(); }));
}

}  // namespace host
