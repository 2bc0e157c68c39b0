#pragma once

#include "regions/RegionRequests.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/scene/SceneFixture.h"

namespace support {

/// A scene into which regions stream from its disc: adds the region loader, the waiters
/// and the predictor, which starts out disabled.
///
///     RegionFixture world;
///     BundleWriter bundle;
///     world.scripts.Package("vault").Class("regionscript", "nativeregionscript");
///     world.scripts.AddTo(bundle, "vault");
///     world.AddCellGroup(bundle, cells);
///     world.Install(RegionWriter("vault").Package("vault").CellGroup("vault"), bundle);
///     RegionDBase* vault = world.LoadRegion("vault");
class RegionFixture : public SceneFixture {
public:
    /// The native classes are loaded at once; `completeNatives` may add to them before that.
    explicit RegionFixture(std::vector<NativeTypeSet> moreTypes = {}, bool streamCells = false,
                           void (*completeNatives)(NativeWorld&) = nullptr);
    ~RegionFixture();

    /// Without parts it shows `kCube`.
    static void AddCreatureClass(BundleWriter& bundle, const std::string& name,
                                 CreatureClassWriter properties);
    /// Puts the region's bundle on the disc: these resources, and then its database.
    void Install(const RegionWriter& region, BundleWriter resources = {}) const;

    // At once, without any frame. A load that fails gives null.
    static RegionDBase* LoadRegion(const char* name) { return RequestRegionLoad(name)->Complete(); }
    static void DumpRegion(const char* name) { RequestRegionDump(name)->Complete(); }

    /// A frame, after which the predictor sets the budget of the next.
    static void RunFrame(float seconds = kFrameTime);
    static void RunFrameWithBudget(Ticks budget);
    /// A frame in which streaming takes a single step.
    static void RunOneStep() { RunFrameWithBudget(1); }
    static void RunUntilStopped(RefPtr<Thread> thread);
    /// Frees what the collector and the render device hold on to for a while after a dump.
    static void ReleaseLeftovers();
};

}  // namespace support
