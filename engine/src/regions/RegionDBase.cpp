/*
 * Keeps the books of one region: its actors in gangs by class, its visiting creatures, its cell
 * groups and their markers. AddActor fills m_gangs and m_classOfActor together; the second tells
 * which names are taken and which class a bare name stands for. Cell groups begin as names,
 * BindCellGroups turns them into pointers, and only then can BuildMarkerMap index their markers,
 * which BirthActor consults for actors placed at one. Visitors are held weakly, and creatures
 * still inside are detached when the region dies.
 */
#include "regions/RegionDBase.h"

#include "collision/PlannerService.h"
#include "regions/NativeRegionScript.h"
#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/classes/CreatureFactory.h"
#include "script/ScriptPackage.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellManager.h"

#include <ranges>

namespace qelScene {

namespace {

// Has to fit the three digits and the buffer size used in MakeUniqueActorName.
constexpr int kLastActorNumber = 999;

// The view is lazy and reads the entries as it is walked, so they must outlive it. Groups not
// bound yet are skipped.
auto BoundGroups(std::span<const CellGroupEntry> entries)
{
    return entries | std::views::transform([](const auto& entry) { return entry.group.Get(); }) |
           std::views::filter([](const CellGroup* group) { return group != nullptr; });
}

}  // namespace

RegionDBase::RegionDBase() = default;

RegionDBase::~RegionDBase()
{
    // Done in the destructor body because SetCurrentRegion calls back into RemoveCreature, which
    // needs m_visitors to be alive.
    DetachCreatures();
    m_gangs.clear();
    if (PlannerService* planner = PlannerService::Get()) {
        planner->OnRegionUnloaded(m_planningInfo);
    }
}

/// Those that it has placed elsewhere lose it as their home by themselves: they only watch it.
void RegionDBase::DetachCreatures()
{
    if (!CreatureManager::Exists()) {
        return;
    }
    for (Creature* creature : CreatureManager::Get().GetAllCreatures()) {
        if (creature->GetCurrentRegion() == this) {
            creature->SetCurrentRegion(nullptr);
        }
    }
}

ScriptPackage* RegionDBase::GetFirstPackage() const
{
    return m_packages.IsEmpty() ? nullptr : m_packages.Front().Get();
}

void RegionDBase::HoldPackageClasses()
{
    const ScriptPackage* package = GetFirstPackage();
    if (!package) {
        return;
    }
    for (const auto& [name, scriptClass] : package->GetClasses()) {
        if (scriptClass) {
            KeepResource(*scriptClass);
        }
    }
}

NativeRegionScript* RegionDBase::GetRegionScript() const
{
    return m_script;
}

void RegionDBase::SetRegionScript(NativeRegionScript* script)
{
    m_script = script;
}

void RegionDBase::KillRegionScript()
{
    if (NativeRegionScript* script = m_script) {
        // Only the request goes; m_script still refers to the script afterwards.
        script->DropOverlayRegion();
    }
}

String RegionDBase::AddActor(const EntityRecord& record)
{
    const String& className = record.className;
    if (className.IsEmpty()) {
        return record.actorName;
    }
    // Creates the gang before a name is made up, so that MakeUniqueActorName has a counter to keep
    // its progress in.
    Gang& gang = m_gangs[className];
    const String name =
        record.actorName.IsEmpty() ? MakeUniqueActorName(className) : record.actorName;
    // The first record wins: a second one with the same class and name leaves the stored data as
    // it was.
    gang.actors.try_emplace(name, *record.actor);

    String& firstClass = m_classOfActor.try_emplace(name, className).first->second;
    // One name may occur in several classes, and the lowest class in sort order is kept. If
    // "guard" is filed under "wolf" and then under "bear", its entry changes to "bear", whatever
    // the order of the records.
    firstClass = std::min(firstClass, className);
    return name;
}

String RegionDBase::MakeUniqueActorName(const String& className) const
{
    // Stands in for a class without a gang; its counter starts at 1 and is discarded on return.
    const Gang unknown;
    const Gang* gang = Find(m_gangs, className);
    // The reference moves the gang's own counter past numbers found taken, so later calls skip
    // them. With "wolf001" and "wolf002" taken, the result is "wolf003" and the counter rests at
    // 3, because the name is not filed yet. Names are checked against every class, not just this
    // one.
    for (int& number = (gang ? *gang : unknown).firstFreeNumber; number <= kLastActorNumber;
         ++number) {
        String digits;
        digits.Format(sizeof("999"), "%03d", number);
        if (String name = className + digits; !m_classOfActor.contains(name)) {
            return name;
        }
    }
    return {};
}

NameSet RegionDBase::GetActorNames() const
{
    const auto names = m_classOfActor | std::views::keys;
    return {names.begin(), names.end()};
}

ActorData* RegionDBase::FindActor(const String& name, const String& className)
{
    Gang* gang = Find(m_gangs, className);
    return gang && !name.IsEmpty() ? Find(gang->actors, name) : nullptr;
}

Vec4 RegionDBase::GetActorPosition(const String& name, const String& className)
{
    const ActorData* actor = FindActor(name, className);
    return actor ? actor->position : g_vecZero;
}

Vec4 RegionDBase::GetActorRotation(const String& name, const String& className)
{
    const ActorData* actor = FindActor(name, className);
    return actor ? actor->rotation : g_vecZero;
}

bool RegionDBase::IsActorAtMarker(const String& name)
{
    const ActorData* actor = GetActorData(name);
    return actor && actor->atMarker;
}

void RegionDBase::CollectActorClasses(Array<String>& classes) const
{
    for (const String& className : m_gangs | std::views::keys) {
        classes.PushBack(className);
    }
}

void RegionDBase::CollectActors(Array<EntityRecord>& actors)
{
    for (const auto& [className, gang] : m_gangs) {
        for (const String& name : gang.actors | std::views::keys) {
            // The record points at the region's own data rather than a copy, so it must not
            // outlive the actor's entry.
            actors.PushBack({FindActor(name, className), className, name});
        }
    }
}

Creature* RegionDBase::BirthActor(const String& name, const String& className, ActorData* data)
{
    const RefPtr<CreatureFactory> factory = data ? FindCreatureFactory(className) : nullptr;
    if (!factory) {
        return nullptr;
    }
    const EntityRecord record{data, className, name};
    // The marker is found by the actor's own name. If the map has none, the actor is born as
    // though it had no marker.
    const MarkerInstance* marker = data->atMarker ? Lookup(m_markers, Symbol(name)) : nullptr;
    if (!marker) {
        return CreateCreatureFromEntity(*factory, record, *this);
    }

    // Without the flag no model is passed on, but the marker's reels still are.
    Model* model = marker->HasFlag(MarkerInstance::kLendsModel) ? marker->GetModel() : nullptr;
    Creature* creature =
        CreateCreatureFromEntity(*factory, record, *this, model, marker->GetReels());
    if (creature && model && marker->HasFlag(MarkerInstance::kStreamedModel)) {
        CreateCreatureModelLink(*creature, *model);
    }
    return creature;
}

Creature* RegionDBase::BirthActorByName(const String& name)
{
    return BirthActor(name, GetActorClass(name), GetActorData(name));
}

void RegionDBase::BirthAllActors(const NameSet& names)
{
    Array<EntityRecord> actors;
    CollectActors(actors);
    for (const auto& [data, className, name] : actors) {
        // Matches on the name alone, so a name filed under two classes births a creature for each.
        if (names.contains(name)) {
            // Holds back the start until StartPendingCreatures, so that creatures starting first
            // find the others already born.
            const DeferredStartScope deferred;
            BirthActor(name, className, data);
        }
    }
    CreatureManager::Get().StartPendingCreatures();
}

void RegionDBase::AddCreature(Creature* visitor)
{
    if (!m_visitors.Contains(visitor)) {
        m_visitors.EmplaceBack(visitor);
    }
}

void RegionDBase::RemoveCreature(Creature* visitor)
{
    // Relies on being called before the creature's current region changes; afterwards this test
    // would fail and the visitor would stay listed.
    if (visitor->GetCurrentRegion() == this) {
        // Entries whose creature has died are swept out on the same pass.
        m_visitors.RemoveIf([=](const Creature* entry) { return !entry || entry == visitor; });
    }
}

NameSet RegionDBase::GetCreatureNames() const
{
    NameSet names;
    for (const Creature* visitor : m_visitors) {
        if (visitor) {
            names.emplace(visitor->GetName());
        }
    }
    return names;
}

Array<WeakPtr<Creature>> RegionDBase::GetPlacedCreatures() const
{
    Array<WeakPtr<Creature>> placed;
    for (Creature* creature : CreatureManager::Get().GetAllCreatures()) {
        // The home region alone is not enough: the name must also be one of this region's actors.
        if (creature->GetHomeRegion() == this &&
            m_classOfActor.contains(String(creature->GetName()))) {
            placed.EmplaceBack(creature);
        }
    }
    return placed;
}

Array<WeakPtr<Creature>> RegionDBase::GetOwnedCreatures() const
{
    Array<WeakPtr<Creature>> owned = GetPlacedCreatures();
    owned.InsertRange(owned.end(), m_visitors.begin(), m_visitors.end());
    // Drops dead entries and placed creatures that have wandered off. An actor of this region now
    // standing in another one is therefore not owned, though GetPlacedCreatures lists it.
    owned.RemoveIf([this](const Creature* creature) {
        return !creature || creature->GetCurrentRegion() != this;
    });
    return owned;
}

bool RegionDBase::BindCellGroups()
{
    // Can be called again until it returns true. If two of three groups are loaded, the first call
    // binds those and returns false, and the next looks up only the third.
    bool allFound = true;
    for (auto& [name, group] : m_cellGroups) {
        if (group) {
            continue;
        }
        group = CellManager::Get().GetCellGroup(Symbol(name));
        if (group) {
            // Happens once, at binding, so the render world has to be set beforehand; a later
            // SetRenderWorld does not reach groups already bound.
            group->SetRenderWorld(m_world);
        } else {
            allFound = false;
        }
    }
    return allFound;
}

bool RegionDBase::HasCell(const Symbol& name) const
{
    return std::ranges::any_of(BoundGroups(m_cellGroups), [&](const CellGroup* group) {
        const auto& cells = group->GetCells();
        return std::ranges::find(cells, name, &Cell::GetName) != cells.end();
    });
}

void RegionDBase::GetCells(Array<Cell*>& cells) const
{
    for (const CellGroup* group : BoundGroups(m_cellGroups)) {
        for (Cell* cell : group->GetCells()) {
            cells.PushBack(cell);
        }
    }
}

void RegionDBase::GetModelInstances(Array<TerrainInstance*>& instances) const
{
    for (const CellGroup* group : BoundGroups(m_cellGroups)) {
        for (TerrainInstance* instance : group->GetInstances()) {
            if (instance) {
                instances.PushBack(instance);
            }
        }
    }
}

void RegionDBase::BuildMarkerMap()
{
    for (const CellGroup* group : BoundGroups(m_cellGroups)) {
        for (MarkerInstance* marker : group->GetMarkers()) {
            if (marker && !marker->GetName().IsEmpty()) {
                // When two markers share a name, the one met last replaces the earlier. Markers of
                // groups not bound at this point are left out.
                m_markers[Symbol(marker->GetName())] = marker;
            }
        }
    }
}

MarkerInstance* RegionDBase::FindMarker(const Symbol& name) const
{
    MarkerInstance* marker = Lookup(m_markers, name);
    // The flag limits only this lookup; BirthActor and GetMarkerValue use markers without it too.
    return marker && marker->HasFlag(MarkerInstance::kFindable) ? marker : nullptr;
}

uint8_t RegionDBase::GetMarkerValue(const Symbol& name) const
{
    const MarkerInstance* marker = Lookup(m_markers, name);
    // A marker whose value is 0 cannot be told from a missing one here.
    return marker ? marker->GetValue() : 0;
}

}  // namespace qelScene
