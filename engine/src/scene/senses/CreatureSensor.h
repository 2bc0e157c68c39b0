#pragma once

#include "core/containers/Array.h"
#include "core/tasks/Thread.h"
#include "scene/senses/CreatureGroup.h"

#include <array>

namespace qelScene {

/// Watches a group for one creature, and tells that creature's script when members come into range
/// and leave it. The range is a ball around the creature, cut by a band of heights.
///
/// It runs only while it is enabled and has a range, a group and its creature. Stopping forgets who
/// was in range, so a restart reports them again.
class CreatureSensor final : public Thread {
public:
    /// Without a name it has no group, and never runs.
    explicit CreatureSensor(const Symbol& groupName);

    /// The number by which the script's handlers tell their sensors apart.
    int32_t GetId() const;

    /// Makes it this creature's sensor, and marks it enabled. Changes nothing and returns false
    /// when the creature's script handles none of the four events.
    bool SetCallback(Creature& creature);
    void Enable();
    void Disable();
    /// The heights are relative to the creature. Starts the sensor, or stops it if the range is
    /// empty.
    void SetRange(float radius, float minHeight, float maxHeight);

    /// As of its last run, the latest to have come first.
    Array<WeakPtr<Creature>> GetCreaturesInRange() const;
    bool IsCreatureInRange() const { return !m_inRange.IsEmpty(); }

    float GetInterval() const override { return m_interval; }
    TimeGroup& GetTimeGroup() const override;
    const char* GetName() const override { return "CreatureSensor"; }

private:
    static constexpr float kShortestInterval = 0.1f;
    static constexpr float kLongestInterval = 2.0f;

    enum Event { kInRange, kOutOfRange, kFirstInRange, kLastOutOfRange, kEventCount };

    RunPhase OnStart(StartMode mode) override;
    void OnStop() override { m_inRange.Clear(); }
    bool Update(float dt) override;

    bool HasRange() const { return m_minHeight < m_maxHeight && m_radius > 0; }
    /// Returns the square of the distance to the nearest member.
    float SenseMembers();
    void Enter(const WeakPtr<Creature>& member);
    void Leave(const WeakPtr<Creature>& member);
    void Send(Event event, Creature* member);
    float ChooseInterval(float nearestSquare) const;

    WeakPtr<Creature> m_target;
    RefPtr<CreatureGroup> m_group;
    bool m_enabled = false;
    std::array<bool, kEventCount> m_isHandled{};
    float m_interval = kShortestInterval;
    WeakList<Creature, AllocKind::GameSensor> m_inRange;
    float m_radius = 0;
    float m_maxHeight = 0;
    float m_minHeight = 0;

    /// The group as it was when the present run began, since handlers may change it. Empty between
    /// runs.
    Array<WeakPtr<Creature>> m_beingSensed{AllocKind::GameSensor};
};

}  // namespace qelScene
