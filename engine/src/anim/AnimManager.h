#pragma once

#include "anim/AnimLoaders.h"
#include "anim/graph/AnimFunctionTable.h"
#include "anim/reel/AnimReel.h"
#include "core/containers/Map.h"
#include "core/object/Singleton.h"

namespace qelAnim {

/// How a definition finds what other systems own. Each gives null for a name it does not know; a
/// missing function knows none.
struct AnimLookups {
    RefPtr<AnimReel> (*findCellGroupReel)(const Symbol& cellGroup, const Symbol& name) = nullptr;
    RefPtr<RefCounted> (*findSound)(const Symbol& name) = nullptr;
    RefPtr<RefCounted> (*findEffect)(const Symbol& name) = nullptr;
};

/// Knows the reels, definitions, streams and instances that exist, without owning any of them, and
/// keeps the loaders of animation data registered.
class AnimManager : public Singleton<AnimManager, AllocKind::QelAnim> {
public:
    /// The table must outlive the manager; null stands for the engine's own.
    static void Start(const AnimFunctionTable* functions = nullptr);
    static void Stop();

    AnimManager(const AnimManager&) = delete;
    AnimManager& operator=(const AnimManager&) = delete;

    /// Advances the streams and ages the parked reel caches.
    void Update(float dt);
    float GetTime() const { return m_time; }

    const AnimFunctionTable& GetFunctions() const { return m_functions; }
    AnimLookups& GetLookups() { return m_lookups; }
    AnimReelLoader& GetReelLoader() { return m_reelLoader; }
    AnimationLoader& GetAnimationLoader() { return m_animationLoader; }

    // Reels. Those of cell groups are never registered.

    RefPtr<AnimReel> FindAnimReel(const Symbol& name) const { return Lookup(m_reels, name); }
    /// By a name as people write it: "Chars\Hero.Walk" finds "chars/hero/walk".
    RefPtr<AnimReel> GetAnimReel(String name) const;
    void AddAnimReel(AnimReel& reel);
    void RemoveAnimReel(const AnimReel& reel);
    const Map<Symbol, AnimReel*>& GetReelMap() const { return m_reels; }

    /// For a reel whose decoded cache has lost its last user.
    void ParkReel(AnimReel& reel) { m_parkedReels.PushBack(&reel); }
    /// Frees a parked reel's cache now.
    void UnparkReel(AnimReel& reel);

    // Definitions.

    AnimationDef* FindAnimation(const Symbol& name) const { return Lookup(m_animations, name); }
    void AddAnimation(AnimationDef& definition, const Symbol& name);
    void RemoveAnimation(const AnimationDef& definition);

    // Streams.

    /// The open stream of that name, or a new one, which is inert when its file cannot be used.
    RefPtr<AnimStream> GetAnimStream(const Symbol& name, uint32_t bufferBlocks);
    /// The stream closes with its last holder.
    static void ReleaseAnimStream(RefPtr<AnimStream>& stream) { stream.Reset(); }
    void RemoveAnimStream(const AnimStream& stream);

    // Instances.

    /// Returns the first free slot.
    uint32_t RegisterInstance(AnimationInst& inst);
    void UnregisterInstance(uint32_t slot, const AnimationInst& inst);
    /// By slot; the free ones are null.
    std::span<AnimationInst* const> GetInstances() const { return m_instances; }

private:
    friend Singleton;
    using Singleton::Create;
    using Singleton::Destroy;

    explicit AnimManager(const AnimFunctionTable& functions);
    ~AnimManager();

    float m_time = 0;
    const AnimFunctionTable& m_functions;
    AnimLookups m_lookups;
    Map<Symbol, AnimReel*> m_reels;
    Map<Symbol, AnimationDef*> m_animations;
    Map<Symbol, AnimStream*> m_streams;
    AnimReelLoader m_reelLoader{*this};
    AnimationLoader m_animationLoader{*this};
    Array<AnimationInst*> m_instances{AllocKind::QelAnim};
    Array<AnimReel*> m_parkedReels{AllocKind::QelAnim};
};

}  // namespace qelAnim
