#pragma once

#include "anim/AnimTypes.h"
#include "files/resource/ResourceLoader.h"

namespace qelAnim {

/// Loads "animreel" resources. A name that is registered already gives that reel.
class AnimReelLoader final : public ResourceLoader {
public:
    explicit AnimReelLoader(AnimManager& manager) : ResourceLoader("animreel"), m_manager(manager)
    {
    }

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;
    RefPtr<AnimReel> LoadReel(ResourceInput& input, const Symbol& name, int dataVersion);

private:
    AnimManager& m_manager;
};

/// Loads "animatio" resources. A name that is registered already gives that definition.
class AnimationLoader final : public ResourceLoader {
public:
    explicit AnimationLoader(AnimManager& manager) : ResourceLoader("animatio"), m_manager(manager)
    {
    }

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override;

private:
    AnimManager& m_manager;
};

}  // namespace qelAnim
