/*
 * Declares the descriptor that presents BaseMapCameraScript to script under that name, with
 * BaseScript as its second type argument.
 */
#pragma once

#include "game/ui/map/BaseMapCameraScript.h"
#include "script/binding/Descriptor.h"

namespace game {

class BaseMapCameraScriptDescriptor final
    : public ObjectDescriptor<BaseMapCameraScript, BaseScript> {
public:
    BaseMapCameraScriptDescriptor() : ObjectDescriptor("BaseMapCameraScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
