#pragma once

#include "game/Namespace.h"

namespace game {

class Player;

/// Turns the smash and whip buttons into attack animations and charges the chain while smash is
/// held. Owned by the `Player`, which updates it after every behaviour slice.
class PlayerAttackInput {
public:
    explicit PlayerAttackInput(Player& player) : m_player(player) {}

    void Update(float sliceTime);
    /// Whether an attack animation of the whip or the smash plays.
    bool IsBusy() const;

    bool IsCharging() const { return m_charging; }

private:
    void UpdateCharge(bool smashHeld);
    void StartAttacks(bool smashHeld);
    bool WantsSmash(bool smashHeld);

    Player& m_player;
    bool m_smashHeldLastFrame = false;
    bool m_charging = false;
};

}  // namespace game
