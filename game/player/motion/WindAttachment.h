#pragma once

#include "core/math/PointMass.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

/// Pushes a rider along the nearest wind spline, through two masses of its body: one for the lift
/// and one for the horizontal push.
class WindAttachment {
public:
    /// The drag of the push mass.
    static constexpr float kPushDrag = 0.2f;

    /// What a wind's script may say of its vertical push.
    enum class Type : int32_t {
        DragWhenMostlyVertical =
            0,  ///< Vertical drag on the lift only where it outweighs the push.
        NoDrag = 1,
        AlwaysDrag = 2,
    };

    WindAttachment(PointMassSystem& motion, int liftMass, int pushMass, Creature& rider);

    /// Finds the wind and keeps its pushes for `Apply`; false when no wind reaches the rider.
    bool Update();
    /// Adds the pushes as forces and forgets them. On the ground, a lift that points up is applied
    /// only when it is stronger than `maxLift`.
    void Apply(bool onGround, float maxLift);

    const Vec4& GetHorizontalPush() const { return m_horizontalPush; }
    const Vec4& GetVerticalPush() const { return m_verticalPush; }
    Type GetType() const { return m_type; }
    void SetPushesForTest(const Vec4& horizontal, const Vec4& vertical)
    {
        m_horizontalPush = horizontal;
        m_verticalPush = vertical;
    }

private:
    PointMass* m_liftMass;
    PointMass* m_pushMass;
    Creature* m_rider;
    Vec4 m_horizontalPush;
    Vec4 m_verticalPush;
    Type m_type = Type::DragWhenMostlyVertical;
};

}  // namespace game
