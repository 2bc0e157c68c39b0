#pragma once

#include "game/Namespace.h"
#include "scene/Creature.h"
#include "script/BaseScript.h"
#include "script/binding/ScriptHandles.h"

namespace game {

/// The script of a group of signal volumes, which hears creatures enter and leave them.
class SignalVolumeScript : public BaseScript {
public:
    using BaseScript::BaseScript;

    /// Not started yet. Empty names stand for "signalvolumescript" and "native". Null when the
    /// class is not, or does not extend, "signalvolumescript".
    static SignalVolumeScript* New(const Symbol& className, const Symbol& packageName);

    static inline ScriptEvent<void(const Symbol& group, Creature* creature)> Send_onenter;
    static inline ScriptEvent<void(const Symbol& group, Creature* creature)> Send_onexit;
    /// Whether the volumes react at all.
    static inline ScriptMember<bool> s_enabled;
    /// Whether the walker is told as well.
    static inline ScriptMember<bool> s_notifyWalker;
};

}  // namespace game
