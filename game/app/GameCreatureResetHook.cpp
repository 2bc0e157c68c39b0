#include "game/app/GameCreatureResetHook.h"

#include "effects/EffectInst.h"

namespace game {

void GameCreatureResetHook::PlaceEffect(EffectInst& effect, int32_t, const Vec4&,
                                        const Mat44& rotation, Creature*)
{
    // TODO(effects): give the game's effect instance the bone, the offset and, weakly, the owner.
    effect.SetMatrix(rotation);
    effect.Activate(/*autoDelete=*/true);
}

}  // namespace game
