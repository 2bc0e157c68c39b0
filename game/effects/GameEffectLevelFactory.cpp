/*
 * Makes the game's instance and, for an existing instance, an emitter in one block sized by the
 * type.
 */
#include "game/effects/GameEffectLevelFactory.h"

#include "game/effects/GameEffectEmitter.h"
#include "game/effects/GameEffectInst.h"

namespace game {
namespace {

/// The six always-on modules must be on.
constexpr char kPattern[] = "111xxxxxxxxxxxxxxxx1xxx1xx1xxx";

}  // namespace

// A character's place is its `EffectModuleId` value: the 1 at index 19 demands BoundingVolume.
GameEffectLevelFactory::GameEffectLevelFactory()
    : EffectLevelFactory(kPattern, sizeof(GameEffectEmitter))
{
}

EffectInst* GameEffectLevelFactory::CreateInstance(EffectType& type) const
{
    return new (AllocKind::EffectInst) GameEffectInst(type);
}

ParticleEmitter* GameEffectLevelFactory::CreateEmitter(EffectInst& instance, EffectType& type) const
{
    void* const memory = operator new(GameEffectEmitter::GetAllocationSize(type),
                                      AllocKind::EffectInst);
    // Constructing at a null address would be undefined, so failure ends here.
    if (!memory) {
        return nullptr;
    }
    return new (memory) GameEffectEmitter(static_cast<GameEffectInst&>(instance), type);
}

}  // namespace game
