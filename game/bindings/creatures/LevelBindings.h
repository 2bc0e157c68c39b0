#pragma once

#include "game/creatures/level/BaseGunkScript.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/creatures/level/SignalVolumeScript.h"
#include "script/binding/Descriptor.h"

namespace game {

class BaseSurfaceScriptDescriptor final : public ObjectDescriptor<BaseSurfaceScript, BaseScript> {
public:
    BaseSurfaceScriptDescriptor() : ObjectDescriptor("BaseSurfaceScript") {}

private:
    void Describe(Binder& bind) const override;
};

class BaseGunkScriptDescriptor final : public ObjectDescriptor<BaseGunkScript, CreatureScript> {
public:
    BaseGunkScriptDescriptor() : ObjectDescriptor("BaseGunkScript") {}

private:
    void Describe(Binder& bind) const override;
};

class SignalVolumeScriptDescriptor final : public ObjectDescriptor<SignalVolumeScript, BaseScript> {
public:
    SignalVolumeScriptDescriptor() : ObjectDescriptor("SignalVolumeScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
