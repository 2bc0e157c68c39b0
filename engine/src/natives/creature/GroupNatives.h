#pragma once

#include "scene/SimGroup.h"
#include "scene/senses/CreatureSensor.h"
#include "script/binding/Descriptor.h"
#include "script/binding/NativeSymbolValue.h"

// The values that are declared with the name of a group. Each belongs to the script that declares
// it, so none can be assigned.

namespace qelNatives {

/// Makes the owner's creature a member of a `CreatureGroup`.
class NTCreatureGroup : Unassignable {
public:
    NTCreatureGroup() = default;
    explicit NTCreatureGroup(const Symbol& name) : m_group(GetCreatureGroup(name)) {}

    /// An owner that is not a creature's script loses the group.
    void InitMember(ScriptObject& owner);
    CreatureGroup* GetNativeTarget() const { return m_group.Get(); }

private:
    RefPtr<CreatureGroup> m_group;
};

class CreatureGroupDescriptor final
    : public ValueDescriptor<NTCreatureGroup, 4, 4, NativeSymbolValue> {
public:
    CreatureGroupDescriptor() : ValueDescriptor("CreatureGroup") {}

private:
    void Describe(Binder& bind) const override;
};

/// Watches a `CreatureGroup` for the owner's creature. Without an initial value it has no sensor.
class NTCreatureSensor : Unassignable {
public:
    NTCreatureSensor() = default;
    explicit NTCreatureSensor(const Symbol& groupName);
    ~NTCreatureSensor();

    void InitMember(ScriptObject& owner);
    CreatureSensor* GetNativeTarget() const { return m_sensor.Get(); }

private:
    RefPtr<CreatureSensor> m_sensor;
};

class CreatureSensorDescriptor final
    : public ValueDescriptor<NTCreatureSensor, 4, 4, NativeSymbolValue> {
public:
    CreatureSensorDescriptor() : ValueDescriptor("CreatureSensor") {}

private:
    void Describe(Binder& bind) const override;
};

/// Links the owner's thread to a `SimGroup`, for as long as the value lasts.
class NTSimGroup : Unassignable {
public:
    NTSimGroup() = default;
    explicit NTSimGroup(const Symbol& name);
    ~NTSimGroup();

    void InitMember(ScriptObject& owner);

private:
    RefPtr<SimGroup> m_group;
    WeakPtr<Thread> m_linkedThread;
};

class SimGroupDescriptor final : public ValueDescriptor<NTSimGroup, 8, 4, NativeSymbolValue> {
public:
    SimGroupDescriptor() : ValueDescriptor("SimGroup") {}

    /// A local joins no group.
    void InitMember(void* value, ScriptObject* owner, const ScriptMethod* method) override;
};

}  // namespace qelNatives
