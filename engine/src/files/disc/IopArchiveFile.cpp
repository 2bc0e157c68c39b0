/*
 * Reads sound streams through the stream-file server and hands the data to callbacks. Read queues
 * a request, Update delivers finished ones from the front of the queue, and Deliver calls back and
 * then frees the server's buffer. A stream either owns its handle or borrows the shared one of
 * IopFile, in which case its reads are offset by the entry's first sector.
 */
#include "files/disc/IopArchiveFile.h"

#include "core/memory/Memory.h"
#include "files/File.h"
#include "files/disc/IopFile.h"
#include "files/streams/TocArchive.h"

#include <utility>

namespace qelFile {
namespace {

using qelResource::TocArchive;

/// The device path without what the device has put around it.
Symbol GetEntryName(const String& root, const String& devicePath)
{
    // With the root "cdrom0:", the path "cdrom0:\SOUND\A.STR;1" gives "SOUND\A.STR".
    constexpr std::string_view kVersionSuffix = ";1";
    std::string_view name = devicePath.View().substr(root.GetLength());
    if (name.starts_with('\\') || name.starts_with('/')) {
        name.remove_prefix(1);
    }
    if (name.size() > kVersionSuffix.size() && name.ends_with(kVersionSuffix)) {
        name.remove_suffix(kVersionSuffix.size());
    }
    return Symbol(String(name));
}

}  // namespace

std::unique_ptr<IopArchiveFile> IopArchiveFile::Create(const String& root, const String& devicePath)
{
    std::unique_ptr<IopArchiveFile> file(new (AllocKind::QelFile) IopArchiveFile);
    return file && file->Open(root, devicePath) ? std::move(file) : nullptr;
}

bool IopArchiveFile::Open(const String& root, const String& devicePath)
{
    const TocArchive* const archive = IopFile::GetArchive();
    if (!archive) {
        m_handle = iopOpen(devicePath.CStr(), m_size);
        m_ownsHandle = m_handle != host::kNoStreamFile;
        return m_ownsHandle;
    }
    const auto entry =
        archive->FindEntry(GetEntryName(root, devicePath), TocArchive::kSoundStreamType);
    if (!entry) {
        return false;
    }
    // The handle is shared, so m_ownsHandle stays false and the destructor leaves it open for the
    // other streams.
    m_handle = IopFile::GetHandle();
    m_entrySector = entry->sector;
    m_size = entry->size;
    return true;
}

IopArchiveFile::~IopArchiveFile()
{
    if (m_ownsHandle) {
        iopClose(m_handle);
    }
    while (!m_pending.empty()) {
        // Each read still queued gets its callback, with a buffer of 0 to say that no data came.
        Deliver(0);
    }
}

void IopArchiveFile::Read(int32_t offset, int32_t size, ReadCallback callback, void* user)
{
    // The server rejects a negative position, which is what a damaged entry's sector gets.
    const int64_t wide = int64_t{m_entrySector} * kSectorSize + offset;
    const int32_t position = std::in_range<int32_t>(wide) ? static_cast<int32_t>(wide) : -1;
    // The server is asked for whole sectors, but the queue keeps the size that the caller wanted,
    // and the callback receives that one.
    const int32_t id = iopRead(m_handle, GetTag(), position, RoundUp(size, kSectorSize));
    m_pending.push_back({id, size, callback, user});
}

bool IopArchiveFile::Cancel()
{
    if (m_handle != host::kNoStreamFile) {
        // The tag limits this to the object's own reads, since other streams may use the same
        // handle. The reads stay queued until Update delivers them.
        iopCancelReads(m_handle, GetTag());
    }
    m_cancelled = true;
    return true;
}

void IopArchiveFile::Update()
{
    while (!m_pending.empty()) {
        const int32_t id = m_pending.front().id;
        const host::IoAddress buffer = iopGetReadBuffer(m_handle, id);
        // The server never finishes a read that it has rejected, but a cancel must end it.
        const bool abandoned = m_cancelled && id == host::kNoStreamRead;
        // Later reads wait behind an unfinished one, so callbacks come in the order of the
        // requests.
        if (buffer == 0 && !abandoned) {
            return;
        }
        Deliver(buffer);
    }
}

void IopArchiveFile::Deliver(host::IoAddress buffer)
{
    const PendingRead read = m_pending.front();
    // Taken off before the callback, which may therefore queue another read. The buffer is freed
    // once the callback returns, so it must not keep the address.
    m_pending.pop_front();
    read.callback(buffer, read.size, read.user);
    if (buffer != 0) {
        iopFreeReadBuffer(m_handle, read.id, buffer);
    }
}

}  // namespace qelFile
