/*
 * Turns the nearest wind into a horizontal and a vertical push, held between `Update` and `Apply`
 * and spent on two separate masses.
 */
#include "game/player/motion/WindAttachment.h"

#include "game/app/math/CreatureQueries.h"
#include "game/player/motion/SplineRegistry.h"

namespace game {

WindAttachment::WindAttachment(PointMassSystem& motion, int liftMass, int pushMass, Creature& rider)
    : m_liftMass(&motion.GetMass(liftMass)), m_pushMass(&motion.GetMass(pushMass)), m_rider(&rider)
{
    m_pushMass->drag = kPushDrag;
}

bool WindAttachment::Update()
{
    const SplineRegistry* registry = SplineRegistry::Find();
    if (!registry) {
        return false;
    }
    const SplineRegistry::NearestWind wind = registry->FindNearestWind(m_rider->GetPosition());
    if (!wind.spline) {
        return false;
    }
    // The registry's answer holds no fraction along the spline, which the taper needs, so the
    // spline is asked again.
    const SplineNearest nearest = wind.spline->FindNearest(m_rider->GetPosition());
    const float progress = nearest.curveFraction;
    float accel = wind.accel;
    // The wind dies out between its taper start and the end of its spline.
    if (progress > wind.taperStart) {
        accel *= 1 - SafeDivide(progress - wind.taperStart, 1 - wind.taperStart);
    }
    const Vec4 push = AsDirection(nearest.direction) * accel;
    m_horizontalPush = Horizontal(push);
    m_verticalPush = {0, 0, push.z, 0};
    m_type = static_cast<Type>(wind.type);
    return true;
}

void WindAttachment::Apply(bool onGround, float maxLift)
{
    m_pushMass->acceleration += m_horizontalPush;
    const float lift = m_verticalPush.z;
    // On the ground with a limit of 30, a lift of 20 is dropped and one of 40 is applied; a
    // downward push always is.
    if (!onGround || lift < 0 || lift > maxLift) {
        m_liftMass->acceleration += m_verticalPush;
        if (m_type == Type::AlwaysDrag ||
            (m_type == Type::DragWhenMostlyVertical &&
             LengthSquared(m_verticalPush) > LengthSquared(m_horizontalPush))) {
            m_liftMass->verticalDrag = true;
        }
    }
    // Without this, a frame in which `Update` finds no wind would repeat the last push.
    m_horizontalPush = g_vecZero;
    m_verticalPush = g_vecZero;
}

}  // namespace game
