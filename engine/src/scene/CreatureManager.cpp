/*
 * Keeps creatures in awake and hibernated lists, with parallel lists for the player's, and moves
 * or kills them through three queues. A request waits in its queue until `UpdateQueues` empties
 * them in a fixed order. Where creature code may give birth or destroy, walks go over held copies
 * or search again after each step, because the lists can change under them. The free functions at
 * the end forward to the singleton, which `Create` must have made.
 */
#include "scene/CreatureManager.h"

#include "files/streams/ResourcePathManager.h"
#include "files/tuning/TuningData.h"
#include "scene/Creature.h"
#include "scene/behavior/BehaviorManager.h"
#include "scene/behavior/LevelKeeper.h"
#include "scene/classes/CreatureFactory.h"
#include "scene/classes/EtpList.h"

namespace qelScene {
namespace {

Creature& PopFront(Array<Creature*>& queue)
{
    Creature& first = *queue.Front();
    queue.RemoveAt(0);
    return first;
}

// A creature that moves goes to the end of the other list, so order is not kept: of A, B and C
// awake, B comes back from hibernation behind C. One that `from` does not list is not added to
// `to`, so a repeated request leaves the lists as they are.
void MoveIfListed(Creature& creature, Array<Creature*>& from, Array<Creature*>& to)
{
    if (from.Remove(&creature)) {
        to.PushBack(&creature);
    }
}

/// A copy that is safe to walk while creatures are born and die.
void AppendHeld(Array<RefPtr<Creature>>& held, std::span<Creature* const> creatures)
{
    held.Reserve(held.GetCount() + static_cast<uint32_t>(creatures.size()));
    for (Creature* creature : creatures) {
        held.PushBack(creature);
    }
}

RefPtr<RefCounted> FindTuningReference(const String& className)
{
    return FindCreatureFactory(className);
}

}  // namespace

void CreatureManager::Create()
{
    Singleton::Create();
    RegisterBehavior(LevelKeeper::kBehaviorName, LevelKeeper::Create);
    ResourcePathManager::SetClassFileLookup(GetETPFileName);
    SetTuningReferenceLookup(TuningReference::CreatureClass, FindTuningReference);
}

void CreatureManager::Destroy()
{
    // The creatures go while the singleton still exists, since `RemoveAllCreatures` reaches it
    // through `Get`, and before the factories of their classes are removed.
    RemoveAllCreatures();
    ForgetLevelKeeperData();
    RemoveCreatureFactories();
    ForgetETPFileNames();
    SetTuningReferenceLookup(TuningReference::CreatureClass, nullptr);
    ResourcePathManager::SetClassFileLookup(nullptr);
    Singleton::Destroy();
}

void CreatureManager::AddPlayer(Creature& creature)
{
    const bool hibernated = creature.HasFlag(CreatureFlag::kHibernated);
    CreatureList& players = hibernated ? m_hibernatedPlayers : m_players;
    if (!creature.HasFlag(CreatureFlag::kDying) && !players.Contains(&creature)) {
        players.PushBack(&creature);
    }
}

Array<RefPtr<Creature>> CreatureManager::GetAllCreatures() const
{
    Array<RefPtr<Creature>> all(AllocKind::Creature);
    AppendHeld(all, m_awake);
    AppendHeld(all, m_hibernated);
    return all;
}

void CreatureManager::SetPlayerCreature(Creature* creature)
{
    if (creature && creature->HasFlag(CreatureFlag::kDying)) {
        creature = nullptr;
    }
    // The new player is stored before the old one is destroyed, so whatever runs in `Destroy`
    // already finds the new one. Setting the same creature again destroys nothing.
    Creature* const replaced = std::exchange(m_playerCreature, creature);
    if (creature) {
        creature->SetCurrentRegion(nullptr);
    }
    // This is the last hold on the player that matters: the game flow's "destroyplayer" and a new
    // player rely on the one let go leaving the world, not staying in it without a player role.
    if (replaced && replaced != creature) {
        replaced->Destroy();
    }
}

void CreatureManager::Kill(Creature& creature)
{
    // A second request does not queue it twice. A dying creature is not queued at all, but still
    // gets the flag.
    if (!m_killQueue.Contains(&creature)) {
        Enqueue(m_killQueue, creature);
    }
    creature.SetFlag(CreatureFlag::kKilled, true);
}

void CreatureManager::Enqueue(CreatureList& queue, Creature& creature)
{
    if (!creature.HasFlag(CreatureFlag::kDying)) {
        queue.PushBack(&creature);
    }
}

void CreatureManager::UpdateQueues()
{
    // Hibernation runs before waking, so a creature that waits in both queues ends up awake. A
    // request that is queued during its own loop is still met in this call.
    DeleteKilledCreatures();
    while (!m_hibernateQueue.IsEmpty()) {
        Hibernate(PopFront(m_hibernateQueue));
    }
    while (!m_unhibernateQueue.IsEmpty()) {
        Unhibernate(PopFront(m_unhibernateQueue));
    }
}

void CreatureManager::DeleteKilledCreatures()
{
    while (DeleteOneKilledCreature()) {
    }
}

bool CreatureManager::DeleteOneKilledCreature()
{
    if (m_killQueue.IsEmpty()) {
        return false;
    }
    PopFront(m_killQueue).Destroy();
    return true;
}

void CreatureManager::ClearQueues()
{
    for (CreatureList* list : {&m_killQueue, &m_hibernated, &m_hibernatedPlayers, &m_hibernateQueue,
                               &m_unhibernateQueue}) {
        list->Clear();
    }
}

void CreatureManager::StartPendingCreatures()
{
    // One that starts may give birth to others, which then wait as well.
    const auto isStarted = [](const Creature* creature) {
        return creature->HasFlag(CreatureFlag::kStarted | CreatureFlag::kDying);
    };
    for (;;) {
        // Each search starts at the front again, as a birth in `StartRunning` may move the list's
        // storage and leave an old position dangling. The loop relies on `StartRunning` leaving
        // the creature started or dying; otherwise it would find the same one forever.
        Creature** pending = std::ranges::find_if_not(m_awake, isStarted);
        if (pending == m_awake.end()) {
            return;
        }
        (*pending)->StartRunning();
    }
}

void CreatureManager::StoreAllPreviousPositions()
{
    for (Creature* creature : m_awake) {
        creature->StorePreviousPosition();
    }
}

void CreatureManager::Remove(Creature& creature)
{
    for (CreatureList* list : {&m_awake, &m_players, &m_hibernated, &m_hibernatedPlayers,
                               &m_killQueue, &m_hibernateQueue, &m_unhibernateQueue}) {
        // Drops every entry, since `Enqueue` lets a creature into a hibernation queue twice, and a
        // leftover pointer would reach `PopFront` after the creature has gone.
        list->RemoveIf([&](const Creature* listed) { return listed == &creature; });
    }
    if (m_playerCreature == &creature) {
        m_playerCreature = nullptr;
    }
}

void CreatureManager::Hibernate(Creature& creature)
{
    MoveIfListed(creature, m_awake, m_hibernated);
    MoveIfListed(creature, m_players, m_hibernatedPlayers);
    creature.Hibernate();
}

void CreatureManager::Unhibernate(Creature& creature)
{
    MoveIfListed(creature, m_hibernatedPlayers, m_players);
    MoveIfListed(creature, m_hibernated, m_awake);
    creature.Unhibernate();
}

Creature* GetPlayerCreature()
{
    return CreatureManager::Get().GetPlayerCreature();
}

void SetPlayerCreature(Creature* creature)
{
    CreatureManager::Get().SetPlayerCreature(creature);
}

bool IsPlayerCreature(const Creature* creature)
{
    return creature && creature == GetPlayerCreature();
}

Creature* FindCreatureByName(const String& name, const CreatureRegion* region)
{
    if (name.IsEmpty()) {
        return nullptr;
    }
    const Symbol wanted(name);
    const CreatureManager& manager = CreatureManager::Get();
    for (const auto& creatures : {manager.GetAwake(), manager.GetHibernated()}) {
        for (Creature* creature : creatures) {
            if (creature->GetName() != wanted) {
                continue;
            }
            const CreatureRegion* home = creature->GetHomeRegion();
            // A creature without a home region suits any caller. Asked for region R, the search
            // skips a namesake whose home is S and goes on.
            if (!region || !home || home == region) {
                return creature;
            }
        }
    }
    return nullptr;
}

void KillCreature(Creature* creature)
{
    if (creature) {
        CreatureManager::Get().Kill(*creature);
    }
}

void QueueHibernate(Creature* creature)
{
    if (creature) {
        CreatureManager::Get().QueueHibernate(*creature);
    }
}

void QueueUnhibernate(Creature* creature)
{
    if (creature) {
        CreatureManager::Get().QueueUnhibernate(*creature);
    }
}

void RemoveAllCreatures()
{
    SetPlayerCreature(nullptr);
    // A death may give birth to another creature.
    const CreatureManager& manager = CreatureManager::Get();
    // `Destroy` must take a creature off the lists, or this would not end. Each round works on a
    // held copy, and the next picks up what was born meanwhile.
    while (!manager.GetAwake().empty() || !manager.GetHibernated().empty()) {
        for (Creature* creature : manager.GetAllCreatures()) {
            creature->Destroy();
        }
    }
}

void BroadcastCreatureMessage(CreatureMessage& message, const Creature* excluded)
{
    Array<RefPtr<Creature>> receivers(AllocKind::Creature);
    AppendHeld(receivers, CreatureManager::Get().GetAwake());
    for (Creature* creature : receivers) {
        if (creature != excluded) {
            // One message object goes round, so what a receiver writes into it is seen by the
            // next.
            creature->SendMessage(message);
        }
    }
}

}  // namespace qelScene
