/*
 * Hands a creature's animation instance a stream whose name comes from the creature's class, and
 * takes it back on request or when the script is destroyed. LoadCinematic and StopCinematic share
 * the held stream and a weak pointer to the instance that received it.
 */
#include "natives/script/AnimServerScript.h"

#include "anim/AnimManager.h"
#include "scene/Creature.h"
#include "scene/classes/CreatureFactory.h"

namespace qelNatives {
namespace {

constexpr uint32_t kStreamBufferBlocks = 32;

/// "actors/intro" and "intro" both give "levels/intro".
Symbol MakeStreamName(const String& className)
{
    const uint32_t separator = className.FindLastOfCStr("/\\");
    // Substr keeps the separator, so the prefix goes without one: "actors\\intro" gives
    // "levels\\intro".
    return Symbol(separator == String::kNone ? "levels/" + className
                                             : "levels" + className.Substr(separator));
}

/// Scripts pass an argument, which is not read.
void Native_loadcinematic(AnimServerScript& self, int)
{
    self.LoadCinematic();
}

}  // namespace

void AnimServerScript::LoadCinematic()
{
    const Creature* creature = GetCreature();
    if (m_stream || !creature || !creature->GetFactory()) {
        return;
    }
    const Symbol name = MakeStreamName(creature->GetFactory()->GetName());
    m_stream = AnimManager::Get().GetAnimStream(name, kStreamBufferBlocks);
    // The instance is remembered so that StopCinematic clears the one that was served, even if the
    // creature has another by then.
    m_served = creature->GetAnimInst();
    if (m_served) {
        m_served->SetStream(m_stream);
    }
}

void AnimServerScript::StopCinematic()
{
    // The instance may have been given a different stream since, and that one must stay. The
    // stream is released last because this test compares against it.
    if (m_served && m_served->GetStream() == m_stream.Get()) {
        m_served->SetStream(nullptr);
    }
    m_served.Reset();
    AnimManager::ReleaseAnimStream(m_stream);
}

void AnimServerScriptDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_loadcinematic>("loadcinematic");
    bind.Native<&AnimServerScript::StopCinematic>("stopcinematic");
}

}  // namespace qelNatives
