/*
 * Moves a script-owned effect to its part's place when built and draws the running instance when
 * drawn. BuildPrim alone applies place, scale and rotation, so changed members take effect at the
 * next build.
 */
#include "game/ui/widgets/UIEffectScript.h"

#include "game/effects/GameEffectInst.h"
#include "game/ui/widgets/UIModelScript.h"

namespace game {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace

void UIEffectScript::BuildPrim()
{
    if (!GetData()) {
        return;
    }
    const Vec4 position = SafeDivide(UIPlacement(*this), s_scale(*this));
    const Vec4 rotation{s_xRot(*this) * kRadiansPerDegree, s_yRot(*this) * kRadiansPerDegree,
                        s_zRot(*this) * kRadiansPerDegree, 0};
    if (EffectHandle* effect = s_effect(*this).GetHandle()) {
        effect->MoveRelativeToCreature(nullptr, position, rotation);
    }
}

void UIEffectScript::DrawPrim()
{
    if (!IsVisible() || !GetData()) {
        return;
    }
    const EffectHandle* effect = s_effect(*this).GetHandle();
    // A missing handle or instance skips only the effect; the part's own drawing below still runs.
    if (GameEffectInst* instance = effect ? effect->GetInstance() : nullptr) {
        if (instance->IsRunning()) {
            instance->Draw();
        }
    }
    UIPartScript::DrawPrim();
}

}  // namespace game
