/*
 * Wraps a descriptor of the blocking file calls and tracks size and position itself, so that
 * asking for them costs no call. The constructor measures the file by seeking to its end, Read and
 * Write pass their results through Advance to keep both numbers current, and the destructor closes
 * the descriptor.
 */
#include "files/disc/HostFile.h"

#include "core/memory/Memory.h"

#include <algorithm>

namespace qelFile {
namespace {

constexpr uint32_t kReadWrite = host::kOpenRead | host::kOpenWrite;
constexpr uint32_t kStartEmpty = kReadWrite | host::kOpenCreate | host::kOpenTruncate;

bool FileExists(const char* devicePath)
{
    const int32_t descriptor = host::FileOpen(devicePath, host::kOpenRead);
    return descriptor >= 0 && host::FileClose(descriptor) >= 0;
}

int32_t OpenDescriptor(const char* devicePath, OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read:
        return host::FileOpen(devicePath, host::kOpenRead);
    case OpenMode::Write:
        return host::FileOpen(devicePath, kStartEmpty);
    case OpenMode::Append:
        // An existing file must not be opened with kStartEmpty, which would truncate it.
        return host::FileOpen(devicePath, FileExists(devicePath) ? kReadWrite : kStartEmpty);
    }
    return host::kFileError;
}

}  // namespace

std::unique_ptr<HostFile> HostFile::Open(const char* devicePath, OpenMode mode)
{
    const int32_t descriptor = OpenDescriptor(devicePath, mode);
    if (descriptor < 0) {
        return nullptr;
    }
    std::unique_ptr<HostFile> file(new (AllocKind::QelFile) HostFile(descriptor));
    if (!file) {
        // No object took the descriptor over, so no destructor will close it.
        host::FileClose(descriptor);
    } else if (mode != OpenMode::Append) {
        // The constructor leaves the position at the end, which is where Append wants it.
        file->Seek(SeekOrigin::Start, 0);
    }
    return file;
}

HostFile::HostFile(int32_t descriptor)
    : m_descriptor(descriptor),
      m_size(std::max(host::FileSeek(descriptor, 0, SeekOrigin::End), 0)),
      m_position(m_size)
{
}

HostFile::~HostFile()
{
    host::FileClose(m_descriptor);
}

int32_t HostFile::Read(int32_t size, void* buffer)
{
    // At position 950 of 1000, a request for 100 bytes asks for 50.
    return Advance(host::FileRead(m_descriptor, buffer, std::min(size, m_size - m_position)));
}

int32_t HostFile::Write(int32_t size, const void* buffer)
{
    return Advance(host::FileWrite(m_descriptor, buffer, size));
}

int32_t HostFile::Seek(SeekOrigin origin, int32_t offset)
{
    m_position =
        static_cast<int32_t>(std::clamp<int64_t>(GetSeekTarget(origin, offset), 0, m_size));
    return host::FileSeek(m_descriptor, m_position, SeekOrigin::Start);
}

int32_t HostFile::Advance(int32_t result)
{
    // An error, being negative, moves nothing. Writing 300 bytes at position 900 of 1000 makes
    // both position and size 1200.
    m_position += std::max(result, 0);
    m_size = std::max(m_size, m_position);
    return result;
}

}  // namespace qelFile
