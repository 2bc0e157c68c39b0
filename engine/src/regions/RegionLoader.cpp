/*
 * Turns a bundle's region file into a database and parks it in m_regions until Take hands it over.
 * CreateContext makes a context for each file, whose Update reads in short slices and whose Finish
 * files the result under the resource's name.
 */
#include "regions/RegionLoader.h"

#include "core/app/CreatureResetHook.h"
#include "core/time/Time.h"
#include "files/resource/ResourceInput.h"
#include "regions/CreatureReset.h"
#include "regions/RegionReader.h"

namespace qelScene {

/// Waits for the whole file, and then reads it in slices.
class RegionLoaderContext final : public ResourceLoaderContext {
public:
    RegionLoaderContext(ResourceInput& input, const Symbol& name)
        : m_input(input),
          m_name(name),
          m_region(MakeRef<RegionDBase>(AllocKind::Region)),
          m_reader(*m_region, input)
    {
    }

    LoadStatus Update() override;
    RefPtr<RefCounted> Finish() override;

private:
    static constexpr Microseconds kSlice = 1000;

    ResourceInput& m_input;
    String m_name;
    // Must stay declared before m_reader, which is built with a reference to it.
    RefPtr<RegionDBase> m_region;
    RegionReader m_reader;
};

LoadStatus RegionLoaderContext::Update()
{
    if (!m_input.IsBuffered()) {
        return LoadStatus::Blocked;
    }
    const Ticks start = ReadCycleCounter();
    // The time is checked only after a whole read step, so one may overrun the slice: steps of 300
    // microseconds stop after the fourth, at 1200.
    while (m_reader.Read()) {
        if (TicksToMicroseconds(ReadCycleCounter() - start) >= kSlice) {
            return LoadStatus::Working;
        }
    }
    return LoadStatus::Done;
}

RefPtr<RefCounted> RegionLoaderContext::Finish()
{
    // Read also ends on a failed input, so Done does not mean success; a half-read database is
    // dropped here.
    if (!m_input.HasFailed()) {
        RegionLoader::Get().m_regions.emplace(m_name, m_region);
    }
    return nullptr;
}

void RegionLoader::Create()
{
    Singleton::Create();
    SetDefaultCreatureReset(ResetAllCreatures);
}

void RegionLoader::Destroy()
{
    SetDefaultCreatureReset(nullptr);
    Singleton::Destroy();
}

LoaderContextPtr RegionLoader::CreateContext(ResourceInput& input, const Symbol& name)
{
    // A database of that name is still waiting to be taken, so the file is not read again.
    if (m_regions.contains(String(name))) {
        return MakeLoaderContext<FinishedLoaderContext>(AllocKind::Region, nullptr);
    }
    return MakeLoaderContext<RegionLoaderContext>(AllocKind::Region, input, name);
}

RefPtr<RegionDBase> RegionLoader::Take(const String& name)
{
    const auto entry = m_regions.extract(name);
    return entry ? entry.mapped() : nullptr;
}

}  // namespace qelScene
