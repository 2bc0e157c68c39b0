#pragma once

#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"
#include "files/tuning/TuningData.h"

namespace qelResource {

/// Loads named tuning data, and finds it for as long as anything else keeps it alive.
class TuningRegistry : public ResourceLoader {
public:
    ~TuningRegistry() override;

    /// A name that is loaded already gives the same object, and leaves the input unread.
    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) final;
    TuningData* Find(const Symbol& name) final;

protected:
    using ResourceLoader::ResourceLoader;

private:
    class NamedTuningData;

    Map<Symbol, NamedTuningData*> m_registry;
};

/// The tuning data of creature classes and of the game at large.
class TuningDataLoader final : public TuningRegistry,
                               public Singleton<TuningDataLoader, AllocKind::GGCommon> {
public:
    static constexpr ChunkTag kTag = "tunedata";

    TuningDataLoader() : TuningRegistry(kTag) {}

    /// Null, with a line in the log, when no bigfile has brought it.
    static RefPtr<TuningData> DemandLoad(const Symbol& name);
};

/// The property blocks that creatures start with when no actor record gives them one.
class DefIntroTuneDataLoader final : public TuningRegistry,
                                     public Singleton<DefIntroTuneDataLoader, AllocKind::QelSys> {
public:
    static constexpr ChunkTag kTag = "defintrotunedata";

    DefIntroTuneDataLoader() : TuningRegistry(kTag) {}

    /// Null, with a line in the log, when no bigfile has brought it.
    static RefPtr<TuningData> DemandLoad(const Symbol& name);
};

void StartTuningDataLoader();
void StopTuningDataLoader();
void StartDefIntroTuneDataLoader();
void StopDefIntroTuneDataLoader();

}  // namespace qelResource
