#pragma once

#include "core/object/WeakPtr.h"
#include "regions/StreamEventListener.h"
#include "script/BaseScript.h"

namespace qelScene {

/// The native side of every region's script. It can have one other region streamed in as an overlay
/// on its own, and listens for that until it has arrived.
class NativeRegionScript final : public BaseScript, public StreamEventListener {
public:
    explicit NativeRegionScript(ScriptClass* scriptClass) : BaseScript(scriptClass) {}

    void Finalize() override;

    /// Null once the region has been dumped.
    RegionDBase* GetRegion() const;
    void SetRegion(RegionDBase* region);

    /// Has the predictor want it before all others, in place of the overlay before.
    void LoadOverlayRegion(const Symbol& name);
    /// Leaves the overlay region to the predictor again.
    void DropOverlayRegion();

    void OnLoaded(RegionDBase& region) override;

private:
    ~NativeRegionScript() override;

    WeakPtr<RegionDBase> m_region;
    String m_overlayName;
};

/// An object that is not started yet. The names default to those of the native class itself. Null
/// for a class that is missing, or is no region script.
NativeRegionScript* CreateRegionScript(const Symbol& className, const Symbol& packageName);

}  // namespace qelScene
