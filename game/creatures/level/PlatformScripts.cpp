/*
 * Works out a platform's velocity from how far its creature moved during a tick, and hands
 * crumble, attach and release requests to the behaviour looked up on the creature. A creature
 * without the matching behaviour is left as it is. The measured velocity also feeds the
 * straight-line position forecast.
 */
#include "game/creatures/level/PlatformScripts.h"

#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/motion/MotionTasks.h"

namespace game {

bool BasePlatformScript::Tick(float dt)
{
    Creature* creature = GetCreature();
    const Vec4 before = creature ? creature->GetPosition() : kOrigin;
    const bool result = ProjectileScript::Tick(dt);
    // Looked up again, because the base tick may leave the script without a creature.
    creature = GetCreature();
    if (!creature) {
        return result;
    }
    // A tick of zero length keeps the last velocity and avoids a division by zero. Moving 0.5
    // along x in 0.25 seconds gives 2.
    if (dt > 0) {
        m_velocity = AsDirection(creature->GetPosition() - before) / dt;
    }
    if (PlatformBehavior* platform = PlatformBehavior::Of(creature)) {
        platform->ComputeVelocities(dt);
    }
    return result;
}

void BasePlatformScript::StartCrumbling(Creature* platform, float seconds)
{
    if (CrumblePlatformBehavior* crumble = CrumblePlatformBehavior::Of(platform)) {
        crumble->StartCrumbling(seconds);
    }
}

Vec4 BasePlatformScript::NaivePredictPos(float seconds) const
{
    const Creature* creature = GetCreature();
    // With a velocity of 2 along x, half a second ahead is 1 further along x.
    return creature ? AsPoint(creature->GetPosition() + AsDirection(m_velocity) * seconds)
                    : kOrigin;
}

void AttachablePlat::Attach(Creature* carrier, const Vec4& offset, const NTRotation& rotation,
                            int32_t bone, bool detached)
{
    if (AttachablePlatformBehavior* platform = AttachablePlatformBehavior::Of(GetCreature())) {
        platform->Attach(carrier, offset, rotation, bone, detached);
    }
}

void AttachablePlat::Release()
{
    if (AttachablePlatformBehavior* platform = AttachablePlatformBehavior::Of(GetCreature())) {
        platform->Release();
    }
}

ScriptTask* GravityScript::Gravity(float gravity, float speed, float bounce)
{
    Creature* creature = GetCreature();
    // The task is only created here; nothing in this script keeps it, so the caller takes it over.
    return creature ? new (AllocKind::ScriptInst) GravityTask(*creature, gravity, speed, bounce)
                    : nullptr;
}

void GravityScript::MoveUpDown(float dz)
{
    if (Creature* creature = GetCreature()) {
        creature->SetPosition(creature->GetPosition() + Vec4(0, 0, dz, 0));
    }
}

}  // namespace game
