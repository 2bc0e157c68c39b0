/*
 * Decides whether a drawable is drawn in a pass, trying its flags and stamp before the sphere
 * test.
 */
#include "render/view/Drawable.h"

#include "render/RenderDevice.h"

namespace qelRender {

bool Drawable::IsDueIn(int32_t frame) const
{
    if (IsHidden() || m_lastFrame == frame) {
        return false;
    }
    // CanBeCulled is false without a transform, so the pointer is set whenever it is dereferenced
    // here.
    return !CanBeCulled() || !RenderDevice::Get().IsSphereOutside(*m_transform, m_centre, m_radius);
}

}  // namespace qelRender
