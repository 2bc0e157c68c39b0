#pragma once

#include "core/object/WeakPtr.h"
#include "game/planner/walkers/Mover.h"
#include "game/planner/walkers/PolyWalkVariants.h"
#include "scene/components/Holders.h"

#include <vector>

namespace game {

/// Spreads the creatures that surround one creature over slots around it, at each one's combat
/// distance, by pushing them apart. The surrounded creature owns it as a component.
class SurroundManager final : public SurroundHolder {
public:
    /// What `GetSlot` knows of an attacker.
    enum class SlotState { Unknown = 0, Holding = 1, Known = 2 };

    struct Attacker {
        static constexpr uint16_t kHolding = 0x1;
        static constexpr uint16_t kComputed = 0x4;
        static constexpr float kRepulsionFactor = 140.0f;

        WeakPtr<Creature> attacker;
        float maxDistanceSquared;
        float desiredDistance;
        Vec4 finalSlot;
        Vec4 smoothedSlot;
        Vec4 push = {0, 0, 0, 0};
        uint16_t flags = 0;
        float repulsionStrength;
        float weight = 1.0f;
        float maxPush = 500.0f;
        float minPushSquared = 100.0f;
        float slotSpeed = 400.0f;
    };

    explicit SurroundManager(Creature& target) : m_target(&target) {}
    ~SurroundManager() override;

    /// The creature's manager; with `create` one is made and attached when it has none.
    static SurroundManager* Get(Creature& creature, bool create);

    /// Takes up the attacker, or gives its record the new distances; it stops holding.
    void Join(Creature& attacker, float desiredDistance, float maxDistance);
    void Leave(const Creature& attacker);
    void Hold(const Creature& attacker);
    /// Where the attacker should go.
    SlotState GetSlot(const Creature& attacker, Vec4& point);
    Vec4 GetPush(const Creature& attacker) const;
    /// Moves the slots on by `dt` seconds; with dt <= 0 they jump to where they belong.
    void Update(float dt) override;

    Creature* GetTarget() const { return m_target.Get(); }
    const Attacker* Find(const Creature& attacker) const;
    int GetAttackerCount() const;

private:
    Attacker* FindRecord(const Creature& attacker);
    void Repel();
    void PlaceSlot(Attacker& record, const Vec4& target, float dt) const;

    std::vector<Attacker> m_attackers;
    WeakPtr<Creature> m_target;
};

/// Chases its slot around a target by planned walks while out of combat range, and side-steps
/// about the target, facing it, once inside.
class PolyWalkSurround : public PolyWalkTurn {
public:
    enum class Sector : int32_t { Forward = 1, Backward = 2, Left = 3, Right = 4, None = 5 };
    enum class Approach : int32_t {
        None = 0,
        Combat = 1,
        Chase = 2,
        Arrived = 3,
        Failed = 4,
    };
    enum class WalkDirection : int32_t {
        None = 0,
        Forward = 5,
        Backward = 6,
        Left = 7,
        Right = 8,
    };
    /// How far a sector's bounds reach out while the motion is in it, in radians.
    static constexpr float kSectorHysteresis = 0.19635f;

    PolyWalkSurround(Creature* creature, Mover* mover, Creature* target);
    const char* GetName() const override { return "PolyWalkSurround"; }

    void OnCreatureContact(Creature* other) override;
    float GetGoalSpeed() const override;
    float GetAcceleration() const override;
    float GetDeceleration() const override;
    void Stop(bool report) override;
    void DebugDraw() const override;
    bool IsSurrounding(const Creature* target, bool inRangeOnly) const override;
    MoveKind GetMoveKind() const override { return MoveKind::Surround; }
    bool AdoptPath(PlanPath* path, const Vec4& goal, bool discard, bool reportStart) override;
    void Step(float dt) override;

    /// The sector of a motion `v` (the reverse of the step) relative to facing `yaw`.
    static Sector ClassifySector(const Vec4& v, float yaw, Sector previous);

    Sector GetSector() const { return m_sector; }
    Approach GetApproach() const { return m_approach; }
    WalkDirection GetWalkDirection() const { return m_walkDirection; }
    bool IsInCombatRange() const { return m_inCombatRange; }

private:
    SurroundManager* GetManager() const;
    void Replan(Creature& creature, const Vec4& slot, bool nearLastGoal);
    void CombatStep(Creature& creature, float dt);
    void FaceTarget(Creature& creature, float dt);
    void SetApproach(Approach approach, MoveReport report, bool result);
    void SetWalkDirection(WalkDirection direction, MoveReport report);

    bool m_inCombatRange = false;
    bool m_replanRequested = true;
    bool m_stopped = false;
    bool m_fullPath = true;
    WeakPtr<Creature> m_target;
    WeakPtr<Creature> m_blocker;
    Vec4 m_lastPlannedGoal = kOrigin;
    float m_replanDistanceSquared = -10.0f;
    float m_replanTimer = 0.0f;
    float m_blockedTimer = 0.0f;
    Sector m_sector = Sector::None;
    Approach m_approach = Approach::None;
    WalkDirection m_walkDirection = WalkDirection::None;
};

}  // namespace game
