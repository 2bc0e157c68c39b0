/*
 * Declares the descriptors that tie the camera's native classes to their script counterparts. Each
 * passes its class and that class's base as template arguments and its name to the constructor,
 * while the private `Describe` is reached through the base class.
 */
#pragma once

#include "game/app/camera/BaseCameraScript.h"
#include "script/binding/Descriptor.h"

namespace game {

class CameraTypesDescriptor final : public ObjectDescriptor<CameraTypes, BaseScript> {
public:
    CameraTypesDescriptor() : ObjectDescriptor("CameraTypes") {}

private:
    void Describe(Binder& bind) const override;
};

// The base is `CameraTypes` and not `BaseScript`, since the preset maps hold the structs described
// there.
class BaseCameraPresetsDescriptor final : public ObjectDescriptor<BaseCameraPresets, CameraTypes> {
public:
    BaseCameraPresetsDescriptor() : ObjectDescriptor("BaseCameraPresets") {}

private:
    void Describe(Binder& bind) const override;
};

class BaseCameraJittersDescriptor final : public ObjectDescriptor<BaseCameraJitters, BaseScript> {
public:
    BaseCameraJittersDescriptor() : ObjectDescriptor("BaseCameraJitters") {}

private:
    void Describe(Binder& bind) const override;
};

// The only one here to choose its `AllocKind`; the others take the template's default.
class BaseCameraScriptDescriptor final
    : public ObjectDescriptor<BaseCameraScript, BaseScript, AllocKind::Camera> {
public:
    BaseCameraScriptDescriptor() : ObjectDescriptor("BaseCameraScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
