/*
 * Creates the script objects behind the native global-script classes, and moves a `PlayerLocation`
 * in and out of the five script members that store it. The `New` functions differ only in the base
 * they ask for, while `Get` and `Set` mirror each other for the parts that have a member.
 */
#include "game/app/state/GlobalScriptClasses.h"

#include "script/binding/BoundDescriptor.h"

namespace game {

BaseOptionsGlobalScript* BaseOptionsGlobalScript::New(const Symbol& className,
                                                      const Symbol& packageName)
{
    // The cast itself checks nothing, so the base name in the string and the type cast to must
    // change together.
    return static_cast<BaseOptionsGlobalScript*>(
        NewObjectOfType("baseoptionsglobalscript", kGlobalPackage, className, packageName));
}

BaseLevelGlobalScript* BaseLevelGlobalScript::New(const Symbol& className,
                                                  const Symbol& packageName)
{
    return static_cast<BaseLevelGlobalScript*>(
        NewObjectOfType("baselevelglobalscript", kGlobalPackage, className, packageName));
}

BasePlayerGlobalScript* BasePlayerGlobalScript::New(const Symbol& className,
                                                    const Symbol& packageName)
{
    return static_cast<BasePlayerGlobalScript*>(
        NewObjectOfType("baseplayerglobalscript", kGlobalPackage, className, packageName));
}

// Fills in what has no member: w is 1 and the first two rotation parts are 0.
PlayerLocation LocationMembers::Get(const ScriptObject& script) const
{
    return {.position = {x.Get(script), y.Get(script), z.Get(script), 1},
            .rotation = {0, 0, heading.Get(script)},
            .region = region.Get(script)};
}

// Drops w and the other rotation parts: a rotation of {0.1, 0.2, 1.5} reads back as {0, 0, 1.5}.
void LocationMembers::Set(const ScriptObject& script, const PlayerLocation& location) const
{
    region.Set(script, location.region);
    x.Set(script, location.position.x);
    y.Set(script, location.position.y);
    z.Set(script, location.position.z);
    heading.Set(script, location.rotation.z);
}

}  // namespace game
