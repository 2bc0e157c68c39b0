#pragma once

#include "cinematic/CinematicListener.h"
#include "cinematic/commands/CinematicCommand.h"
#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"

namespace qelRender {
class EffectInst;
}

namespace qelScene {

class ActorTrack;
class CinematicData;

/// Loads the resource type "cinematc" and knows the loaded cinematics without owning them. It also
/// keeps the command factories, and the listeners that hear of every cinematic.
class CinematicManager final : public ResourceLoader,
                               public Singleton<CinematicManager, AllocKind::QelSys> {
public:
    static constexpr ChunkTag kTag{"cinematc"};

    /// Called for an actor's effect when it has been placed, before it starts.
    using EffectStartedHook = void (*)(EffectInst& effect, ActorTrack& actor);

    /// Needs the stream manager. Cinematics may outlive `Stop`.
    static void Start();
    static void Stop();

    /// One that is added twice is told twice.
    void AddListener(RefPtr<CinematicListener> listener);
    const CinematicListenerList& GetListeners() const { return m_listeners; }

    /// Replaces any factory of that name. Cinematics that are loaded already keep their commands.
    void AddCommandFactory(RefPtr<CinematicCommandFactory> factory);
    template <class Command>
    void AddCommandFactory(const Symbol& name, CommandKind kind)
    {
        AddCommandFactory(MakeRef<CommandFactoryOf<Command>>(AllocKind::Cinematic, name, kind));
    }
    CinematicCommandFactory* FindCommandFactory(const Symbol& name) const;

    EffectStartedHook GetEffectStartedHook() const { return m_effectStartedHook; }
    void SetEffectStartedHook(EffectStartedHook hook) { m_effectStartedHook = hook; }

    /// Reads the payload at once, unless a cinematic of that name is loaded.
    LoaderContextPtr LoadCinematic(ResourceInput& input, const Symbol& name);
    // Null unless the cinematic is loaded.
    CinematicData* FindCinematic(const Symbol& name) const;
    RefPtr<CinematicData> DemandLoad(const Symbol& name);

    /// Skips the most recently loaded of the directed cinematics that are playing.
    void SkipPlaying();

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override
    {
        return LoadCinematic(input, name);
    }
    RefCounted* Find(const Symbol& name) override;

    // Cinematics enter and remove themselves.
    void AddCinematic(CinematicData& data) { m_cinematics.PushFront(&data); }
    void RemoveCinematic(CinematicData& data) { m_cinematics.Remove(&data); }

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    CinematicManager();

    Map<Symbol, RefPtr<CinematicCommandFactory>> m_commandFactories;
    PointerList<CinematicData, AllocKind::Cinematic> m_cinematics;
    CinematicListenerList m_listeners;
    EffectStartedHook m_effectStartedHook = nullptr;
};

}  // namespace qelScene
