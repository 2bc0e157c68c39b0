#pragma once

#include "core/memory/Heap.h"
#include "files/File.h"

#include <memory>
#include <utility>

namespace qelFile {

/// Makes one of the file system's objects. Null when memory is out.
template <class T, class... Arguments>
std::unique_ptr<T> MakeFileObject(Arguments&&... arguments)
{
    return std::unique_ptr<T>(new (AllocKind::QelFile) T(std::forward<Arguments>(arguments)...));
}

struct MainHeapDeleter {
    void operator()(void* block) const { GetMainHeap().Free(block); }
};

/// An aligned block of the main heap, for a device to transfer into.
template <class T>
using DeviceBuffer = std::unique_ptr<T[], MainHeapDeleter>;

/// `count` unset items. Null when memory is out.
template <class T>
DeviceBuffer<T> AllocDeviceBuffer(size_t count, size_t alignment)
{
    return DeviceBuffer<T>(static_cast<T*>(
        GetMainHeap().AllocAligned(alignment, count * sizeof(T), AllocKind::QelFile)));
}

using SectorBuffer = DeviceBuffer<uint8_t>;

inline SectorBuffer AllocSectorBuffer(int32_t size)
{
    return AllocDeviceBuffer<uint8_t>(size, kSectorSize);
}

}  // namespace qelFile
