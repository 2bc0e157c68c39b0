#pragma once

#include "files/File.h"

#include <memory>

namespace qelFile {

/// How an open or a transfer stands. Asking for it is what makes the device go on.
enum class AsyncStatus { Pending, Done, Failed };

/// One read or write of an AsyncFile. Its buffer must live until it is no longer pending.
class AsyncRequest {
public:
    struct Releaser {
        void operator()(AsyncRequest* request) const { request->Release(); }
    };

    virtual AsyncStatus GetStatus() = 0;
    /// The bytes moved.
    virtual int32_t GetResult() = 0;
    virtual bool Cancel() = 0;
    /// Ends the request and frees or recycles it. An AsyncRequestPtr does this.
    virtual void Release() = 0;

protected:
    virtual ~AsyncRequest() = default;
};

using AsyncRequestPtr = std::unique_ptr<AsyncRequest, AsyncRequest::Releaser>;

/// A file that opens, reads and writes in the background.
class AsyncFile {
public:
    struct Closer {
        void operator()(AsyncFile* file) const { file->Close(); }
    };

    virtual OpenMode GetMode() const = 0;
    /// That of the open: transfers must wait until it is done.
    virtual AsyncStatus GetStatus() = 0;
    /// May wait for the open.
    virtual int32_t GetSize() = 0;

    /// Return null when the transfer cannot be started.
    virtual AsyncRequestPtr Read(int32_t offset, int32_t size, void* buffer) = 0;
    virtual AsyncRequestPtr Write(int32_t offset, int32_t size, const void* buffer) = 0;

    /// Ends the file and frees or recycles it. An AsyncFilePtr does this.
    virtual void Close() = 0;

    /// Whether a read that runs past the end gives what is there, instead of failing.
    virtual bool AllowsShortReads() const { return true; }

protected:
    virtual ~AsyncFile() = default;
};

using AsyncFilePtr = std::unique_ptr<AsyncFile, AsyncFile::Closer>;

/// Polls a request, or the open of a file, until it is no longer pending; true when it is done.
bool WaitFor(auto& requestOrFile)
{
    AsyncStatus status = requestOrFile.GetStatus();
    while (status == AsyncStatus::Pending) {
        status = requestOrFile.GetStatus();
    }
    return status == AsyncStatus::Done;
}

}  // namespace qelFile
