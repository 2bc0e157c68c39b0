/*
 * Lets a region's script request one other region by name and adopt it on arrival.
 * LoadOverlayRegion registers the script as a stream listener and files the request; OnLoaded then
 * picks out the matching region, stops listening and links it to the script's own region.
 */
#include "regions/NativeRegionScript.h"

#include "regions/RegionRegistry.h"
#include "regions/WorldStreaming.h"
#include "script/ScriptManager.h"
#include "script/ScriptNames.h"

namespace qelScene {

NativeRegionScript::~NativeRegionScript()
{
    // Covers an object destroyed without Finalize, so the listener list keeps no pointer to it.
    RemoveStreamEventListener(this);
}

void NativeRegionScript::Finalize()
{
    RemoveStreamEventListener(this);
    BaseScript::Finalize();
}

RegionDBase* NativeRegionScript::GetRegion() const
{
    return m_region;
}

void NativeRegionScript::SetRegion(RegionDBase* region)
{
    m_region = region;
}

void NativeRegionScript::LoadOverlayRegion(const Symbol& name)
{
    // Must come before m_overlayName changes, since the old request is withdrawn by that name.
    DropOverlayRegion();
    // The script is still listening if the previous overlay never arrived.
    if (!IsStreamEventListener(this)) {
        AddStreamEventListener(this);
    }
    m_overlayName = NormalizeRegionName(String(name));
    if (WorldStreaming::Exists()) {
        WorldStreaming::Get().AddRequest(m_overlayName, RegionPrediction::Mode::Load);
    }
}

void NativeRegionScript::DropOverlayRegion()
{
    if (!m_overlayName.IsEmpty() && WorldStreaming::Exists()) {
        WorldStreaming::Get().RemoveRequest(m_overlayName);
    }
}

void NativeRegionScript::OnLoaded(RegionDBase& region)
{
    if (region.GetName() == m_overlayName) {
        RemoveStreamEventListener(this);
        region.SetBaseRegion(m_region);
    }
}

NativeRegionScript* CreateRegionScript(const Symbol& className, const Symbol& packageName)
{
    ScriptClass* scriptClass =
        ScriptManager::Get().FindClass(className ? className : names::kNativeRegionScript,
                                       packageName ? packageName : names::kNative);
    // This check is what makes the static_cast below valid.
    if (!ScriptClass::IsA(scriptClass, names::kNativeRegionScript)) {
        return nullptr;
    }
    return static_cast<NativeRegionScript*>(scriptClass->CreateObject());
}

}  // namespace qelScene
