#pragma once

#include "core/containers/Array.h"
#include "core/object/Singleton.h"
#include "core/text/Symbol.h"
#include "files/resource/ChunkHeader.h"

#include <memory>

namespace qelSys {
class RefCounted;
}

namespace qelResource {

class ResourceLoader;
class StreamLoader;
class TocArchive;

/// A resource as its caller asks for it.
struct ResourceRequest {
    Symbol name;
    ResourceLoader* loader = nullptr;
};

/// The hub of resource streaming: it knows the loaders, the open bigfiles and the archive. It is
/// created before the first loader and destroyed after the last.
class StreamManager : public Singleton<StreamManager, AllocKind::QelFile> {
public:
    /// Replaces the archive, of which no entry may be open. When the path is empty or names no
    /// valid archive there is none, and bigfiles are plain files.
    void OpenArchive(const Symbol& path, const Symbol& locale);
    /// Null when the game runs from plain files.
    TocArchive* GetArchive() const { return m_archive.get(); }

    /// Null when the name is neither in the archive nor on the default mount. The caller drives
    /// the stream until it is finished, by its own `Update` or by the manager's.
    std::unique_ptr<StreamLoader> OpenBigfile(const String& name);
    /// One step of the stream that is reading, or else of the oldest. True when that made progress.
    bool Update();

    /// The first that was registered under the tag, or null.
    ResourceLoader* FindLoader(const ChunkTag& tag) const;
    /// Finds what a stream has already loaded, and logs a miss. Nothing is read from a device.
    RefCounted* DemandLoad(const Symbol& name, ResourceLoader& loader) const;

    // Loaders and streams enter and remove themselves.
    void AddLoader(ResourceLoader* loader);
    void RemoveLoader(ResourceLoader* loader);
    void AddStream(StreamLoader* stream);
    void RemoveStream(StreamLoader* stream);

private:
    friend Singleton;

    StreamManager();
    /// Closes the streams that are still open; their owners find them failed.
    ~StreamManager();

    std::unique_ptr<TocArchive> m_archive;
    Array<ResourceLoader*> m_loaders{AllocKind::QelFile};
    Array<StreamLoader*> m_streams{AllocKind::QelFile};
};

}  // namespace qelResource
