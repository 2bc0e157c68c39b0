/*
 * Holds two pointers, the installed hook and the scene's reset function, so that this layer can
 * trigger a creature reset without depending on the scene.
 */
#include "core/app/CreatureResetHook.h"

namespace qelApp {
namespace {

constinit CreatureResetHook* s_hook = nullptr;

void (*s_defaultReset)() = nullptr;

}  // namespace

void CreatureResetHook::ResetCreatures()
{
    // Until a function is registered, the reset does nothing.
    if (s_defaultReset) {
        s_defaultReset();
    }
}

void CreatureResetHook::PlaceEffect(qelRender::EffectInst&, int32_t, const Vec4&, const Mat44&,
                                    qelScene::Creature*)
{
}

void SetCreatureResetHook(CreatureResetHook* hook)
{
    s_hook = hook;
}

CreatureResetHook* GetCreatureResetHook()
{
    return s_hook;
}

void SetDefaultCreatureReset(void (*reset)())
{
    s_defaultReset = reset;
}

}  // namespace qelApp
