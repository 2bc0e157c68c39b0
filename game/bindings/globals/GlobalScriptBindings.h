/*
 * Declares the descriptors for the options, level and player global scripts, all registered in the
 * global package as objects derived from BaseScript. The constructors only pass on the class name
 * and package; the variables and events are added when the base class calls the private Describe()
 * override with a binder.
 */
#pragma once

#include "game/app/state/GlobalScriptClasses.h"
#include "script/binding/Descriptor.h"

namespace game {

class BaseOptionsGlobalScriptDescriptor final
    : public ObjectDescriptor<BaseOptionsGlobalScript, BaseScript> {
public:
    BaseOptionsGlobalScriptDescriptor()
        : ObjectDescriptor("BaseOptionsGlobalScript", kGlobalPackage)
    {
    }

private:
    void Describe(Binder& bind) const override;
};

class BaseLevelGlobalScriptDescriptor final
    : public ObjectDescriptor<BaseLevelGlobalScript, BaseScript> {
public:
    BaseLevelGlobalScriptDescriptor() : ObjectDescriptor("BaseLevelGlobalScript", kGlobalPackage) {}

private:
    void Describe(Binder& bind) const override;
};

class BasePlayerGlobalScriptDescriptor final
    : public ObjectDescriptor<BasePlayerGlobalScript, BaseScript> {
public:
    BasePlayerGlobalScriptDescriptor() : ObjectDescriptor("BasePlayerGlobalScript", kGlobalPackage)
    {
    }

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
