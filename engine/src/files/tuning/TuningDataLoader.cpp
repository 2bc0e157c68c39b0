/*
 * Keeps named tuning data findable without keeping it alive: the registry maps names to bare
 * pointers, and the references belong to the callers. A load builds an object that enters itself
 * in the map, then fills it from the input. The last release takes the entry out, and a loader
 * that goes first cuts the objects' pointers back to it, so either side may end before the other.
 */
#include "files/tuning/TuningDataLoader.h"

#include "files/streams/StreamManager.h"

namespace qelResource {
namespace {

RefPtr<TuningData> DemandLoadFrom(TuningRegistry& loader, const Symbol& name)
{
    return static_cast<TuningData*>(StreamManager::Get().DemandLoad(name, loader));
}

}  // namespace

/// Is in its loader's registry until its last reference goes, or the loader does.
class TuningRegistry::NamedTuningData final : public TuningData {
public:
    NamedTuningData(TuningRegistry& loader, const Symbol& name) : m_loader(&loader), m_name(name)
    {
        loader.m_registry[name] = this;
    }

    void ForgetLoader() { m_loader = nullptr; }

private:
    /// Never parked for a deferred release; the resources that it holds may be.
    void OnLastRelease() override
    {
        // Null once the loader and its map have gone. Otherwise the entry must go before the
        // object does, or `Find` would give a dangling pointer.
        if (m_loader) {
            m_loader->m_registry.erase(m_name);
        }
        delete this;
    }

    TuningRegistry* m_loader;
    Symbol m_name;
};

TuningRegistry::~TuningRegistry()
{
    for (const auto& [name, data] : m_registry) {
        data->ForgetLoader();
    }
}

RefPtr<RefCounted> TuningRegistry::Load(ResourceInput& input, const Symbol& name)
{
    if (TuningData* loaded = Find(name)) {
        return loaded;
    }
    const RefPtr<TuningData> data =
        MakeRef<NamedTuningData>(AllocKind::CreatureFactories, *this, name);
    if (data) {
        // The constructor has already entered the object in the map, so a `Find` of this name
        // during the read gives it partly filled.
        data->Read(input);
    }
    return data;
}

TuningData* TuningRegistry::Find(const Symbol& name)
{
    return Lookup(m_registry, name);
}

RefPtr<TuningData> TuningDataLoader::DemandLoad(const Symbol& name)
{
    return DemandLoadFrom(Get(), name);
}

RefPtr<TuningData> DefIntroTuneDataLoader::DemandLoad(const Symbol& name)
{
    return DemandLoadFrom(Get(), name);
}

void StartTuningDataLoader()
{
    TuningDataLoader::Create();
}

void StopTuningDataLoader()
{
    TuningDataLoader::Destroy();
}

void StartDefIntroTuneDataLoader()
{
    DefIntroTuneDataLoader::Create();
}

void StopDefIntroTuneDataLoader()
{
    DefIntroTuneDataLoader::Destroy();
}

}  // namespace qelResource
