#pragma once

#include "anim/filter/LayerFilter.h"
#include "core/object/WeakPtr.h"

namespace qelAnim {

/// A spoken line's mouth amplitudes, for as long as its sound lives.
class LipSource {
public:
    LipSource() = default;

    /// `Voice::GetLipValue(channel)` is 0 to 1 while the line plays, and negative afterwards.
    template <class Voice>
    LipSource(Voice* voice, int channel)
        : m_voice(voice), m_channel(channel), m_read([](RefCounted& object, int column) {
              return static_cast<Voice&>(object).GetLipValue(column);
          })
    {
    }

    /// Negative once the line is over.
    float GetAmplitude() const { return m_voice ? m_read(*m_voice, m_channel) : -1; }

private:
    WeakPtr<RefCounted> m_voice;
    int m_channel = 0;
    float (*m_read)(RefCounted& voice, int channel) = nullptr;
};

/// Leaves a source for the next `LipSyncFilter` to take.
void SetLipSyncGlobals(LipSource source);

/// Opens a mouth by scrubbing the clip that its layer plays: the in-point is silence and the
/// out-point full amplitude. It stops the layer when the line is over.
class LipSyncFilter final : public LayerFilter {
public:
    /// Start the clip first, and pass its mask.
    LipSyncFilter(AnimLayerPlayer& player, const BoneMask* mask);

    /// Seconds since the filter was installed.
    float GetTime() const { return m_time; }

    uint8_t Update(float& dt, RootMotion* motion, AnimOwner* owner) override;
    BoneTransform GetBoneLocalTransform(const Bone& bone) override;

private:
    BoneMask MaskUpToLastDrivenBone() const;

    LipSource m_source;
    float m_time = 0;
};

}  // namespace qelAnim
