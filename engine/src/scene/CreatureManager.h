#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/object/Singleton.h"
#include "core/text/String.h"
#include "scene/CreatureHandle.h"

#include <span>

namespace qelScene {

class CreatureMessage;
class CreatureRegion;

/// Owns every creature, from its birth to `Creature::Destroy`. Deaths and changes of hibernation
/// are queued, and happen together once in a frame.
class CreatureManager : public Singleton<CreatureManager, AllocKind::Creature> {
public:
    static void Create();
    /// Removes the creatures that are left, and their classes.
    static void Destroy();

    // In the order in which they came to be listed. Births, deaths and hibernation end these views.
    std::span<Creature* const> GetAwake() const { return m_awake; }
    std::span<Creature* const> GetHibernated() const { return m_hibernated; }
    /// The player's creatures that are awake; the hero is the first.
    std::span<Creature* const> GetPlayers() const { return m_players; }
    void AddPlayer(Creature& creature);

    /// The awake, then the hibernated. One that is destroyed meanwhile stays as an empty shell.
    Array<RefPtr<Creature>> GetAllCreatures() const;

    Creature* GetPlayerCreature() const { return m_playerCreature; }
    void SetPlayerCreature(Creature* creature);

    void Kill(Creature& creature);
    void QueueHibernate(Creature& creature) { Enqueue(m_hibernateQueue, creature); }
    void QueueUnhibernate(Creature& creature) { Enqueue(m_unhibernateQueue, creature); }

    /// Kills, then hibernates, then wakes.
    void UpdateQueues();
    void DeleteKilledCreatures();
    /// False when there was none.
    bool DeleteOneKilledCreature();
    Array<Creature*>& GetHibernateQueue() { return m_hibernateQueue; }
    /// For start-up.
    void ClearQueues();

    /// Whether a `DeferredStartScope` is open.
    bool IsStartDeferred() const { return m_startDeferred; }
    void StartPendingCreatures();
    void StoreAllPreviousPositions();

private:
    friend Singleton;
    friend class Creature;
    friend class DeferredStartScope;

    using CreatureList = Array<Creature*>;

    CreatureManager() = default;

    void Add(Creature& creature) { m_awake.PushBack(&creature); }
    void Remove(Creature& creature);
    static void Enqueue(CreatureList& queue, Creature& creature);
    void Hibernate(Creature& creature);
    void Unhibernate(Creature& creature);

    CreatureList m_awake{AllocKind::Creature};
    CreatureList m_players{AllocKind::Creature};
    CreatureList m_hibernated{AllocKind::Creature};
    CreatureList m_hibernatedPlayers{AllocKind::Creature};
    CreatureList m_killQueue{AllocKind::Creature};
    CreatureList m_hibernateQueue{AllocKind::Creature};
    CreatureList m_unhibernateQueue{AllocKind::Creature};
    Creature* m_playerCreature = nullptr;
    bool m_startDeferred = false;
};

/// The creatures that are born in this scope do not start, so that a region's can all find each
/// other when they do.
class DeferredStartScope {
public:
    DeferredStartScope() : m_outer(std::exchange(CreatureManager::Get().m_startDeferred, true)) {}
    ~DeferredStartScope() { CreatureManager::Get().m_startDeferred = m_outer; }
    DeferredStartScope(const DeferredStartScope&) = delete;
    DeferredStartScope& operator=(const DeferredStartScope&) = delete;

private:
    bool m_outer;
};

/// Null when there is none, as after its death.
Creature* GetPlayerCreature();
/// The player's creature leaves its region. The one that it replaces is destroyed at once.
void SetPlayerCreature(Creature* creature);
bool IsPlayerCreature(const Creature* creature);

/// The first of that name, the awake before the hibernated. Given a region, it passes over the
/// creatures that other regions have placed.
Creature* FindCreatureByName(const String& name, const CreatureRegion* region = nullptr);

// These take effect in the next `UpdateQueues`, and ignore null.
void KillCreature(Creature* creature);
void QueueHibernate(Creature* creature);
void QueueUnhibernate(Creature* creature);

void RemoveAllCreatures();

/// To the creatures that are awake at the call.
void BroadcastCreatureMessage(CreatureMessage& message, const Creature* excluded = nullptr);

}  // namespace qelScene
