/*
 * Keeps, for creatures with a proximity sphere, a list of the others whose cubes overlap theirs,
 * and offers it to their movers. The cubes' corners stay sorted along three axes, and a pair can
 * only form or dissolve when two corners change places, so a small move costs little. An update
 * first moves and re-sorts the entries with a pending time step, one by one, and then calls the
 * movers, which may remove entries while the loop runs. An entry leaves the set when the component
 * that refers to it is destroyed.
 */
#include "scene/senses/ProximitySet.h"

#include "scene/Creature.h"
#include "scene/components/Holders.h"

namespace qelScene {
namespace {

constexpr int kAxisCount = ProximityEndpoint::kAxisCount;

bool LiesBelow(const ProximityEndpoint& a, const ProximityEndpoint& b, int axis)
{
    return std::pair(a.coordinates[axis], a.kind) < std::pair(b.coordinates[axis], b.kind);
}

class ProximityComponent final : public ProximityHolder {
public:
    explicit ProximityComponent(ProximityEntry& entry) : m_entry(entry) {}
    ~ProximityComponent() override { ProximitySet::Get().Remove(m_entry); }

    ProximityEntry& GetEntry() const { return m_entry; }
    void SetTimeStep(float dt) override { m_entry.SetPendingTimeStep(dt); }

private:
    ProximityEntry& m_entry;
};

}  // namespace

ProximityEntry::ProximityEntry(Creature& creature, float proximityRadius, float avoidanceRadius)
    : m_creature(creature),
      m_proximityRadius(std::max(0.0f, proximityRadius)),
      m_avoidanceRadius(avoidanceRadius)
{
    CentreOnCreature();
}

void ProximityEntry::CentreOnCreature()
{
    const Vec4 halfSize = g_vecOne * m_proximityRadius;
    m_min.coordinates = m_creature.GetPosition() - halfSize;
    m_max.coordinates = m_creature.GetPosition() + halfSize;
}

void ProximityEntry::Move()
{
    const Vec4 oldCorner = m_min.coordinates;
    CentreOnCreature();
    // Both corners shift by the same amount, since the radius is fixed, so one of them gives the
    // creature's own movement: 0.5 units in 0.1 seconds is 5 units per second. The step is cleared
    // afterwards, so that the next update skips the entry unless a new one is set.
    m_velocity = SafeDivide(AsDirection(m_min.coordinates - oldCorner), m_pendingTimeStep);
    m_pendingTimeStep = 0;
    if (m_countdown > 0) {
        --m_countdown;
    }
}

bool ProximityEntry::Overlaps(const ProximityEntry& other) const
{
    for (int axis = 0; axis < kAxisCount; ++axis) {
        // At equal coordinates a Max does not lie below a Min, so cubes spanning 8 to 12 and 12 to
        // 16 overlap on this axis.
        if (LiesBelow(m_max, other.m_min, axis) || LiesBelow(other.m_max, m_min, axis)) {
            return false;
        }
    }
    return true;
}

void ProximityEntry::AddPair(ProximityEntry& other)
{
    // A single `Resort` can report the same pair on several axes, because `Overlaps` already sees
    // the final corners on all three. Without this check the pair would be listed more than once.
    if (std::ranges::find(m_overlaps, &other, &ProximityLink::other) == m_overlaps.end()) {
        m_overlaps.push_front({&other, {}});
        other.m_overlaps.push_front({this, m_overlaps.begin()});
        m_overlaps.front().twin = other.m_overlaps.begin();
    }
}

void ProximityEntry::DissolvePair(ProximityEntry& other)
{
    const auto link = std::ranges::find(m_overlaps, &other, &ProximityLink::other);
    if (link != m_overlaps.end()) {
        // The twin goes first, because its iterator is read from the link that the next line
        // destroys.
        other.m_overlaps.erase(link->twin);
        m_overlaps.erase(link);
    }
}

void SweepAndPrune::Insert(ProximityEntry& entry)
{
    for (int axis = 0; axis < kAxisCount; ++axis) {
        // The Max is linked first so that the Min ends up in front of it. From the front, `Resort`
        // carries both up past the corners below them. Against a cube spanning 8 to 12, a new one
        // spanning 10 to 14 has its Max pass the 8, which adds the pair. Its Min then stops below
        // the 12, so the pair stays.
        LinkAfter(nullptr, entry.m_max, axis);
        LinkAfter(nullptr, entry.m_min, axis);
    }
    Resort(entry);
}

void SweepAndPrune::Remove(ProximityEntry& entry)
{
    for (int axis = 0; axis < kAxisCount; ++axis) {
        Unlink(entry.m_min, axis);
        Unlink(entry.m_max, axis);
    }
    while (!entry.m_overlaps.empty()) {
        entry.DissolvePair(*entry.m_overlaps.front().other);
    }
}

void SweepAndPrune::Resort(ProximityEntry& entry)
{
    // The leading corner goes first, or it would be in the way of the trailing one.
    for (int axis = 0; axis < kAxisCount; ++axis) {
        MoveDown(entry.m_min, axis);
        MoveUp(entry.m_max, axis);
        MoveUp(entry.m_min, axis);
        MoveDown(entry.m_max, axis);
    }
}

void SweepAndPrune::MoveUp(ProximityEndpoint& endpoint, int axis)
{
    while (endpoint.next[axis] && LiesBelow(*endpoint.next[axis], endpoint, axis)) {
        Swap(endpoint, *endpoint.next[axis], axis);
    }
}

void SweepAndPrune::MoveDown(ProximityEndpoint& endpoint, int axis)
{
    while (endpoint.previous[axis] && LiesBelow(endpoint, *endpoint.previous[axis], axis)) {
        Swap(*endpoint.previous[axis], endpoint, axis);
    }
}

/// Puts `lower` after its successor `upper`, which may make their cubes meet or part.
void SweepAndPrune::Swap(ProximityEndpoint& lower, ProximityEndpoint& upper, int axis)
{
    Unlink(lower, axis);
    LinkAfter(&upper, lower, axis);

    if (lower.kind == upper.kind || lower.entry == upper.entry) {
        return;
    }
    // A Min that rises past another cube's Max separates the two on this axis, and one axis is
    // enough to part them. A Max that rises past a Min only removes a gap on this axis, so the
    // other axes have to be checked as well.
    if (lower.kind == ProximityEndpoint::Kind::Min) {
        lower.entry->DissolvePair(*upper.entry);
    } else if (lower.entry->Overlaps(*upper.entry)) {
        lower.entry->AddPair(*upper.entry);
    }
}

/// After null is at the front.
void SweepAndPrune::LinkAfter(ProximityEndpoint* previous, ProximityEndpoint& endpoint, int axis)
{
    endpoint.previous[axis] = previous;
    // The exchange reads the old successor and puts the endpoint in its place in one step, in the
    // list head when there is no predecessor.
    endpoint.next[axis] = std::exchange(previous ? previous->next[axis] : m_first[axis], &endpoint);
    if (ProximityEndpoint* next = endpoint.next[axis]) {
        next->previous[axis] = &endpoint;
    }
}

void SweepAndPrune::Unlink(ProximityEndpoint& endpoint, int axis)
{
    ProximityEndpoint* const previous = endpoint.previous[axis];
    ProximityEndpoint* const next = endpoint.next[axis];
    (previous ? previous->next[axis] : m_first[axis]) = next;
    if (next) {
        next->previous[axis] = previous;
    }
}

ProximitySet& ProximitySet::Get()
{
    static ProximitySet set;
    return set;
}

ProximityEntry& ProximitySet::Add(Creature& creature, float proximityRadius, float avoidanceRadius)
{
    ProximityEntry& entry = m_entries.emplace_back(creature, proximityRadius, avoidanceRadius);
    m_sweepAndPrune.Insert(entry);
    return entry;
}

void ProximitySet::Remove(const ProximityEntry& entry)
{
    const auto found =
        std::ranges::find_if(m_entries, [&](const ProximityEntry& e) { return &e == &entry; });
    if (found == m_entries.end()) {
        return;
    }
    // Erasing the entry would leave `OfferToMovers` with a dead iterator, so it is moved on first.
    // Clearing `m_offered` tells that loop that the entry it is working on has gone.
    if (found == m_nextOffer) {
        ++m_nextOffer;
    }
    if (&entry == m_offered) {
        m_offered = nullptr;
    }
    m_sweepAndPrune.Remove(*found);
    m_entries.erase(found);
}

void ProximitySet::Update()
{
    for (ProximityEntry& entry : m_entries) {
        if (entry.m_pendingTimeStep > 0) {
            entry.Move();
            m_sweepAndPrune.Resort(entry);
        }
    }
    // Movers are called only after the last sphere has moved, so the overlaps that they read match
    // the new positions of all of them.
    OfferToMovers();
}

void ProximitySet::OfferToMovers()
{
    for (m_nextOffer = m_entries.begin(); m_nextOffer != m_entries.end();) {
        m_offered = &*m_nextOffer++;
        // `Move` has already counted down in this update. A new entry starts at 2, so its first
        // move leaves 1 and it is skipped, and its second leaves 0 and it is offered. After
        // avoiding, it is offered again in the update of its tenth move.
        if (m_offered->GetCountdown() > 0) {
            continue;
        }
        const bool hasAvoided = m_offered->GetCreature().NotifyPhysicsController(*m_offered);
        if (hasAvoided && m_offered) {
            m_offered->SetCountdown(ProximityEntry::kMovesAfterAvoiding);
        }
    }
    m_offered = nullptr;
}

void AddProximitySphere(Creature& creature, float proximityRadius, float avoidanceRadius)
{
    ProximityEntry& entry = ProximitySet::Get().Add(creature, proximityRadius, avoidanceRadius);
    creature.SetComponent<ProximityHolder>(MakeComponent<ProximityComponent>(entry));
}

void RemoveProximitySphere(Creature& creature)
{
    creature.SetComponent<ProximityHolder>(nullptr);
}

ProximityEntry* GetProximityEntry(const Creature& creature)
{
    const auto* component = creature.GetComponent<ProximityComponent>();
    return component ? &component->GetEntry() : nullptr;
}

}  // namespace qelScene
