/*
 * Creates signal volume scripts by class and package name, passing the native type and package as
 * the defaults.
 */
#include "game/creatures/level/SignalVolumeScript.h"

#include "script/binding/BoundDescriptor.h"

namespace game {

SignalVolumeScript* SignalVolumeScript::New(const Symbol& className, const Symbol& packageName)
{
    return static_cast<SignalVolumeScript*>(
        NewObjectOfType("signalvolumescript", "native", className, packageName));
}

}  // namespace game
