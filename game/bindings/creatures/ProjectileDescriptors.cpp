/*
 * Binds the flight functions of ProjectileScript and the launch functions of Projectile to their
 * script names. The two types share no binding code, and some launch functions are registered
 * under two names.
 */
#include "game/bindings/creatures/MotionBindings.h"

namespace game {

// The three flight functions are latent, while the player lookup is an ordinary native.
void ProjectileScriptDescriptor::Describe(Binder& bind) const
{
    bind.Latent<&ProjectileScript::FlyTowardsCreature>("flytowardscreature");
    bind.Latent<&ProjectileScript::Fly>("fly");
    bind.Latent<&ProjectileScript::FlyToPos>("flytopos");
    bind.Native<&ProjectileScript::GetClosestPlayerOtherThen>("getclosestplayerotherthen");
}

void ProjectileDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Projectile::LaunchBoomerang>("launchboomerang");
    bind.Native<&Projectile::LaunchFlat>("launchflat");
    bind.Native<&Projectile::LaunchForwardFlat>("launchforwardflat");
    // The short name and launchlobatworldposgivenmaxdist point at the same function, just as
    // launchforwardlob and launchlobatforwarddistgivenmaxdist do. A change to either function
    // reaches both of its names.
    bind.Native<&Projectile::LaunchLobAtWorldPosGivenMaxDist>("launchlob");
    bind.Native<&Projectile::LaunchLobAtForwardDistGivenMaxDist>("launchforwardlob");
    bind.Native<&Projectile::LaunchLobAtWorldPosGivenMaxDist>("launchlobatworldposgivenmaxdist");
    bind.Native<&Projectile::LaunchLobAtWorldPosGivenPitch>("launchlobatworldposgivenpitch");
    bind.Native<&Projectile::LaunchLobAtForwardDistGivenMaxDist>(
        "launchlobatforwarddistgivenmaxdist");
    bind.Native<&Projectile::LaunchLobAtForwardDistGivenPitch>("launchlobatforwarddistgivenpitch");
    bind.Native<&Projectile::LaunchLobForward>("launchlobforward");
    bind.Native<&Projectile::Bounce>("bounce");
    bind.Native<&Projectile::Die>("die");
    bind.Native<&Projectile::CanCreateGunk>("cancreategunk");
    bind.Native<&Projectile::ComputeGunkSpawnEuler>("computegunkspawneuler");
    // The only call from C++ to script in this list; the rows above go the other way.
    bind.Event(Projectile::Send_onstop, "onstop");
}

}  // namespace game
