#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"

namespace game {

/// The scripts' way to the reverb, and to an ear for when there is no hero: a value without data.
class SoundController {
public:
    /// Only the hero has such a switch.
    static void EnableReverb(Creature* creature, bool on);
    static void SetReverbType(int type);

    /// Does nothing when it exists. The next two do nothing until it does.
    static void CreateFrontEndListener();
    static void SetFrontEndListenerPosition(const Vec4& position);
    static void SetMute(bool mute);
    /// For shutdown, before the sound manager.
    static void DestroyFrontEndListener();
};

}  // namespace game
