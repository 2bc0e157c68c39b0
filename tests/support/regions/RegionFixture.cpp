/*
 * Sets up region loading and world streaming on top of a scene, with helpers that put regions on
 * the disc and run frames. The constructor creates the managers before it loads the scripts, and
 * the destructor stops requests before it takes anything down. Tests install a region first and
 * then run frames, since streaming advances only with them.
 */
#include "tests/support/regions/RegionFixture.h"

#include "regions/RegionBigfile.h"
#include "regions/RegionLoader.h"
#include "regions/RegionWaiterManager.h"
#include "regions/WorldStreaming.h"
#include "world/cells/CellScheduler.h"

namespace support {

RegionFixture::RegionFixture(std::vector<NativeTypeSet> moreTypes, bool streamCells,
                             void (*completeNatives)(NativeWorld&))
    : SceneFixture(std::move(moreTypes), streamCells)
{
    ResourcePathManager& paths = ResourcePathManager::Get();
    paths.SetFolder(PathKind::Region, "levels"_sym);
    paths.SetDefaultExtension(PathKind::Region, ".xml"_sym);
    RegionWaiterManager::Create();
    WorldStreaming::Create();
    RegionLoader::Create();
    if (completeNatives) {
        // Runs before the scripts are loaded, while their packages can still be added to.
        completeNatives(scripts);
    }
    scripts.Load();
}

RegionFixture::~RegionFixture()
{
    // Requests end before the file and the managers they use go away. Creatures are removed before
    // the regions, and the waiter manager, created first, is destroyed last.
    StopRegionRequests();
    CloseRegionBigfile();
    WorldStreaming::Destroy();
    RegionLoader::Destroy();
    RemoveAllCreatures();
    DestroyAllRegions();
    RegionWaiterManager::Destroy();
}

void RegionFixture::AddCreatureClass(BundleWriter& bundle, const std::string& name,
                                     CreatureClassWriter properties)
{
    // A class without parts gets a single cube. The properties are a copy, so the caller's stay as
    // they were.
    if (properties.parts.empty()) {
        properties.parts = {{kCube}};
    }
    bundle.Add(EtpDataLoader::kTag, name, properties.GetPayload());
}

void RegionFixture::Install(const RegionWriter& region, BundleWriter resources) const
{
    // The region joins the other resources in one bundle, stored under the path that the region
    // itself names.
    region.AddTo(resources);
    AddDiscFile(region.GetBundlePath(), resources.GetBytes());
}

void RegionFixture::RunFrame(float seconds)
{
    RunFrames(1, seconds);
    WorldStreaming::Get().Update();
}

void RegionFixture::RunFrameWithBudget(Ticks budget)
{
    // The budget must be set before the streaming step that is to keep to it. Here streaming goes
    // before the frame, whereas RunFrame updates it afterwards.
    CellScheduler::Get().SetBudget(budget);
    WorldStreaming::Get().Step();
    RunFrames(1);
}

void RegionFixture::RunUntilStopped(RefPtr<Thread> thread)
{
    constexpr int kPatience = 10'000;
    for (int frame = 0; thread->IsRunning(); ++frame) {
        // A thread that never ends fails the test after 10,000 frames instead of hanging it. The
        // assertion leaves only this function, so the caller carries on.
        ASSERT_LT(frame, kPatience);
        RunFrame();
    }
}

void RegionFixture::ReleaseLeftovers()
{
    constexpr int kFramesInFlight = 3;
    // Collecting comes first, so that whatever it lets go of has the following frames in which to
    // be released.
    GarbageCollector::Get().FullCollect();
    for (int frame = 0; frame < kFramesInFlight; ++frame) {
        RunFrames(1);
        RenderDevice::Get().BeginFrame();
        RenderDevice::Get().EndFrame();
    }
}

}  // namespace support
