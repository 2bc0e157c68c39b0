#pragma once

#include "anim/graph/AnimGraph.h"
#include "core/object/WeakPtr.h"

namespace qelAnim {

/// Something that any instance can play: a state of some definition, which it keeps alive.
class AnimSeqHandle final : public RefCounted {
public:
    /// The name may be in any case. The handle carries the instance's stream. Null when the
    /// instance's definition has no such state.
    static RefPtr<AnimSeqHandle> FromName(const AnimationInst& inst, const Symbol& name);
    /// Plays a whole reel that belongs to no definition.
    static RefPtr<AnimSeqHandle> FromReel(AnimReel& reel);

    AnimSeqHandle(const AnimState& state, AnimStream* stream);

    const AnimState* GetState() const { return m_state; }
    /// Null without a stream, and once it has closed.
    AnimStream* GetStream() const;

private:
    RecordRef<AnimState> m_state;
    WeakPtr<AnimStream> m_stream;
};

}  // namespace qelAnim
