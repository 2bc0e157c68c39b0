/*
 * Keeps the loaders, the open streams and the one archive, and steps one stream per call. Loaders
 * and streams are listed as plain pointers that are never deleted here: a stream belongs to
 * whoever opened it, so each must leave its list before it dies.
 */
#include "files/streams/StreamManager.h"

#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "files/streams/StreamLoader.h"
#include "files/streams/TocArchive.h"

namespace qelResource {

StreamManager::StreamManager() = default;

StreamManager::~StreamManager()
{
    // The loop ends only if closing a stream takes it off the list.
    while (!m_streams.IsEmpty()) {
        m_streams.Back()->Close();
    }
}

void StreamManager::OpenArchive(const Symbol& path, const Symbol& locale)
{
    // The new archive is opened in full before the old one is destroyed, so both exist for a
    // moment.
    m_archive = TocArchive::Open(path, locale);
}

std::unique_ptr<StreamLoader> StreamManager::OpenBigfile(const String& name)
{
    // The archive is asked by base name alone, the mount by the whole path.
    const bool archived = m_archive && m_archive->Contains(name);
    if (!archived && !FileSystem::GetDefaultMount()->Exists(name)) {
        return nullptr;
    }
    return std::unique_ptr<StreamLoader>(new (AllocKind::QelFile) StreamLoader(name, *this));
}

bool StreamManager::Update()
{
    // One that its opener steps can have taken the buffer while an older one was still opening:
    // stepping only the older one, which waits for that buffer, would hang a caller that loops.
    for (StreamLoader* stream : m_streams) {
        if (stream->GetState() != StreamLoader::State::Open) {
            return stream->Update();
        }
    }
    return !m_streams.IsEmpty() && m_streams.Front()->Update();
}

ResourceLoader* StreamManager::FindLoader(const ChunkTag& tag) const
{
    const auto found = std::ranges::find(m_loaders, tag, &ResourceLoader::GetTag);
    return found == m_loaders.end() ? nullptr : *found;
}

RefCounted* StreamManager::DemandLoad(const Symbol& name, ResourceLoader& loader) const
{
    RefCounted* resource = loader.Find(name);
    if (!resource) {
        // A tag is eight bytes and may fill them all, as "strstrem" does, so the precision ends
        // the print where no terminator would.
        LogChannel(Channel::RsrcMgr)
            .Printf("StreamManager::DemandLoad() failed.  ResourceType %.8s, ResourceName %s\n",
                    loader.GetTag().GetChars(), name.GetText());
    }
    return resource;
}

void StreamManager::AddLoader(ResourceLoader* loader)
{
    m_loaders.PushBack(loader);
}

void StreamManager::RemoveLoader(ResourceLoader* loader)
{
    m_loaders.RemoveIf([loader](const ResourceLoader* entry) { return entry == loader; });
}

void StreamManager::AddStream(StreamLoader* stream)
{
    m_streams.PushBack(stream);
}

void StreamManager::RemoveStream(StreamLoader* stream)
{
    m_streams.Remove(stream);
}

}  // namespace qelResource
