#pragma once

#include "core/math/Vec4.h"
#include "core/object/RefCounted.h"

namespace qelSound {

class SoundGroup;
class SoundInst;

/// The parameters of a node, or those that a group hands down to its members.
struct SoundParams {
    static constexpr float kMaxPitch = 36.0f;

    Vec4 position;      ///< In the world for an instance; an offset for a group.
    float maxDist = 0;  ///< Where a 3D sound falls silent.
    float pitch = 0;    ///< Semitones.
    float volume = 1;   ///< Linear, 0 to 1.
    float pan = 0;      ///< -1 is left and 1 is right.
    float reverb = 1;   ///< 0 to 1.
};

enum class SoundParamCode { All, Volume, Pitch, Pan, Position, MaxDist, Reverb };

/// A place in the tree of sound groups: a group, or an instance.
///
/// Nodes are `RefCounted` only so that a `WeakPtr` can watch them. Never hold one by `RefPtr`.
class SoundNode : public RefCounted {
public:
    SoundNode(const SoundNode&) = delete;
    SoundNode& operator=(const SoundNode&) = delete;
    ~SoundNode() override;

    virtual SoundInst* AsSoundInst() { return nullptr; }
    virtual SoundGroup* AsSoundGroup() { return nullptr; }

    /// Called when a parameter of this node, or of a group above it, has changed.
    virtual void OnParameterChanged(SoundParamCode code, const SoundParams& group) = 0;

    // The setters clamp to the ranges of `SoundParams`.
    void SetVolume(float volume);
    void SetPitch(float semitones);
    void SetPan(float pan);
    /// Makes a sound 3D; one that is playing in 2D only from its next start.
    void SetPosition(const Vec4& position);
    void SetMaxDist(float distance);
    void SetReverb(float reverb);

    float GetVolume() const { return m_params.volume; }
    float GetPitch() const { return m_params.pitch; }
    float GetPan() const { return m_params.pan; }
    const Vec4& GetPosition() const { return m_params.position; }
    float GetMaxDist() const { return m_params.maxDist; }
    float GetReverb() const { return m_params.reverb; }
    bool Is3D() const { return m_is3D; }

    /// The group that this node is a member of, or null.
    SoundGroup* GetGroup() const { return m_group; }
    /// What that group hands down; the defaults without one.
    const SoundParams& GetGroupParams() const;

protected:
    explicit SoundNode(const SoundParams& params = {}) : m_params(params) {}

private:
    friend class SoundGroup;

    void Notify(SoundParamCode code) { OnParameterChanged(code, GetGroupParams()); }

    SoundGroup* m_group = nullptr;
    SoundParams m_params;
    bool m_is3D = false;
};

inline float ClampPitch(float semitones)
{
    return ClampFloat(semitones, -SoundParams::kMaxPitch, SoundParams::kMaxPitch);
}

inline float ClampPan(float pan)
{
    return ClampFloat(pan, -1, 1);
}

}  // namespace qelSound
