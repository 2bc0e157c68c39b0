#pragma once

#include "game/creatures/ZubCreatureScript.h"
#include "natives/render/ModelNatives.h"
#include "script/binding/ScriptForm.h"

namespace qelScene {
class MarkerInstance;
}

namespace game {

/// A creature whose breakable parts are markers of its home region named by a prefix and a
/// two-digit number from 01: the prefix's own marker holds how many there are.
class BreakableMachineScript : public ZubCreatureScript {
public:
    using ZubCreatureScript::ZubCreatureScript;

    /// Appends a model value for every part that has a model and is marked as a component to
    /// "componentmodels"; earlier entries stay.
    void FindComponents(const Symbol& prefix);
    /// The pivot of the model less the creature's position, on the world's axes.
    Vec4 GetLocalPosition(const NTModel& model) const;
    /// The type recorded for part `index` (from 0); empty when there is no such part.
    Symbol GetComponentType(const Symbol& prefix, int32_t index) const;

    static inline ScriptMember<ScriptArrayOf<NTModel>> s_componentModels;

private:
    /// The findable marker of the home region with the prefix and number `number`; else null.
    MarkerInstance* FindPart(const Symbol& prefix, int number) const;
    MarkerInstance* FindMarker(const Symbol& name) const;
};

}  // namespace game
