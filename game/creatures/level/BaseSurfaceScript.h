#pragma once

#include "game/Namespace.h"
#include "script/BaseScript.h"
#include "script/binding/ScriptHandles.h"
#include "script/binding/ScriptRecord.h"

namespace game {

/// One entry of the surface table, as the scripts declare it. Native code reads only its sound
/// surface type, the eighth field.
struct SurfaceRecord : ScriptRecord<SurfaceRecord> {
    static inline ScriptField<int32_t> soundSurfaceType;
};

/// The script class that holds the game's table of surfaces by name.
class BaseSurfaceScript : public BaseScript {
public:
    using BaseScript::BaseScript;

    /// Not started yet. Null when the class is not, or does not extend, "basesurfacescript".
    static BaseSurfaceScript* New(const Symbol& className, const Symbol& packageName);

    static inline ScriptMember<ScriptMapOf<SurfaceRecord>> s_surfaceInfo;
};

/// The one "surfacescript" of the "tune" package, pinned from start-up to shutdown.
struct SurfaceScript {
    /// Makes it anew, letting go of any before. Without such a class there is none.
    static void Acquire();
    static void Release();
    /// Null when there is none.
    static BaseSurfaceScript* Get();

    /// The definition of the named surface, else null; null without a surface script too.
    static SurfaceRecord FindSurface(const BaseSurfaceScript* script, const String& name);
};

}  // namespace game
