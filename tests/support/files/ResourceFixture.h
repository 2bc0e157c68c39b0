#pragma once

#include "files/streams/ResourcePathManager.h"
#include "files/streams/StreamManager.h"
#include "tests/support/core/Support.h"

namespace support {

/// For its lifetime: the stream and path managers, which is all that a loader needs to exist. The
/// locale is "english". To stream bundles, use a `StreamFixture`, which includes this.
class ResourceFixture {
public:
    ResourceFixture()
    {
        StreamManager::Create();
        ResourcePathManager::Create();
        ResourcePathManager::Get().AddLocale("english"_sym);
        ResourcePathManager::Get().SetLocale("english"_sym);
    }
    ~ResourceFixture()
    {
        ResourcePathManager::Destroy();
        StreamManager::Destroy();
    }
    ResourceFixture(const ResourceFixture&) = delete;
    ResourceFixture& operator=(const ResourceFixture&) = delete;
};

}  // namespace support
