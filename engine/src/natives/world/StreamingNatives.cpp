/*
 * Passes the scripts' wishes about loading and dumping on to WorldStreaming for regions and to
 * CellScheduler for cells. The load and dump functions add a request, and the auto functions
 * remove it by name. Nothing is stored here, and no request records which script made it.
 */
#include "natives/world/StreamingNatives.h"

#include "regions/ScriptStreamEventForwarder.h"
#include "regions/WorldStreaming.h"
#include "script/BaseScript.h"
#include "world/cells/CellScheduler.h"

namespace qelNatives {
namespace {

bool Native_isbusy()
{
    return WorldStreaming::Get().IsBusy();
}

// The mode is a template argument, so that each instance takes just the region's name, the one
// argument a script passes.
template <RegionPrediction::Mode kMode>
void PredictRegion(const Symbol& region)
{
    WorldStreaming::Get().AddRequest(region.ToString(), kMode);
}

void Native_predictregionauto(const Symbol& region)
{
    // No mode is passed, so the script need not know whether a load or a dump was requested.
    WorldStreaming::Get().RemoveRequest(region.ToString());
}

template <CellRequestKind kKind>
void PredictCell(const Symbol& cell)
{
    CellScheduler::Get().AddRequest(cell, kKind);
}

void Native_predictcellauto(const Symbol& cell)
{
    CellScheduler::Get().RemoveRequest(cell);
}

void Native_registerforstreamevents(BaseScript* script)
{
    // The forwarder takes a reference, so a null script has to be dropped here.
    if (script) {
        ScriptStreamEventForwarder::Get().RegisterForStreamEvents(*script);
    }
}

void Native_unregisterforstreamevents(BaseScript* script)
{
    if (script) {
        ScriptStreamEventForwarder::Get().UnregisterForStreamEvents(*script);
    }
}

}  // namespace

// Describe binds neither this nor ClearCellPredictions, so scripts can't call them through this
// type.
void NTWorldStreaming::ClearRegionPredictions()
{
    WorldStreaming::Get().ClearRequests();
}

void NTWorldStreaming::ClearCellPredictions()
{
    CellScheduler::Get().ClearRequests();
}

void WorldStreamingDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_isbusy>("isbusy");
    bind.Native<&PredictRegion<RegionPrediction::Mode::Load>>("predictregionload");
    bind.Native<&PredictRegion<RegionPrediction::Mode::Dump>>("predictregiondump");
    bind.Native<&Native_predictregionauto>("predictregionauto");
    bind.Native<&PredictCell<CellRequestKind::Load>>("predictcellload");
    bind.Native<&PredictCell<CellRequestKind::Dump>>("predictcelldump");
    bind.Native<&Native_predictcellauto>("predictcellauto");
    bind.Native<&Native_registerforstreamevents>("registerforstreamevents");
    bind.Native<&Native_unregisterforstreamevents>("unregisterforstreamevents");
}

}  // namespace qelNatives
