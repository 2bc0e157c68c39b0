#include "game/app/GameCreatureResetHook.h"

#include "game/effects/GameEffectInst.h"

namespace game {

void GameCreatureResetHook::PlaceEffect(EffectInst& effect, int32_t bone, const Vec4& offset,
                                        const Mat44& rotation, Creature* owner)
{
    if (GameEffectInst* gameEffect = GameEffectInst::Cast(&effect)) {
        EffectLevelState& state = gameEffect->GetState();
        state.m_trackBone = bone;
        state.m_trackCreature = owner;
        state.m_trackOffset = AsDirection(offset);
        state.m_trackLocal = rotation;
    }
    Mat44 place = rotation;
    place.SetTranslation(offset);
    effect.SetMatrix(place);
    effect.Activate(/*autoDelete=*/true);
}

}  // namespace game
