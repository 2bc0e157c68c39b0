#pragma once

#include "core/containers/List.h"
#include "core/math/Vec4.h"
#include "scene/CreatureHandle.h"

#include <array>

// Who is near whom, for creatures that steer around each other.

namespace qelScene {

class ProximityEntry;

/// A corner of an entry's cube. It is in a sorted list on each of the three axes.
struct ProximityEndpoint {
    static constexpr int kAxisCount = 3;
    using Neighbours = std::array<ProximityEndpoint*, kAxisCount>;

    /// In the order that they take at equal coordinates, so that touching cubes interleave.
    enum class Kind { Min = 1, Max = 2 };

    Kind kind;
    ProximityEntry* entry;
    Vec4 coordinates = kOrigin;
    Neighbours previous{};
    Neighbours next{};
};

/// One side of a pair of overlapping entries.
struct ProximityLink {
    ProximityEntry* other;
    List<ProximityLink>::iterator twin;  ///< In the other's list.
};

/// A creature's proximity sphere, which is kept as the cube around it. The set owns it.
class ProximityEntry {
public:
    /// The moves for which an entry is left alone once its creature has swerved.
    static constexpr uint8_t kMovesAfterAvoiding = 10;

    ProximityEntry(Creature& creature, float proximityRadius, float avoidanceRadius);
    ProximityEntry(const ProximityEntry&) = delete;
    ProximityEntry& operator=(const ProximityEntry&) = delete;

    Creature& GetCreature() const { return m_creature; }
    /// Over its last move, in units per second.
    const Vec4& GetVelocity() const { return m_velocity; }
    float GetProximityRadius() const { return m_proximityRadius; }
    /// Two creatures keep the sum of theirs between them.
    float GetAvoidanceRadius() const { return m_avoidanceRadius; }
    /// The newest first. A script that is called meanwhile may remove any entry, this one too.
    const List<ProximityLink>& GetOverlaps() const { return m_overlaps; }

    /// The moves that are left before it is offered to its creature's mover again.
    uint8_t GetCountdown() const { return m_countdown; }
    void SetCountdown(uint8_t moves) { m_countdown = moves; }

    /// Has the set's next update move it, by a step of this many seconds.
    void SetPendingTimeStep(float dt) { m_pendingTimeStep = dt; }

private:
    friend class ProximitySet;
    friend class SweepAndPrune;

    static constexpr uint8_t kFirstCountdown = 2;

    void CentreOnCreature();
    void Move();
    bool Overlaps(const ProximityEntry& other) const;
    void AddPair(ProximityEntry& other);
    void DissolvePair(ProximityEntry& other);

    ProximityEndpoint m_min{ProximityEndpoint::Kind::Min, this};
    ProximityEndpoint m_max{ProximityEndpoint::Kind::Max, this};
    Vec4 m_velocity;
    Creature& m_creature;
    float m_proximityRadius;
    float m_pendingTimeStep = 0;
    float m_avoidanceRadius;
    List<ProximityLink> m_overlaps;
    uint8_t m_countdown = kFirstCountdown;
};

/// Keeps the entries' overlap lists up to date, at a cost that goes with the corners that cross.
class SweepAndPrune {
public:
    void Insert(ProximityEntry& entry);
    void Remove(ProximityEntry& entry);
    /// After the entry's corners have changed, and before those of any other do.
    void Resort(ProximityEntry& entry);

private:
    void MoveUp(ProximityEndpoint& endpoint, int axis);
    void MoveDown(ProximityEndpoint& endpoint, int axis);
    void Swap(ProximityEndpoint& lower, ProximityEndpoint& upper, int axis);
    void LinkAfter(ProximityEndpoint* previous, ProximityEndpoint& endpoint, int axis);
    void Unlink(ProximityEndpoint& endpoint, int axis);

    ProximityEndpoint::Neighbours m_first{};
};

/// All proximity spheres. It lasts as long as the program, and holds no memory while it is empty.
class ProximitySet {
public:
    static ProximitySet& Get();

    ProximityEntry& Add(Creature& creature, float proximityRadius, float avoidanceRadius);
    /// Ignores an entry that is not in the set.
    void Remove(const ProximityEntry& entry);

    /// Moves the spheres of the creatures that have been updated, then lets their movers react.
    void Update();

private:
    void OfferToMovers();

    List<ProximityEntry> m_entries;
    SweepAndPrune m_sweepAndPrune;

    // Where `OfferToMovers` stands, since a mover's script may remove entries.
    List<ProximityEntry>::iterator m_nextOffer = m_entries.end();
    ProximityEntry* m_offered = nullptr;
};

/// Replaces the sphere that the creature has.
void AddProximitySphere(Creature& creature, float proximityRadius, float avoidanceRadius);
void RemoveProximitySphere(Creature& creature);
/// Null when it has no sphere.
ProximityEntry* GetProximityEntry(const Creature& creature);

}  // namespace qelScene
