#pragma once

#include "game/app/camera/CameraSettings.h"
#include "game/app/camera/FollowCamSeq.h"

namespace game {

/// Keeps a creature and up to five of its enemies in view, and pops its preset when none is left.
class CombatCamSeq final : public FollowCamSeq {
public:
    CombatCamSeq(BaseCameraScript& script, const CombatCamSettings& settings);

    void Update(float dt) override;
    bool AllowsAutoCombat() const override { return false; }

private:
    enum class Loss { None, Noticed, Reported };

    static constexpr size_t kMaxEnemies = 5;

    void EndTakeOver() override;
    void UpdateManualYaw(float dt) override;
    void OnTargetLost() override;

    void GatherEnemies(const Creature& framed);
    std::span<const Vec4> GetEnemies() const { return std::span(m_enemies).first(m_enemyCount); }
    /// False, with the focus unchanged, without enemies.
    bool UpdateFocus(const Creature& framed);
    void UpdateZoom(const Creature& framed, float dt);

    CombatCamSettings m_settings;
    WeakPtr<Creature> m_fixedEnemy;
    /// Where they are in this frame.
    std::array<Vec4, kMaxEnemies> m_enemies;
    size_t m_enemyCount = 0;
    float m_baseDistance;
    float m_elevation;
    /// Half the height of the view, at distance 1.
    float m_framingFactor;
    bool m_zoomingOut = false;
    /// Seconds for which the last turn by hand still holds the automatic one off.
    float m_manualTimer = 0.0f;
    Loss m_loss = Loss::None;
};

}  // namespace game
