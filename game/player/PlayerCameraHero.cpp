/*
 * Answers the cameras' questions about the hero and passes their input and heading commands on,
 * keeping no state beyond the reference to its Player.
 */
#include "game/player/PlayerCameraHero.h"

#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {

PlayerCameraHero::~PlayerCameraHero()
{
    // Another hero may have been installed since, and its registration must survive this
    // destructor; only our own is cleared, so that no dangling pointer remains.
    if (CameraHero::Get() == this) {
        CameraHero::Install(nullptr);
    }
}

Creature& PlayerCameraHero::GetCreature() const
{
    return *m_player.GetCreature();
}

Vec4 PlayerCameraHero::GetCameraPoint() const
{
    Vec4 position;
    Vec4 rotation;
    m_player.GetCameraFocus(position, rotation);
    return position;
}

float PlayerCameraHero::GetHeading() const
{
    Vec4 position;
    Vec4 rotation;
    m_player.GetCameraFocus(position, rotation);
    return rotation.z;
}

void PlayerCameraHero::SetInputHeadingLock(bool locked)
{
    m_player.SetInputHeadingLock(locked);
}

void PlayerCameraHero::SetInputEnabled(bool enabled)
{
    // Without an input object the command is dropped, not remembered for later.
    if (PlayerInput* input = PlayerInput::Get()) {
        enabled ? input->Enable() : input->Disable();
    }
}

void PlayerCameraHero::SetCheatInput(bool cheat)
{
    if (PlayerInput* input = PlayerInput::Get()) {
        input->SetMode(cheat ? PlayerInput::Mode::Cheat : PlayerInput::Mode::Default);
    }
}

bool PlayerCameraHero::IsCheating() const
{
    return m_player.IsCheating();
}

}  // namespace game
