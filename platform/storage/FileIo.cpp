/*
 * Serves the blocking file calls from a fixed table, in which a descriptor is the index of a slot.
 * A slot counts as free while its HostDescriptor is empty, so no separate flag has to be kept in
 * step. Calls on an open file go through Find, which rejects bad descriptors, and then use the
 * position that the slot itself keeps.
 */
#include "platform/storage/FileIo.h"

#include "platform/storage/DeviceFiles.h"
#include "platform/storage/StorageFaults.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

constexpr int32_t kMaxOpenFiles = 32;

struct OpenFile {
    HostDescriptor file;
    int32_t position = 0;

    /// Moves on by a transfer's result, and returns it.
    int32_t Advance(int32_t result)
    {
        // A failed transfer gives -1, which must not move the position back by a byte.
        position += std::max(result, 0);
        return result;
    }
};

std::array<OpenFile, kMaxOpenFiles> g_files;

OpenFile* Find(int32_t descriptor)
{
    const bool open = descriptor >= 0 && descriptor < kMaxOpenFiles && g_files[descriptor].file;
    return open ? &g_files[descriptor] : nullptr;
}

}  // namespace

int32_t FileOpen(std::string_view devicePath, uint32_t flags)
{
    const auto slot =
        std::ranges::find_if(g_files, [](const OpenFile& open) { return !open.file; });
    if (slot == g_files.end()) {
        return kFileError;
    }
    *slot = {OpenDeviceFile(devicePath, flags)};
    // A failed open has stored an empty HostDescriptor, so the slot is still free for the next
    // call.
    return slot->file ? static_cast<int32_t>(slot - g_files.begin()) : kFileError;
}

int32_t FileClose(int32_t descriptor)
{
    OpenFile* const open = Find(descriptor);
    if (!open) {
        return kFileError;
    }
    *open = {};
    return 0;
}

int32_t FileRead(int32_t descriptor, void* buffer, int32_t size)
{
    OpenFile* const open = Find(descriptor);
    if (!open) {
        return kFileError;
    }
    return open->Advance(ReadDeviceFile(open->file, open->position, buffer, size));
}

int32_t FileWrite(int32_t descriptor, const void* buffer, int32_t size)
{
    OpenFile* const open = Find(descriptor);
    if (!open || GetStorageFaults().failWrites) {
        return kFileError;
    }
    return open->Advance(open->file.WriteAt(open->position, buffer, size));
}

int32_t FileSeek(int32_t descriptor, int32_t offset, SeekOrigin origin)
{
    OpenFile* const open = Find(descriptor);
    if (!open) {
        return kFileError;
    }
    // When the seek leads nowhere, the position stays as it was and the caller gets kFileError.
    const auto target = ResolveSeek(open->position, open->file.GetSize(), offset, origin);
    open->position = target.value_or(open->position);
    return target.value_or(kFileError);
}

void ResetFileIo()
{
    g_files = {};
}

}  // namespace host
