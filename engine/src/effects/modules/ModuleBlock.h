#pragma once

#include "effects/modules/EffectModule.h"

namespace qelRender {

/// An effect type's copies of the modules of one level. They lie in the type's memory, behind a
/// table of their addresses.
class ModuleBlock {
public:
    /// As many as a mask has bits.
    static constexpr size_t kMaxModules = 64;

    static int32_t ComputeSize(ModuleList prototypes);
    /// Copies the prototypes into `ComputeSize` bytes, which are aligned as the heap's blocks are.
    static ModuleBlock Build(void* memory, ModuleList prototypes);
    /// Runs the copies' destructors.
    void Destroy();

    int GetCount() const { return static_cast<int>(m_modules.size()); }
    template <class Module = EffectModule>
    const Module& Get(int index) const
    {
        assert(index >= 0 && index < GetCount());
        return static_cast<const Module&>(*m_modules[index]);
    }

    // A module's enable key is `prefix` and its name; an attribute's key follows that after a dot.
    void LoadAttributes(const KeywordTable& table, const char* prefix);
    void SaveAttributes(KeywordTable& table, const char* prefix) const;

    /// A '1' or a '0' for each module. The enabled ones resolve their resources on the way.
    String BuildModuleString();
    /// A bit for each enabled module.
    uint64_t FillMask() const;
    /// Among the enabled modules.
    int32_t CountEventUsers() const;

private:
    explicit ModuleBlock(ModuleList modules) : m_modules(modules) {}

    ModuleList m_modules;
};

}  // namespace qelRender
