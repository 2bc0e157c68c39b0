/*
 * Registers the listener for its lifetime, if there is a manager, and converts positions into its
 * space.
 */
#include "qelSound/SoundListener.h"

#include "qelSound/SoundManager.h"

namespace qelSound {

SoundListener::SoundListener()
{
    if (SoundManager::Exists()) {
        SoundManager::Get().AddListener(*this);
    }
}

SoundListener::~SoundListener()
{
    if (SoundManager::Exists()) {
        SoundManager::Get().RemoveListener(*this);
    }
}

void SoundListener::SetMatrix(const Mat44& matrix)
{
    m_matrix = matrix;
    // Inverted once here for all later conversions; this inverse is right only without scaling.
    m_inverse = MatrixInverseRigid(matrix);
}

Vec4 SoundListener::ToListenerSpace(const Vec4& position) const
{
    return MatrixTransformPoint(m_inverse, position);
}

}  // namespace qelSound
