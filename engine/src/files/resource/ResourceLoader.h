#pragma once

#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"
#include "files/resource/ChunkHeader.h"

#include <memory>

namespace qelResource {

class ResourceInput;

enum class LoadStatus {
    Working,  ///< Made progress, or spent its slice.
    Blocked,  ///< Waits for stream data.
    Done,     ///< Ready for `Finish`, whether it went well or not.
};

/// The loading of one resource, advanced in time slices. It may be deleted unfinished.
class ResourceLoaderContext {
public:
    virtual ~ResourceLoaderContext() = default;

    virtual LoadStatus Update() = 0;
    /// Called once, after `Update` said `Done`. Null when the resource could not be loaded.
    virtual RefPtr<RefCounted> Finish() = 0;
    /// Asked before its stream is dropped half way: false while it is still busy and cannot let go,
    /// and is to be asked again later.
    virtual bool Cancel() { return true; }
};

using LoaderContextPtr = std::unique_ptr<ResourceLoaderContext>;

template <class Context, class... Arguments>
LoaderContextPtr MakeLoaderContext(AllocKind kind, Arguments&&... arguments)
{
    return LoaderContextPtr(new (kind) Context(std::forward<Arguments>(arguments)...));
}

/// Loads the resources of one type. It is registered with the `StreamManager` under its tag for as
/// long as it lives, so the manager must outlive it.
///
/// A subclass overrides `Load` to parse a buffered payload in one go, or `CreateContext` to work in
/// slices; each default is built on the other. Both get an input that is limited to the payload.
/// For a damaged payload they fail the input and give null; the stream loader logs its name.
class ResourceLoader {
public:
    explicit ResourceLoader(const ChunkTag& tag);
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;
    virtual ~ResourceLoader();

    virtual RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name);
    /// Null skips the resource.
    virtual LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name);
    /// The resource of that name if it is loaded, else null.
    virtual RefCounted* Find(const Symbol& name);
    /// A figure about one of this loader's resources. Only textures have one; 0 for the rest.
    virtual int32_t QueryResource(RefCounted* resource);

    const ChunkTag& GetTag() const { return m_tag; }
    /// Whether the default `Load` is driving a context, with no frames between its updates.
    bool IsSynchronous() const { return m_synchronous; }

private:
    ChunkTag m_tag;
    bool m_synchronous = false;
};

/// Waits until the whole payload is buffered, then has the loader `Load` it.
class WholeResourceContext final : public ResourceLoaderContext {
public:
    WholeResourceContext(ResourceInput& input, const Symbol& name, ResourceLoader& loader)
        : m_input(input), m_name(name), m_loader(loader)
    {
    }

    LoadStatus Update() override;
    RefPtr<RefCounted> Finish() override;

private:
    ResourceInput& m_input;
    Symbol m_name;
    ResourceLoader& m_loader;
};

/// The context of a resource that is there already.
class FinishedLoaderContext final : public ResourceLoaderContext {
public:
    explicit FinishedLoaderContext(RefPtr<RefCounted> resource) : m_resource(std::move(resource)) {}

    LoadStatus Update() override { return LoadStatus::Done; }
    RefPtr<RefCounted> Finish() override { return std::move(m_resource); }

private:
    RefPtr<RefCounted> m_resource;
};

}  // namespace qelResource
