#pragma once

#include "files/resource/ResourceLoader.h"
#include "regions/RegionDBase.h"

namespace qelScene {

/// Reads the region databases that bundles bring, and keeps each until its load job takes it. A
/// database is no resource of its bundle: its context finishes with null even when all went well.
class RegionLoader final : public ResourceLoader {
public:
    static constexpr ChunkTag kTag = "region";

    static void Create();
    static void Destroy();
    static bool Exists() { return s_instance != nullptr; }
    static RegionLoader& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;

    /// By the name of its resource. Null when no bundle has brought it.
    RefPtr<RegionDBase> Take(const String& name);

private:
    friend class RegionLoaderContext;

    RegionLoader() : ResourceLoader(kTag) {}

    static inline RegionLoader* s_instance = nullptr;

    Map<String, RefPtr<RegionDBase>> m_regions;
};

}  // namespace qelScene
