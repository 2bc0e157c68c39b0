/*
 * Runs the game's own step ahead of the engine's creature reset, and places and activates the
 * effects that a reset starts.
 */
#include "game/app/GameCreatureResetHook.h"

#include "effects/EffectInst.h"
#include "game/app/Game.h"

namespace game {

void GameCreatureResetHook::ResetCreatures()
{
    if (m_resetFirst) {
        m_resetFirst();
    }
    CreatureResetHook::ResetCreatures();
}

void GameCreatureResetHook::PlaceEffect(EffectInst& effect, int32_t bone, const Vec4& offset,
                                        const Mat44& rotation, Creature* owner)
{
    if (const auto place = Game::Get().GetExtensions().placeEffect) {
        place(effect, bone, offset, rotation, owner);
    } else {
        // Without the extension only the rotation is applied; bone, offset and owner go unused.
        effect.SetMatrix(rotation);
    }
    effect.Activate(/*autoDelete=*/true);
}

}  // namespace game
