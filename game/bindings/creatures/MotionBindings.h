/*
 * Declares the descriptors for creature physics and for the two projectile types. Their Describe
 * bodies are split over two source files, one for physics and one for projectiles, which both
 * include this header.
 */
#pragma once

#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "game/creatures/projectiles/Projectile.h"
#include "script/binding/Descriptor.h"

namespace game {

class CreaturePhysicsScriptDescriptor final
    : public ObjectDescriptor<CreaturePhysicsScript, BaseScript> {
public:
    CreaturePhysicsScriptDescriptor() : ObjectDescriptor("CreaturePhysicsScript") {}

private:
    void Describe(Binder& bind) const override;
};

// ProjectileScript and Projectile are siblings: both have ZubCreatureScript as parent, and neither
// descends from the other. Natives bound for one are not bound for the other.
class ProjectileScriptDescriptor final
    : public ObjectDescriptor<ProjectileScript, ZubCreatureScript> {
public:
    ProjectileScriptDescriptor() : ObjectDescriptor("ProjectileScript") {}

private:
    void Describe(Binder& bind) const override;
};

class ProjectileDescriptor final : public ObjectDescriptor<Projectile, ZubCreatureScript> {
public:
    ProjectileDescriptor() : ObjectDescriptor("Projectile") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
