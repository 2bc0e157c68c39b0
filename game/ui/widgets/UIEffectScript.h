#pragma once

#include "game/effects/EffectValue.h"
#include "game/ui/parts/UIPartScript.h"

namespace game {

/// A part that places an `Effect` member at its place and depth, turned by its members (degrees),
/// and draws its running instance. The script starts, stops and owns the effect.
class UIEffectScript final : public UIPartScript {
public:
    explicit UIEffectScript(ScriptClass* scriptClass) : UIPartScript(scriptClass) {}

    /// The place is divided by "scale".
    void BuildPrim() override;
    /// Only an instance that runs is drawn.
    void DrawPrim() override;

    static inline ScriptMember<EffectRef> s_effect;
    static inline ScriptMember<float> s_scale;
    static inline ScriptMember<float> s_xRot;
    static inline ScriptMember<float> s_yRot;
    static inline ScriptMember<float> s_zRot;
};

}  // namespace game
