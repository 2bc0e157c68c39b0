#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The storage services' own view of the machine's files. Callers hold a HostHeapScope.

namespace host {

/// Owns one of the machine's file descriptors.
class HostDescriptor {
public:
    HostDescriptor() = default;
    explicit HostDescriptor(int descriptor) : m_descriptor(descriptor) {}
    HostDescriptor(HostDescriptor&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    HostDescriptor& operator=(HostDescriptor other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~HostDescriptor();

    /// Takes the machine's open flags. Fails on anything but a plain file below 2 GB.
    static HostDescriptor OpenPlainFile(const std::string& path, int flags);

    explicit operator bool() const { return m_descriptor >= 0; }
    int Get() const { return m_descriptor; }

    /// These give -1 on failure. A read is short only at the end of the file.
    int32_t GetSize() const;
    int32_t ReadAt(int32_t offset, void* buffer, int32_t size) const;
    int32_t WriteAt(int32_t offset, const void* buffer, int32_t size) const;

private:
    int m_descriptor = -1;
};

/// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace host
