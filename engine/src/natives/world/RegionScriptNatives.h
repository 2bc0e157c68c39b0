/*
 * Describes two region script classes to the script system, giving each its script name, its base
 * class and the native functions that scripts may call on it.
 */
#pragma once

#include "regions/NativeRegionScript.h"
#include "regions/RegionWaiter.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

class NativeRegionScriptDescriptor final : public ObjectDescriptor<NativeRegionScript, BaseScript> {
public:
    NativeRegionScriptDescriptor() : ObjectDescriptor("NativeRegionScript") {}

private:
    void Describe(Binder& bind) const override
    {
        bind.Native<&NativeRegionScript::LoadOverlayRegion>("loadoverlayregion");
    }
};

class RegionWaiterDescriptor final : public ObjectDescriptor<RegionWaiter, CreatureScript> {
public:
    RegionWaiterDescriptor() : ObjectDescriptor("RegionWaiter") {}

private:
    void Describe(Binder& bind) const override
    {
        bind.Native<&RegionWaiter::RegisterWaiter>("registerwaiter");
        bind.Native<&RegionWaiter::UnregisterWaiter>("unregisterwaiter");
        // This goes the other way from the two functions above: native code calls the sender, and
        // the script handles the event of this name.
        bind.Event(RegionWaiter::Send_ongotcritter, "ongotcritter");
    }
};

}  // namespace qelNatives
