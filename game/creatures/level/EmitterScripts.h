#pragma once

#include "core/object/RefCounted.h"
#include "core/object/RefPtr.h"
#include "game/creatures/ZubCreatureScript.h"

namespace game {

/// A creature that emits creatures or physics objects; its script does the emitting. It keeps
/// the place that the emitted objects are drawn to.
class CreatureEmitterScript : public ZubCreatureScript {
public:
    struct Attractor final : RefCounted {
        Vec4 position;
        float strength = 0;
    };

    /// Loads the class of "emittedobject", so that emitting loads nothing.
    explicit CreatureEmitterScript(ScriptClass* scriptClass);

    void SetAttractor(const Vec4& position, float strength);
    const Attractor& GetAttractor() const { return *m_attractor; }

    static inline ScriptMember<Symbol> s_emittedObject;

private:
    RefPtr<Attractor> m_attractor;
};

/// A creature that plays an effect, run wholly by its script.
class Emitter : public ZubCreatureScript {
public:
    using ZubCreatureScript::ZubCreatureScript;
};

}  // namespace game
