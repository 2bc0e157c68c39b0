/*
 * Makes handles from a state looked up by name, or from the first state of a definition built
 * around a reel.
 */
#include "anim/AnimSeqHandle.h"

#include "anim/AnimStream.h"
#include "anim/AnimationInst.h"

namespace qelAnim {

RefPtr<AnimSeqHandle> AnimSeqHandle::FromName(const AnimationInst& inst, const Symbol& name)
{
    String text = name.ToString();
    text.ToLower();
    const AnimState* state = inst.GetDef().FindState(Symbol(text));
    return state ? MakeRef<AnimSeqHandle>(AllocKind::Animation, *state, inst.GetStream()) : nullptr;
}

RefPtr<AnimSeqHandle> AnimSeqHandle::FromReel(AnimReel& reel)
{
    const RefPtr<AnimationDef> definition = AnimationDef::FromReel(reel);
    // The local reference to the definition ends here; the handle's reference to the state keeps
    // it alive. State 0 has to exist, as it is dereferenced unchecked.
    return MakeRef<AnimSeqHandle>(AllocKind::Animation, *definition->FindState(0), nullptr);
}

AnimSeqHandle::AnimSeqHandle(const AnimState& state, AnimStream* stream)
    : m_state(&state), m_stream(stream)
{
}

AnimStream* AnimSeqHandle::GetStream() const
{
    return m_stream;
}

}  // namespace qelAnim
