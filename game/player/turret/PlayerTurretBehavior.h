#pragma once

#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "game/player/behaviors/GroundBehaviors.h"

namespace game {

/// Manning a turret: the hero hangs at the turret's attach bone, the camera looks at the turret
/// and the turret takes the stick, until jump gets the hero off or the turret has gone.
class PlayerTurretBehavior final : public PlayerBehaviorOf<PlayerBehaviorKind::Turret> {
public:
    /// Seconds for which a hit while mounted shields the hero from the next.
    static constexpr float kHitTime = 5;

    void Init(const TuningData* birthValue) override;
    void UpdateBehavior(float& time) override;
    void PostUpdate(float dt) override;
    void OnExit() override;
    bool HandleHit(PlayerHit& hit) override;

    float GetHitTimer() const { return m_hitTimer; }

private:
    /// The turret manned, kept from the start: a death clears the `Player`'s before this exits.
    WeakPtr<Creature> m_turret;
    int32_t m_attachBone = 0;
    float m_hitTimer = 0;
    bool m_hitStarted = false;
    bool m_hitOver = false;
};

}  // namespace game
