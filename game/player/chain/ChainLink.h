#pragma once

#include "core/math/Vec4.h"
#include "game/Namespace.h"
#include "game/player/chain/TimeWindow.h"
#include "scene/behavior/CreatureBehavior.h"

namespace game {

/// The behaviour of one link creature of the heroes' chain. It never acts by itself: it is finished
/// as soon as it is set up, and only the chain's step moves it. It joins the chain's links when it
/// is made and leaves them when it is destroyed.
class ChainLink final : public CreatureBehavior {
public:
    static constexpr const char* kBehaviorName = "chain";
    /// How far back the displayed position and the yaw are smoothed, in seconds.
    static constexpr float kPositionWindow = 0.05f;
    static constexpr float kYawWindow = 0.075f;

    static Behavior* Create(Creature& creature);
    ~ChainLink() override;

    bool Draw(int32_t) override { return false; }
    void InitFromClass(const TuningData* birthValue, const TuningData* classData) override;

    /// Its place in the chain, 0 next to the player's end.
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }

    Vec4 GetPosition() const;
    void SetPosition(const Vec4& position);

    /// Verlet state: where it was before the last integration step.
    Vec4 m_previousPosition = kOrigin;
    /// Where a link that has met no ground yet has its contact: far below any world, so that it
    /// counts as in the air.
    static constexpr Vec4 kNoContact{0, 0, -1.0e9f, 1};

    /// The last ground contact, already raised off the ground.
    Vec4 m_contactPoint = kNoContact;
    bool m_grounded = false;
    TimeWindow<Vec4> m_positionHistory;
    TimeWindow<float> m_yawHistory;

private:
    ChainLink() = default;

    int32_t m_index = 0;
};

/// Registers "chain" with the behaviour manager.
void RegisterChainBehavior();

}  // namespace game
