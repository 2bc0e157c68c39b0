/*
 * Starts the animation manager, feeds it reels and definitions written in memory, and stops it
 * again. Both load functions serialise their argument and pass it to the matching loader through
 * one shared template. The fixture keeps a reference to each loaded resource, so the returned C++
 * references stay valid until it is destroyed.
 */
#pragma once

#include "anim/AnimManager.h"
#include "anim/AnimationInst.h"
#include "tests/support/anim/AnimDefWriter.h"
#include "tests/support/anim/ReelWriter.h"
#include "tests/support/anim/SkeletonWriter.h"
#include "tests/support/files/MemoryInput.h"

namespace support {

/// For its lifetime: the animation manager, and whatever was loaded through it. A
/// `ResourceFixture` must come first.
class AnimFixture {
public:
    explicit AnimFixture(const AnimFunctionTable* functions = nullptr)
    {
        AnimManager::Start(functions);
    }
    ~AnimFixture()
    {
        // The resources must be released while the manager that loaded them still runs.
        m_loaded.clear();
        AnimManager::Stop();
    }
    AnimFixture(const AnimFixture&) = delete;
    AnimFixture& operator=(const AnimFixture&) = delete;

    AnimReel& LoadReel(const char* name, const ReelWriter& reel)
    {
        return Load<AnimReel>(AnimManager::Get().GetReelLoader(), name, reel.Payload());
    }

    AnimationDef& LoadDef(const char* name, const AnimDefSpec& definition)
    {
        return Load<AnimationDef>(AnimManager::Get().GetAnimationLoader(), name,
                                  WriteAnimDef(definition));
    }

private:
    template <class Resource>
    Resource& Load(ResourceLoader& loader, const char* name, const ChunkWriter& payload)
    {
        MemoryInput input(payload);
        const RefPtr<RefCounted>& loaded = m_loaded.emplace_back(loader.Load(input, Symbol(name)));
        assert(loaded);
        // Refers to the resource itself, not to its slot in `m_loaded`, so later loads may grow
        // the vector. The cast is unchecked: `Resource` must match what the loader creates.
        return static_cast<Resource&>(*loaded);
    }

    std::vector<RefPtr<RefCounted>> m_loaded;
};

}  // namespace support
