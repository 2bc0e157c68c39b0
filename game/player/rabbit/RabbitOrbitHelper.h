#pragma once

#include "core/math/PointMass.h"
#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

/// Plans where the rabbit runs to while it follows the hero: random places around the hero, or
/// places given by a target creature. The creatures are held weakly; a target that has gone falls
/// back to the partner. Owned by the rabbit's script.
class RabbitOrbitHelper {
public:
    enum class Mode : int32_t { Wander = 0, Target = 1 };
    enum class SubMode : int32_t { StandBeside = 0, AwayFromHero = 1, Stay = 2 };

    /// Within this horizontal distance of its destination the rabbit has arrived.
    static constexpr float kArrivedDistance = 6.0f;
    /// Closer than this, the acceleration eases off toward the base.
    static constexpr float kEaseDistance = 50.0f;
    /// How far beyond the hero the rabbit runs when it runs away from it.
    static constexpr float kAwayDistance = 500.0f;
    /// The hero's speed at which the base acceleration is the hero's own.
    static constexpr float kHeroReferenceSpeed = 300.0f;

    struct Tuning {
        float randomDestTime = 0;
        float randomDestDist = 0;
        float randomAccelMult = 0;
        float targetAccelMult = 0;
    };

    RabbitOrbitHelper(Creature& rabbit, Creature& partner, const Tuning& tuning);

    void SetWander() { m_mode = Mode::Wander; }
    void SetTarget(Creature* target, int32_t subMode);
    Mode GetMode() const { return m_mode; }
    int32_t GetSubMode() const { return m_subMode; }
    /// The partner when the target has gone.
    Creature* GetTarget() const;
    const Vec4& GetDestination() const { return m_destination; }
    float GetWanderAngle() const { return m_wanderAngle; }

    /// Picks the destination. `standDistance` and `standAngle` (radians) place the rabbit beside
    /// the hero.
    void Update(float dt, const Vec4& anchor, float standDistance, float standAngle);
    /// Pushes the body toward the destination with `heroAccel`, the hero's present acceleration,
    /// and turns the rabbit.
    void Steer(PointMass& body, const Vec4& anchor, float heroAccel);
    bool HasArrived(const Vec4& anchor) const;

private:
    Vec4 GetHeroPosition() const;
    float GetHeroYaw() const;
    float GetHeroSpeed() const;
    bool TargetIsPartner() const { return GetTarget() == m_partner.Get(); }

    WeakPtr<Creature> m_rabbit;
    WeakPtr<Creature> m_partner;
    WeakPtr<Creature> m_target;
    Vec4 m_destination;
    Mode m_mode = Mode::Wander;
    int32_t m_subMode = 0;
    float m_randomDestTime;
    float m_randomDestDist;
    float m_wanderAngle = 0;
    float m_wanderTimer = 0;
    float m_randomAccelMult;
    float m_targetAccelMult;
    int32_t m_side = 1;
};

}  // namespace game
