#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "scene/CreatureHandle.h"

namespace game {

/// What the cameras need of the player. Without one, they follow only creatures that they are
/// given.
class CameraHero {
public:
    static CameraHero* Get() { return s_instance; }
    /// Null for none. The caller keeps owning it.
    static void Install(CameraHero* hero) { s_instance = hero; }

    static Creature* FindCreature() { return s_instance ? &s_instance->GetCreature() : nullptr; }

    virtual Creature& GetCreature() const = 0;
    /// What a following camera looks at, and the heading that it swings behind.
    virtual Vec4 GetCameraPoint() const = 0;
    virtual float GetHeading() const = 0;

    /// While locked, the stick keeps steering by the camera's heading at the time of locking.
    virtual void SetInputHeadingLock(bool locked) = 0;
    virtual void SetInputEnabled(bool enabled) = 0;
    /// Switches between the usual controls and those of the cheat camera.
    virtual void SetCheatInput(bool cheat) = 0;
    /// Whether the hero flies freely under the cheat controls.
    virtual bool IsCheating() const = 0;

protected:
    ~CameraHero() = default;

private:
    static inline CameraHero* s_instance = nullptr;
};

}  // namespace game
