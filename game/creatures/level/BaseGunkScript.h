#pragma once

#include "game/Namespace.h"
#include "scene/script/CreatureScript.h"
#include "script/binding/ScriptHandles.h"

namespace game {

/// The script of a creature of gunk, whose "surface" member names what a contact with it touches.
class BaseGunkScript : public CreatureScript {
public:
    using CreatureScript::CreatureScript;

    /// Null for an object of another class.
    static const BaseGunkScript* From(const ScriptObject& object);

    /// Updated every frame.
    void PrepareStart(int value) override;
    bool WantsTick() const override { return true; }
    bool Tick(float dt) override;
    /// Keeps collision reports from the script; the rest go as to any creature script.
    bool HandleMessage(CreatureMessage& message) override;

    /// Kills its own creature, once.
    void Die();

    static inline ScriptMember<Symbol> s_surface;
};

}  // namespace game
