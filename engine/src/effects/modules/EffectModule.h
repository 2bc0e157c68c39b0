#pragma once

#include "core/containers/Array.h"
#include "effects/modules/EffectAttribute.h"

#include <span>

namespace qelRender {

class EffectType;

/// One configurable piece of an effect, such as a shape, a force or a way of drawing. The registry
/// has a prototype of each, and every `EffectType` its own copy. A module is only settings: the
/// emitter and the particles act on them.
class EffectModule {
public:
    /// In `GetFlags`: the module has no enable key.
    static constexpr int32_t kAlwaysOn = 2;

    virtual ~EffectModule() = default;

    virtual EffectModule* CloneInto(void* storage) const = 0;
    virtual int32_t GetSize() const = 0;
    /// Adds room for a copy of the module to `size`, and returns the copy's offset.
    virtual int32_t ReserveInstance(int32_t& size) const = 0;
    /// The same for the data that it keeps in each particle.
    virtual int32_t ReserveData(int32_t& size) const { return size; }

    /// As it stands in its keys.
    virtual String GetName() const = 0;
    virtual int32_t GetFlags() const { return 0; }
    /// Whether each emitter or particle needs an event node for it.
    virtual bool UsesEvent() const { return false; }
    /// Appends the indices of the modules of its level that it needs. Nothing enforces them.
    virtual void GetRequiredModules([[maybe_unused]] Array<int32_t>& indices) const {}

    /// Makes the array the list of its attributes, with their present values.
    virtual void ExportAttributes(Array<EffectAttribute>& attributes) const { attributes.Clear(); }
    /// Takes the values back from such a list.
    virtual void ImportAttributes([[maybe_unused]] const Array<EffectAttribute>& attributes) {}
    /// Looks up what its attributes name. Called once, if it is enabled, after the import.
    virtual void ResolveResources() {}
    /// Appends the types whose particles it spawns.
    virtual void CollectChildEffects([[maybe_unused]] Array<EffectType*>& types) const {}

    bool IsAlwaysOn() const { return GetFlags() & kAlwaysOn; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    /// Adds aligned room to `size`, and returns its offset.
    static constexpr int32_t Reserve(int32_t& size, int32_t bytes, int32_t alignment)
    {
        const int32_t offset = (size + alignment - 1) / alignment * alignment;
        size = offset + bytes;
        return offset;
    }

protected:
    EffectModule() = default;
    EffectModule(const EffectModule&) = default;

private:
    bool m_enabled = false;
};

/// The modules of one level, by index.
using ModuleList = std::span<EffectModule* const>;

/// Does a module's copying and placing for it. `ParticleData` is what it keeps in each particle.
template <class Module, class ParticleData = void>
class BasicEffectModule : public EffectModule {
public:
    EffectModule* CloneInto(void* storage) const final
    {
        return new (storage) Module(static_cast<const Module&>(*this));
    }

    int32_t GetSize() const final { return sizeof(Module); }

    int32_t ReserveInstance(int32_t& size) const final
    {
        return Reserve(size, sizeof(Module), alignof(Module));
    }

    int32_t ReserveData(int32_t& size) const override
    {
        if constexpr (std::is_void_v<ParticleData>) {
            return size;
        } else {
            return Reserve(size, sizeof(ParticleData), alignof(ParticleData));
        }
    }
};

}  // namespace qelRender
