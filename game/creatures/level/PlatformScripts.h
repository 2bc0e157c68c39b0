#pragma once

#include "game/creatures/projectiles/Projectile.h"

namespace game {

/// The script of a platform creature: it measures the platform's velocity every tick.
class BasePlatformScript : public ProjectileScript {
public:
    using ProjectileScript::ProjectileScript;

    bool WantsTick() const override { return true; }
    bool Tick(float dt) override;

    /// Starts the crumbling of that creature, when it is a crumbling platform.
    static void StartCrumbling(Creature* platform, float seconds);
    /// Where the creature will be after that long at its last velocity.
    Vec4 NaivePredictPos(float seconds) const;
    const Vec4& GetMeasuredVelocity() const { return m_velocity; }

private:
    Vec4 m_velocity = kOrigin;
};

/// The script of a platform that a carrier holds.
class AttachablePlat : public BasePlatformScript {
public:
    using BasePlatformScript::BasePlatformScript;

    /// Does nothing unless its creature is an attachable platform.
    void Attach(Creature* carrier, const Vec4& offset, const NTRotation& rotation, int32_t bone,
                bool detached);
    void Release();
};

/// The script of a creature that falls and bounces.
class GravityScript : public ZubCreatureScript {
public:
    using ZubCreatureScript::ZubCreatureScript;

    /// A fall at `speed` along the creature's facing, that `gravity` pulls down and that keeps
    /// `bounce` of its speed at each bounce. Null without a creature.
    ScriptTask* Gravity(float gravity, float speed, float bounce);
    void MoveUpDown(float dz);
};

}  // namespace game
