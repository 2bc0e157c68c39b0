#pragma once

#include "game/effects/EffectHandle.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {
class NTModel;
}
namespace qelScene {
class CreatureScript;
}

namespace game {

/// The initial value of an `Effect` variable: an effect type named by its resource name.
struct EffectTypeRef {
    /// The empty text names no type; an unknown name fails.
    static std::optional<EffectTypeRef> ParseText(const char* text);
    /// An unknown name gives no type.
    static EffectTypeRef Read(ResourceInput& input);

    RefPtr<EffectType> type;
};

/// The script value `Effect`: a shared reference to an `EffectHandle`, or none. Assigning shares
/// the handle.
class EffectRef {
public:
    EffectRef() = default;
    /// A new handle when the initial value names a type.
    explicit EffectRef(const EffectTypeRef& initial);
    explicit EffectRef(RefPtr<EffectHandle> handle) : m_handle(std::move(handle)) {}

    EffectHandle* GetHandle() const { return m_handle.Get(); }
    EffectHandle* GetNativeTarget() const { return GetHandle(); }

private:
    RefPtr<EffectHandle> m_handle;
};

class EffectDescriptor final : public ValueDescriptor<EffectRef, 4, 4, EffectTypeRef> {
public:
    EffectDescriptor() : ValueDescriptor("Effect") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
