#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"
#include "script/binding/ScriptHandles.h"

namespace game {

/// What a game creature's body tells the creature's script: its collisions, and its physics body's
/// bounces and rest. The game creature script class binds these; they stand apart from it so that
/// the physics body, which that class asks for its motion, can send them.
struct BodyEvents {
    static inline ScriptEvent<void(Creature* other, const Vec4& normal)> Send_oncreaturecollide;
    static inline ScriptEvent<void(const Vec4& normal)> Send_onterraincollide;
    static inline ScriptEvent<void()> Send_onstoppedmoving;
    static inline ScriptEvent<void()> Send_oncollide;
};

}  // namespace game
