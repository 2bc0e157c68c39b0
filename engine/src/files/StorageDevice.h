#pragma once

#include "core/containers/Array.h"
#include "core/text/WString.h"
#include "files/FileMount.h"

namespace qelFile {

/// One insertion of a card into a port. Its operations wait for the card.
class StorageDevice : public RefCounted {
public:
    /// Scripts see these values.
    enum class State {
        NoCard = 0,
        Gone = 1,  ///< Ask the file system for the port's present device.
        Unformatted = 2,
        Formatted = 3,
    };

    virtual State GetState() const = 0;
    virtual WString GetName() const = 0;
    /// In bytes, as of the port's last poll.
    virtual int32_t GetFreeSpace() const = 0;

    virtual bool ListDirectories(Array<WString>& names) = 0;
    /// Mounts the directory, after making it if it is not there. Null on failure.
    virtual RefPtr<FileMount> CreateDirectory(const WString& name) = 0;
    /// Deletes the directory with its files.
    virtual bool DeleteDirectory(const WString& name) = 0;

    virtual bool Format() { return false; }
    virtual bool Unformat() { return false; }
};

}  // namespace qelFile
