/*
 * Passes the scripts' sound requests on to the hero's reverb hook, the sound manager and one
 * listener shared through `s_frontEndListener`. The position and mute calls act on that listener
 * only between its creation and its destruction.
 */
#include "game/app/sound/SoundController.h"

#include "game/app/GameExtensions.h"
#include "qelSound/SoundListener.h"
#include "qelSound/SoundManager.h"
#include "scene/Creature.h"

namespace game {
namespace {

SoundListener* s_frontEndListener = nullptr;

}  // namespace

void SoundController::EnableReverb(Creature* creature, bool on)
{
    if (const auto enable = GetHeroHooks().enableReverb; creature && enable) {
        enable(*creature, on);
    }
}

void SoundController::SetReverbType(int type)
{
    SoundManager::Get().SetReverbType(type);
}

void SoundController::CreateFrontEndListener()
{
    if (!s_frontEndListener) {
        s_frontEndListener = new (AllocKind::SoundInst) SoundListener;
    }
}

void SoundController::SetFrontEndListenerPosition(const Vec4& position)
{
    if (s_frontEndListener) {
        s_frontEndListener->SetMatrix(MatrixTranslation(position));
    }
}

void SoundController::SetMute(bool mute)
{
    if (s_frontEndListener) {
        s_frontEndListener->SetInactive(mute);
    }
}

void SoundController::DestroyFrontEndListener()
{
    // The pointer is cleared as the listener is deleted, so later calls do nothing and a new one
    // can be created.
    delete std::exchange(s_frontEndListener, nullptr);
}

}  // namespace game
