/*
 * Drives loading in either of two styles. The default `Load` runs a context to its end, and the
 * default context waits for the payload and then calls `Load`, so a subclass must override at
 * least one or they call each other endlessly.
 */
#include "files/resource/ResourceLoader.h"

#include "files/resource/ResourceInput.h"
#include "files/streams/StreamManager.h"

namespace qelResource {

ResourceLoader::ResourceLoader(const ChunkTag& tag) : m_tag(tag)
{
    StreamManager::Get().AddLoader(this);
}

ResourceLoader::~ResourceLoader()
{
    StreamManager::Get().RemoveLoader(this);
}

RefPtr<RefCounted> ResourceLoader::Load(ResourceInput& input, const Symbol& name)
{
    // The old value is restored afterwards, so a nested `Load` leaves the flag set for the outer
    // one.
    const bool wasSynchronous = std::exchange(m_synchronous, true);
    RefPtr<RefCounted> resource;
    if (const LoaderContextPtr context = CreateContext(input, name)) {
        // Spins through `Blocked` as well as `Working`.
        while (context->Update() != LoadStatus::Done) {
        }
        resource = context->Finish();
    }
    m_synchronous = wasSynchronous;
    return resource;
}

LoaderContextPtr ResourceLoader::CreateContext(ResourceInput& input, const Symbol& name)
{
    return MakeLoaderContext<WholeResourceContext>(AllocKind::QelSys, input, name, *this);
}

RefCounted* ResourceLoader::Find(const Symbol&)
{
    return nullptr;
}

int32_t ResourceLoader::QueryResource(RefCounted*)
{
    return 0;
}

LoadStatus WholeResourceContext::Update()
{
    return m_input.IsBuffered() ? LoadStatus::Done : LoadStatus::Blocked;
}

RefPtr<RefCounted> WholeResourceContext::Finish()
{
    return m_loader.Load(m_input, m_name);
}

}  // namespace qelResource
