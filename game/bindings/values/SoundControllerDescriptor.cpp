/*
 * Lets scripts control reverb, muting and the front-end listener through the sound controller.
 */
#include "game/bindings/values/SoundControllerDescriptor.h"

#include "natives/Ignore.h"
#include "scene/Creature.h"

namespace game {

void SoundControllerDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SoundController::EnableReverb>("enablereverb");
    bind.Native<&SoundController::SetReverbType>("setreverbtype");
    bind.Native<&SoundController::CreateFrontEndListener>("createfrontendlistener");
    bind.Native<&SoundController::SetFrontEndListenerPosition>("setfrontendlistenerposition");
    bind.Native<&SoundController::SetMute>("setmute");
    // Scripts can call "startsong" with a Symbol, but the name leads to Ignore and not to a
    // controller method.
    bind.Native<&Ignore<Symbol>>("startsong");
}

}  // namespace game
