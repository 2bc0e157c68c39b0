/*
 * Passes parameter changes down the sound tree and counts playing streams up it. A group combines
 * its parent's effective values with its own, stores the result and hands that to its children, so
 * a node needs nothing but its parent's result. A node's group pointer and the group's child list
 * must change together.
 */
#include "qelSound/SoundGroup.h"

#include "qelSound/SoundManager.h"
#include "qelSound/music/musplay.h"

namespace qelSound {

SoundGroup::~SoundGroup()
{
    // The group does not own its children, and those that survive it must not point to it.
    for (SoundNode* child : m_children) {
        child->m_group = nullptr;
    }
}

void SoundGroup::OnParameterChanged(SoundParamCode code, const SoundParams& parent)
{
    const auto concerns = [code](SoundParamCode field) {
        return code == SoundParamCode::All || code == field;
    };
    if (concerns(SoundParamCode::Volume)) {
        // A parent at 0.5 and an own volume of 0.5 give 0.25.
        m_effective.volume = CombineVolume(parent);
    }
    if (concerns(SoundParamCode::Pitch)) {
        m_effective.pitch = ClampPitch(parent.pitch + GetPitch());
    }
    if (concerns(SoundParamCode::Pan)) {
        m_effective.pan = ClampPan(parent.pan + GetPan());
    }
    if (concerns(SoundParamCode::Position)) {
        Vector3Copy(m_effective.position, parent.position + GetPosition());
    }
    if (concerns(SoundParamCode::MaxDist)) {
        m_effective.maxDist = parent.maxDist + GetMaxDist();
    }
    for (SoundNode* child : m_children) {
        child->OnParameterChanged(code, m_effective);
    }
}

void SoundGroup::AddChild(SoundNode& node)
{
    if (node.m_group != this) {
        if (node.m_group) {
            node.m_group->RemoveChild(node);
        }
        m_children.PushBack(&node);
        node.m_group = this;
    }
    // Also runs for a node that is already here, so adding it again refreshes its parameters.
    node.OnParameterChanged(SoundParamCode::All, m_effective);
}

void SoundGroup::RemoveChild(SoundNode& node)
{
    // The pointer is cleared only if the node was in this list, so another group's child stays
    // attached.
    if (m_children.Remove(&node)) {
        node.m_group = nullptr;
    }
}

bool SoundGroup::IsAncestor(const SoundNode& node) const
{
    const SoundNode* step = &node;
    while (step && step != this) {
        step = step->GetGroup();
    }
    return step != nullptr;
}

void SoundGroup::SetMuted(bool muted)
{
    if (std::exchange(m_muted, muted) != muted) {
        Notify(SoundParamCode::Volume);
    }
}

void SoundGroup::SetPaused(bool paused)
{
    m_paused = paused;
    // The flag is set here as well, because the manager ignores the call while another pause is in
    // progress.
    SoundManager::Get().PauseGroup(paused, m_name);
}

bool SoundGroup::TryAddPlaying()
{
    // The checks climb to the root before any count rises on the way back, so one full group
    // leaves all the counts unchanged.
    if (m_playing >= m_maxPlaying || (GetGroup() && !GetGroup()->TryAddPlaying())) {
        return false;
    }
    ++m_playing;
    return true;
}

void SoundGroup::RemovePlaying()
{
    // A count of 0 ends the walk, so no unsigned count can wrap round.
    for (SoundGroup* group = this; group && group->m_playing > 0; group = group->GetGroup()) {
        --group->m_playing;
    }
}

void MusicMasterGroup::OnParameterChanged(SoundParamCode code, const SoundParams& parent)
{
    if (code == SoundParamCode::All || code == SoundParamCode::Volume) {
        MUSIC_SetMasterVolume(CombineVolume(parent));
    }
    SoundGroup::OnParameterChanged(code, parent);
}

}  // namespace qelSound
