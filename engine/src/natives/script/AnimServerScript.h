#pragma once

#include "anim/AnimStream.h"
#include "anim/AnimationInst.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// Gives its creature the animation stream that is named after the creature's class. Servers of one
/// name share their stream, which closes with the last of them.
class AnimServerScript final : public BaseCreatureScript {
public:
    using BaseCreatureScript::BaseCreatureScript;

    /// Does nothing while it holds a stream, and without a creature that has a class.
    void LoadCinematic();
    void StopCinematic();

private:
    ~AnimServerScript() override { StopCinematic(); }

    RefPtr<AnimStream> m_stream;
    WeakPtr<AnimationInst> m_served;
};

class AnimServerScriptDescriptor final
    : public ObjectDescriptor<AnimServerScript, BaseCreatureScript> {
public:
    AnimServerScriptDescriptor() : ObjectDescriptor("AnimServerScript") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
