#pragma once

#include "core/math/Mat44.h"

namespace qelSound {

/// The ear of 3D sound, registered with the manager for as long as it lives. Unless there is
/// exactly one, 3D sounds are silent. Its +x axis is to the right.
class SoundListener {
public:
    SoundListener();
    SoundListener(const SoundListener&) = delete;
    SoundListener& operator=(const SoundListener&) = delete;
    virtual ~SoundListener();

    /// A rotation and a translation.
    void SetMatrix(const Mat44& matrix);
    const Mat44& GetMatrix() const { return m_matrix; }
    const Vec4& GetPosition() const { return m_matrix.GetTranslation(); }
    Vec4 ToListenerSpace(const Vec4& position) const;

    /// Multiplies the reverb send of the 3D sounds that start from now on.
    void SetReverbScale(float scale) { m_reverbScale = scale; }
    float GetReverbScale() const { return m_reverbScale; }

    /// 3D sounds treat an inactive listener as absent.
    void SetInactive(bool inactive) { m_inactive = inactive; }
    bool IsInactive() const { return m_inactive; }

private:
    Mat44 m_matrix;
    Mat44 m_inverse;
    float m_reverbScale = 1;
    bool m_inactive = false;
};

}  // namespace qelSound
