#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/components/CreatureComponent.h"

namespace game {

/// Glues a walker's creature to the main view's camera: each tick the creature is placed at the
/// offset, turned by the angles, both in the camera's own frame. The creature owns it.
class CameraTrackComponent final : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::CameraTrack;

    /// The angles are radians.
    CameraTrackComponent(const Vec4& offset, const Vec4& angles)
        : m_offset(offset), m_angles(angles)
    {
    }

    const Vec4& GetOffset() const { return m_offset; }
    const Vec4& GetAngles() const { return m_angles; }

private:
    Vec4 m_offset;
    Vec4 m_angles;
};

}  // namespace game
