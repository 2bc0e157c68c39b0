/*
 * Keeps one shared flag that a module raises on unusable settings and that reading clears.
 */
#include "game/effects/particle/ParticleModule.h"

namespace game {
namespace {

bool s_effectDataRejected = false;

}  // namespace

void RejectEffectData()
{
    s_effectDataRejected = true;
}

bool TakeEffectDataRejection()
{
    return std::exchange(s_effectDataRejected, false);
}

}  // namespace game
