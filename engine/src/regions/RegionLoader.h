#pragma once

#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"
#include "regions/RegionDBase.h"

namespace qelScene {

/// Reads the region databases that bundles bring, and keeps each until its load job takes it. A
/// database is no resource of its bundle: its context finishes with null even when all went well.
class RegionLoader final : public ResourceLoader,
                           public Singleton<RegionLoader, AllocKind::Region> {
public:
    static constexpr ChunkTag kTag = "region";

    /// Also makes the regions' creatures the default for a reset.
    static void Create();
    static void Destroy();

    LoaderContextPtr CreateContext(ResourceInput& input, const Symbol& name) override;

    /// By the name of its resource. Null when no bundle has brought it.
    RefPtr<RegionDBase> Take(const String& name);

private:
    friend Singleton;
    friend class RegionLoaderContext;

    RegionLoader() : ResourceLoader(kTag) {}

    Map<String, RefPtr<RegionDBase>> m_regions;
};

}  // namespace qelScene
