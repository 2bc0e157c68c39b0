/*
 * Wraps the system's file calls so that callers see 32-bit sizes and offsets, plain files, and -1
 * for failure. OpenPlainFile relies on GetSize to turn away what it cannot represent, and both
 * transfers share one loop that copes with partial and interrupted calls. Reads and writes name
 * their offset, so the system's own file position plays no part.
 */
#include "platform/storage/HostDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr mode_t kNewFileMode = 0666;

/// Repeats `step(bytesDone)`, a read or a write, until `size` bytes or none at all have moved.
template <class Step>
int32_t Transfer(int32_t offset, int32_t size, Step step)
{
    // For a size of 100, steps that move 60 and 40 bytes give 100, while 60 and then 0 give 60. An
    // interrupted step is repeated; another error gives -1 even if some bytes have already moved.
    if (offset < 0 || size < 0) {
        return -1;
    }
    int32_t done = 0;
    while (done < size) {
        const ssize_t moved = step(done);
        if (moved > 0) {
            done += static_cast<int32_t>(moved);
        } else if (moved == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return done;
}

}  // namespace

HostDescriptor::~HostDescriptor()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
}

HostDescriptor HostDescriptor::OpenPlainFile(const std::string& path, int flags)
{
    // Without O_NONBLOCK, opening a pipe would wait for its other end.
    HostDescriptor file(
        open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kNewFileMode));
    // A file that is refused here is closed by the destructor of `file`.
    return file && file.GetSize() >= 0 ? std::move(file) : HostDescriptor();
}

int32_t HostDescriptor::GetSize() const
{
    struct stat info {};
    const bool usable = fstat(m_descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
                        info.st_size <= std::numeric_limits<int32_t>::max();
    return usable ? static_cast<int32_t>(info.st_size) : -1;
}

int32_t HostDescriptor::ReadAt(int32_t offset, void* buffer, int32_t size) const
{
    // Because `done` is an off_t, the offset is added in that type and not in int32_t.
    return Transfer(offset, size, [&](off_t done) {
        return pread(m_descriptor, static_cast<char*>(buffer) + done, size - done, offset + done);
    });
}

int32_t HostDescriptor::WriteAt(int32_t offset, const void* buffer, int32_t size) const
{
    return Transfer(offset, size, [&](off_t done) {
        return pwrite(m_descriptor, static_cast<const char*>(buffer) + done, size - done,
                      offset + done);
    });
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* const listing = opendir(folder.c_str())) {
        while (const dirent* const entry = readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                names.emplace_back(name);
            }
        }
        closedir(listing);
    }
    // readdir promises no order, so sorting keeps results repeatable. A folder that cannot be
    // opened gives an empty list.
    std::ranges::sort(names);
    return names;
}

}  // namespace host
