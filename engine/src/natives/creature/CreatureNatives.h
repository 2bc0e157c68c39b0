#pragma once

#include "natives/values/VectorValues.h"
#include "scene/Creature.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// Natives take and return the value as a `Creature*`.
class CreatureDescriptor final : public ValueDescriptor<WeakPtr<Creature>, 4, 4> {
public:
    CreatureDescriptor() : ValueDescriptor("Creature") {}

private:
    void Describe(Binder& bind) const override;
};

inline NTRotation GetCreatureRotation(const Creature& creature)
{
    return creature.GetRotation();
}

/// Creatures that a native has found. Those that die keep their places.
class NTCreatureList {
public:
    NTCreatureList() = default;
    explicit NTCreatureList(Array<WeakPtr<Creature>> creatures) : m_creatures(std::move(creatures))
    {
    }

    int GetCount() const { return static_cast<int>(m_creatures.GetCount()); }
    /// Null for an index out of range.
    Creature* GetAt(int index) const;

private:
    Array<WeakPtr<Creature>> m_creatures;
};

class CreatureListDescriptor final : public ValueDescriptor<NTCreatureList, 12, 4> {
public:
    CreatureListDescriptor() : ValueDescriptor("CreatureList") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
