/*
 * Keeps the loaded cinematics, the command factories by name and the listeners for every
 * cinematic. The constructor adds the engine's own listeners and factories, so they are in place
 * before a payload is read through the manager. A load looks for the name in the list first and
 * reads the payload only if it is not there.
 */
#include "cinematic/CinematicManager.h"

#include "cinematic/CinematicData.h"
#include "cinematic/CinematicPlayer.h"
#include "cinematic/EngineListeners.h"
#include "cinematic/commands/EngineCommands.h"
#include "files/streams/StreamManager.h"

namespace qelScene {

void CinematicManager::Start()
{
    Create();
}

void CinematicManager::Stop()
{
    Destroy();
}

CinematicManager::CinematicManager() : ResourceLoader(kTag)
{
    AddListener(MakeRef<LightModulationListener>(AllocKind::RefCountObj));
    // Listeners go in at the front, so this one is told before the light modulation's, and later
    // ones before both.
    AddListener(MakeRef<TimeScaleListener>(AllocKind::RefCountObj));

    RegisterGlobalCommands(*this);
    RegisterActorCommands(*this);
    RegisterChannelCommands(*this);
    RegisterAttachmentCommands(*this);
}

void CinematicManager::AddListener(RefPtr<CinematicListener> listener)
{
    m_listeners.PushFront(std::move(listener));
}

void CinematicManager::AddCommandFactory(RefPtr<CinematicCommandFactory> factory)
{
    m_commandFactories[factory->GetName()] = factory;
}

CinematicCommandFactory* CinematicManager::FindCommandFactory(const Symbol& name) const
{
    return Lookup(m_commandFactories, name);
}

LoaderContextPtr CinematicManager::LoadCinematic(ResourceInput& input, const Symbol& name)
{
    CinematicData* data = FindCinematic(name);
    if (!data) {
        // Not counted until it has been read: a deferred release would leave a failure listed.
        std::unique_ptr<CinematicData> fresh(new (AllocKind::Cinematic) CinematicData(name));
        // After a failed read `fresh` deletes the cinematic at the end of this block, which also
        // takes it off the list, and the context is made with null.
        data = fresh->Read(input) ? fresh.release() : nullptr;
    }
    return MakeLoaderContext<FinishedLoaderContext>(AllocKind::QelSys, data);
}

CinematicData* CinematicManager::FindCinematic(const Symbol& name) const
{
    for (CinematicData* data : m_cinematics) {
        if (data->GetName() == name) {
            return data;
        }
    }
    return nullptr;
}

RefCounted* CinematicManager::Find(const Symbol& name)
{
    return FindCinematic(name);
}

RefPtr<CinematicData> CinematicManager::DemandLoad(const Symbol& name)
{
    return static_cast<CinematicData*>(StreamManager::Get().DemandLoad(name, *this));
}

void CinematicManager::SkipPlaying()
{
    for (CinematicData* data : m_cinematics) {
        if (data->IsPlaying() && data->GetPlayer()->IsDirected()) {
            data->GetPlayer()->Skip();
            // Skipping fires commands and tells listeners, which may load or release cinematics
            // and so change the list; the loop must not go on after it.
            return;
        }
    }
}

}  // namespace qelScene
