#pragma once

#include "game/app/camera/CamSeq.h"

namespace game {

/// Leaves the view to a cinematic, and keeps the player's hands off the hero until it ends.
class CinematicCamSeq final : public CamSeq {
public:
    explicit CinematicCamSeq(BaseCameraScript& script) : CamSeq(script, CamMode::Cinematic)
    {
        SetPlayerInput(false);
    }

    void Update(float) override {}
    bool AllowsAutoCombat() const override { return false; }
    /// Gives the input back when it is stopped rather than when it is destroyed, which the
    /// collector does when it comes to it: frames later, or while a newer cinematic holds it.
    void Abort() override
    {
        if (IsRunning()) {
            SetPlayerInput(true);
        }
        CamSeq::Abort();
    }

private:
    static void SetPlayerInput(bool enabled)
    {
        if (CameraHero* hero = CameraHero::Get()) {
            hero->SetInputEnabled(enabled);
        }
    }
};

}  // namespace game
