#pragma once

#include "game/Namespace.h"
#include "game/effects/EffectHandle.h"

#include <optional>

namespace qelNatives {
class NTModel;
struct NTRotation;
}  // namespace qelNatives
namespace qelResource {
class ResourceInput;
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
/// the handle. Its script type is bound in game/bindings/values/EffectDescriptor.h.
class EffectRef {
public:
    EffectRef() = default;
    /// A new handle when the initial value names a type.
    explicit EffectRef(const EffectTypeRef& initial);
    explicit EffectRef(RefPtr<EffectHandle> handle) : m_handle(std::move(handle)) {}

    EffectHandle* GetHandle() const { return m_handle.Get(); }
    EffectHandle* GetNativeTarget() const { return GetHandle(); }

    // The natives that convert their arguments. Angles are radians.
    static void Native_move(EffectHandle& handle, const Vec4& position, const NTRotation& rotation);
    /// Nothing without a script, or without its creature.
    static void Native_moverelative(EffectHandle& handle, CreatureScript* script,
                                    const Vec4& position, const NTRotation& rotation);
    /// Without a creature, the place is in the world.
    static void Native_moverelativetocreature(EffectHandle& handle, Creature* creature,
                                              const Vec4& position, const NTRotation& rotation);
    static void Native_setattractor(EffectHandle& handle, const Vec4& position);
    /// From where the creature is now; from the origin without one.
    static void Native_setattractortrackcreature(EffectHandle& handle, Creature* creature,
                                                 int bone);
    /// The first part of the creature's model as it is shown now.
    static void Native_setexternalmodel(EffectHandle& handle, CreatureScript* script);
    static void Native_setexternalmodel2(EffectHandle& handle, const NTModel& model);
    static EffectRef Native_clone(const EffectHandle& handle);

private:
    RefPtr<EffectHandle> m_handle;
};

}  // namespace game
