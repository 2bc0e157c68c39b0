/*
 * Takes messages as raw records, queues opens and reads, and finishes them in order as it is
 * polled. Deliver turns a record into a typed message and picks the matching Handle overload of
 * the one server. Handle checks the indices and adds a job, Poll completes the job at the front,
 * and Report writes the outcome into the status arrays whose addresses came with the init message.
 * Until an init has resolved both arrays, opens, reads and closes are refused.
 */
#include "platform/storage/FileServer.h"

#include "platform/kernel/GameThread.h"
#include "platform/kernel/LowMemory.h"
#include "platform/storage/DeviceFiles.h"
#include "platform/storage/StorageFaults.h"

#include <array>
#include <cstring>
#include <optional>

namespace host {
namespace {

using State = FileServerStatus::State;

template <class T>
T* ResolveWritable(uint32_t address, size_t count)
{
    return reinterpret_cast<T*>(const_cast<std::byte*>(ResolveAddress(address, count * sizeof(T))));
}

/// Does the opens and reads one after another, as a drive with one head would.
class FileServer {
public:
    // Assigning a fresh server closes its files and drops the queued jobs without reporting them.
    // The status records themselves are not cleared here.
    bool Handle(const FileInitMessage& message)
    {
        *this = {};
        m_fileStatus =
            ResolveWritable<FileServerStatus>(message.fileStatusAddress, kFileServerFiles);
        m_requestStatus =
            ResolveWritable<FileServerStatus>(message.requestStatusAddress, kFileServerRequests);
        return IsStarted();
    }

    bool Handle(const FileOpenMessage& message)
    {
        if (!IsFile(message.file)) {
            return false;
        }
        // A path that fills all 256 bytes has no terminator, so the length is bounded by the
        // array.
        const std::string_view path(message.path, strnlen(message.path, sizeof(message.path)));
        m_files[message.file] = OpenDeviceFile(path);
        // The file is already open by now; what waits its turn in the queue is the report of its
        // size or failure.
        m_jobs.push_back({message.file, std::nullopt});
        return true;
    }

    bool Handle(const FileReadMessage& message)
    {
        if (!IsFile(message.file) || message.request >= kFileServerRequests) {
            return false;
        }
        m_jobs.push_back({message.file, message});
        return true;
    }

    bool Handle(const FileCancelMessage& message)
    {
        FailJobs([&](const Job& job) { return job.read && job.read->request == message.request; });
        return message.request < kFileServerRequests;
    }

    bool Handle(const FileCloseMessage& message)
    {
        if (!IsFile(message.file)) {
            return false;
        }
        // Pending jobs are failed before the file goes, and that includes an open which has not
        // been reported yet.
        FailJobs([&](const Job& job) { return job.file == message.file; });
        m_files[message.file] = {};
        return true;
    }

    void Poll()
    {
        // With a discDelay of 2, a job at the front sits out two polls and completes on the third.
        // Jobs behind it do not count polls meanwhile.
        if (m_jobs.empty() || m_jobs.front().polls++ < GetStorageFaults().discDelay) {
            return;
        }
        const Job& job = m_jobs.front();
        // A failed open left an empty descriptor, whose GetSize gives -1, and so it is reported as
        // Failed. The job is erased only afterwards, because `job` refers into the vector.
        Report(job, job.read ? Read(*job.read) : m_files[job.file].GetSize());
        m_jobs.erase(m_jobs.begin());
    }

private:
    /// A read, or else the open of `file`.
    struct Job {
        uint32_t file;
        std::optional<FileReadMessage> read;
        int polls = 0;
    };

    bool IsStarted() const { return m_fileStatus && m_requestStatus; }
    bool IsFile(uint32_t file) const { return IsStarted() && file < kFileServerFiles; }

    int32_t Read(const FileReadMessage& read) const
    {
        // A negative size is stopped here, before it could turn into a huge unsigned count.
        std::byte* const buffer =
            read.size < 0 ? nullptr : ResolveWritable<std::byte>(read.bufferAddress, read.size);
        return buffer ? ReadDeviceFile(m_files[read.file], read.offset, buffer, read.size)
                      : kFileError;
    }

    void Report(const Job& job, int32_t result)
    {
        FileServerStatus& status =
            job.read ? m_requestStatus[job.read->request] : m_fileStatus[job.file];
        status =
            result < 0 ? FileServerStatus{State::Failed} : FileServerStatus{State::Done, result};
    }

    template <class Predicate>
    void FailJobs(Predicate isAffected)
    {
        // Every affected job gets its Failed status before any is removed, so `isAffected` runs
        // twice on a job and must answer the same both times.
        for (const Job& job : m_jobs) {
            if (isAffected(job)) {
                Report(job, kFileError);
            }
        }
        std::erase_if(m_jobs, isAffected);
    }

    FileServerStatus* m_fileStatus = nullptr;
    FileServerStatus* m_requestStatus = nullptr;
    std::array<HostDescriptor, kFileServerFiles> m_files;
    std::vector<Job> m_jobs;
};

FileServer g_server;

template <class Message>
bool Deliver(std::span<const std::byte> record)
{
    Message message;
    // The size must match exactly. The bytes are then copied out, since a record need not be
    // aligned for the message type.
    if (record.size() != sizeof(message)) {
        return false;
    }
    std::memcpy(&message, record.data(), sizeof(message));
    return g_server.Handle(message);
}

}  // namespace

bool SendToFileServer(FileMessage message, std::span<const std::byte> record)
{
    const HostHeapScope hostHeap;
    switch (message) {
    case FileMessage::Init:
        return Deliver<FileInitMessage>(record);
    case FileMessage::Open:
        return Deliver<FileOpenMessage>(record);
    case FileMessage::Read:
        return Deliver<FileReadMessage>(record);
    case FileMessage::Cancel:
        return Deliver<FileCancelMessage>(record);
    case FileMessage::Close:
        return Deliver<FileCloseMessage>(record);
    }
    return false;
}

void PollFileServer()
{
    g_server.Poll();
}

}  // namespace host
