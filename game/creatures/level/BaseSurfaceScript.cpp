/*
 * Holds one collector-rooted surface script for the whole game and looks up surface records in its
 * map by name.
 */
#include "game/creatures/level/BaseSurfaceScript.h"

#include "script/ScriptMap.h"
#include "script/ScriptNames.h"
#include "script/binding/BoundDescriptor.h"

namespace game {
namespace {

constexpr const char* kSurfaceScriptClass = "surfacescript";

GCRootPtr<BaseSurfaceScript> s_surfaceScript;

}  // namespace

BaseSurfaceScript* BaseSurfaceScript::New(const Symbol& className, const Symbol& packageName)
{
    return static_cast<BaseSurfaceScript*>(
        NewObjectOfType("basesurfacescript", "native", className, packageName));
}

void SurfaceScript::Acquire()
{
    // The old script is let go before the new one is made, so Get answers null meanwhile, and
    // still does if creation fails.
    s_surfaceScript = nullptr;
    s_surfaceScript = BaseSurfaceScript::New(Symbol(kSurfaceScriptClass), names::kTune);
}

void SurfaceScript::Release()
{
    s_surfaceScript = nullptr;
}

BaseSurfaceScript* SurfaceScript::Get()
{
    return s_surfaceScript.Get();
}

SurfaceRecord SurfaceScript::FindSurface(const BaseSurfaceScript* script, const String& name)
{
    // The map is a script member, so it is read only once the script has data.
    if (!script || !script->GetData()) {
        return SurfaceRecord::At(nullptr);
    }
    const ScriptMap* map = BaseSurfaceScript::s_surfaceInfo(*script);
    return SurfaceRecord::At(map ? map->Find(Symbol(name)) : nullptr);
}

}  // namespace game
