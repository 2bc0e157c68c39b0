/*
 * Ties effects to creatures and gives the particle manager the game's modules. An effect is cast
 * first, since the tracking state belongs to `GameEffectInst` alone: when the cast gives null, the
 * state is left out and only the matrix is set.
 */
#include "game/effects/GameEffects.h"

#include "effects/ParticleManager.h"
#include "game/effects/GameEffectInst.h"
#include "game/effects/GameEffectModuleRegistry.h"

namespace game {

void InstallEffectModules()
{
    ParticleManager::Get().SetModuleRegistry(
        OwnedPtr<EffectModuleRegistry>(new (AllocKind::EffectType) GameEffectModuleRegistry));
}

void PlaceEffectOnCreature(EffectInst& effect, int32_t bone, const Vec4& offset,
                           const Mat44& rotation, Creature* owner)
{
    if (GameEffectInst* gameEffect = GameEffectInst::Cast(&effect)) {
        EffectLevelState& state = gameEffect->GetState();
        state.m_trackBone = bone;
        state.m_trackCreature = owner;
        // The tracked offset is kept as a direction, while the matrix below takes the offset as it
        // came.
        state.m_trackOffset = AsDirection(offset);
        state.m_trackLocal = rotation;
    }
    Mat44 place = rotation;
    place.SetTranslation(offset);
    effect.SetMatrix(place);
}

void SetEffectOwner(EffectInst& effect, Creature* owner)
{
    if (GameEffectInst* gameEffect = GameEffectInst::Cast(&effect)) {
        gameEffect->GetState().m_trackCreature = owner;
    }
}

}  // namespace game
