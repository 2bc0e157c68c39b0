#pragma once

#include "scene/CreatureHandle.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// A region by name, loaded or not. It is its own initial value.
class NTRegion {
public:
    NTRegion() = default;
    explicit NTRegion(Symbol name) : m_name(std::move(name)) {}

    /// The name in any case, with either kind of slash. It never fails.
    static std::optional<NTRegion> ParseText(const char* text);
    static NTRegion Read(ResourceInput& input);

    const Symbol& GetName() const { return m_name; }
    bool IsEmpty() const { return m_name.IsEmpty(); }
    void Reset() { m_name = {}; }

    bool IsLoaded() const;
    bool IsDumped() const { return !IsLoaded(); }
    void Unlock() const;

    // The first such creature of the region; null when there is none, or it is not loaded.
    Creature* FindSpawner() const;
    Creature* FindCreature(const Symbol& name) const;

private:
    Symbol m_name;
};

class RegionDescriptor final : public ValueDescriptor<NTRegion, 2, 4, NTRegion> {
public:
    RegionDescriptor() : ValueDescriptor("Region") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
