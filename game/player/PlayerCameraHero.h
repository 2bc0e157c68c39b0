#pragma once

#include "game/Namespace.h"
#include "game/app/camera/CameraHero.h"

namespace game {

class Player;

/// What the cameras see of the `Player`, which owns it and installs it for its lifetime.
class PlayerCameraHero final : public CameraHero {
public:
    explicit PlayerCameraHero(Player& player) : m_player(player) {}
    ~PlayerCameraHero();

    void Install() { CameraHero::Install(this); }

    Creature& GetCreature() const override;
    Vec4 GetCameraPoint() const override;
    float GetHeading() const override;
    void SetInputHeadingLock(bool locked) override;
    void SetInputEnabled(bool enabled) override;
    void SetCheatInput(bool cheat) override;
    bool IsCheating() const override;

private:
    Player& m_player;
};

}  // namespace game
