#pragma once

#include "core/containers/Array.h"
#include "core/containers/Map.h"
#include "core/containers/Set.h"
#include "core/object/GCPtr.h"
#include "core/object/WeakPtr.h"
#include "core/text/SymbolTable.h"
#include "files/tuning/ActorRecord.h"
#include "scene/CreatureRegion.h"
#include "scene/navigation/NavSet.h"

#include <span>

namespace qelScript {
class ScriptClass;
class ScriptPackage;
}  // namespace qelScript
namespace qelRender {
class RenderWorld;
}

namespace qelScene {

class Cell;
class CellGroup;
class Creature;
class MarkerInstance;
class NativeRegionScript;
class RegionPlanningInfo;
class TerrainInstance;

using NameSet = Set<String>;

/// One region: the cell groups, the scripts and the actors that come and go together. It passes
/// from the `RegionLoader` through its load job to the loaded regions, and dies in its dump. All
/// others watch it by `WeakPtr`.
class RegionDBase final : public CreatureRegion {
public:
    RegionDBase();
    ~RegionDBase() override;
    RegionDBase(const RegionDBase&) = delete;
    RegionDBase& operator=(const RegionDBase&) = delete;

    /// The region behind a creature's; every creature's region is a streamed one.
    static RegionDBase* Of(CreatureRegion* region) { return static_cast<RegionDBase*>(region); }
    static const RegionDBase* Of(const CreatureRegion* region)
    {
        return static_cast<const RegionDBase*>(region);
    }

    const String& GetName() const override { return m_name; }

    RenderWorld* GetRenderWorld() const override { return m_world; }
    void SetRenderWorld(RenderWorld* world) { m_world = world; }
    /// Null unless the planner has taken the region in.
    RegionPlanningInfo* GetPlanningInfo() const { return m_planningInfo; }
    void SetPlanningInfo(RegionPlanningInfo* info) { m_planningInfo = info; }

    /// The region whose script asked for this one as its overlay, while that lives; else null.
    RegionDBase* GetBaseRegion() const override { return m_baseRegion; }
    void SetBaseRegion(RegionDBase* region) { m_baseRegion = region; }

    /// An overlay goes by those of its base region.
    NavSetManager& GetNavSetManager() override
    {
        return (m_baseRegion ? m_baseRegion.Get() : this)->m_navSetManager;
    }

    // Scripts.

    /// The last that the file names.
    const Symbol& GetPackageName() const override { return m_packageName; }
    /// The first that the file names; null when it names none, or that one is not loaded.
    ScriptPackage* GetFirstPackage() const;
    /// The classes that the file lists.
    std::span<const RefPtr<ScriptClass>> GetScripts() const { return m_scripts; }
    /// Keeps every loaded class of the first package for as long as the region lives.
    void HoldPackageClasses();
    std::span<const RefPtr<RefCounted>> GetResources() const { return m_resources; }
    void KeepResource(RefCounted& resource) override { m_resources.PushBack(&resource); }

    /// Null when the package has no "regionscript".
    NativeRegionScript* GetRegionScript() const;
    void SetRegionScript(NativeRegionScript* script);
    /// Withdraws the script's request for an overlay region.
    void KillRegionScript();

    // Actors: the creatures that the region places. Their names and classes are in lower case.

    /// Files a copy of the record's data and returns the actor's name, which is made up if the
    /// record has none. A record without a class, or whose class has that name already, is dropped.
    String AddActor(const EntityRecord& record);
    /// The class's name with the first free number from 001 to 999; empty when there is none.
    String MakeUniqueActorName(const String& className) const;

    NameSet GetActorNames() const;
    /// The first in name order that has such an actor; empty when none has.
    String GetActorClass(const String& name) const { return Lookup(m_classOfActor, name); }
    /// Null for an unknown actor.
    ActorData* FindActor(const String& name, const String& className);
    ActorData* GetActorData(const String& name) { return FindActor(name, GetActorClass(name)); }
    // Zero and false for an unknown actor.
    Vec4 GetActorPosition(const String& name, const String& className) override;
    Vec4 GetActorRotation(const String& name, const String& className) override;
    bool IsActorAtMarker(const String& name);

    // These append in name order, the actors class by class.
    void CollectActorClasses(Array<String>& classes) const;
    void CollectActors(Array<EntityRecord>& actors);

    /// Null without data, or when the class cannot be had.
    Creature* BirthActor(const String& name, const String& className, ActorData* data);
    Creature* BirthActorByName(const String& name);
    /// Births the actors of these names, and then starts them.
    void BirthAllActors(const NameSet& names);

    // Creatures. A visitor is one that is in this region but was not placed by it.

    /// For `Creature::SetCurrentRegion`, which calls the second before the creature has left.
    void AddCreature(Creature* visitor) override;
    void RemoveCreature(Creature* visitor) override;
    /// Forgets the visitors.
    void ClearCreatures() { m_visitors.Clear(); }
    /// Those of the visitors.
    NameSet GetCreatureNames() const;
    /// The creatures of its actors, wherever they are.
    Array<WeakPtr<Creature>> GetPlacedCreatures() const;
    /// Those that go when it is dumped: the placed ones that are at home, then the visitors.
    Array<WeakPtr<Creature>> GetOwnedCreatures() const;

    // Cells.

    void AddCellGroupName(const String& name) { m_cellGroups.PushBack({name, nullptr}); }
    /// Finds the groups that are not bound yet. False when any is not loaded.
    bool BindCellGroups();
    std::span<const CellGroupEntry> GetCellGroups() const override { return m_cellGroups; }
    bool HasCell(const Symbol& name) const;
    // These append those of every bound group.
    void GetCells(Array<Cell*>& cells) const;
    void GetModelInstances(Array<TerrainInstance*>& instances) const;

    void BuildMarkerMap();
    /// Null unless the marker of that name is one that may be looked up.
    MarkerInstance* FindMarker(const Symbol& name) const;
    /// 0 when there is no such marker.
    uint8_t GetMarkerValue(const Symbol& name) const;

private:
    friend class RegionReader;

    /// The actors of one class.
    struct Gang {
        Map<String, ActorData> actors;
        /// The names with a lower number are all taken.
        mutable int firstFreeNumber = 1;
    };

    void DetachCreatures();

    GCRootPtr<NativeRegionScript> m_script;
    WeakPtr<RegionDBase> m_baseRegion;
    String m_name;
    Symbol m_packageName;
    /// One for each package that the file names; null for one that is not loaded.
    Array<RefPtr<ScriptPackage>> m_packages{AllocKind::Region};
    Array<RefPtr<ScriptClass>> m_scripts{AllocKind::Region};
    Array<RefPtr<RefCounted>> m_resources{AllocKind::Region};
    Array<CellGroupEntry> m_cellGroups{AllocKind::Region};
    Map<Symbol, MarkerInstance*> m_markers;
    NavSetManager m_navSetManager;
    SymbolTable m_symbols;
    Map<String, Gang> m_gangs;
    Map<String, String> m_classOfActor;
    Array<WeakPtr<Creature>> m_visitors{AllocKind::Region};
    RenderWorld* m_world = nullptr;
    RegionPlanningInfo* m_planningInfo = nullptr;
};

}  // namespace qelScene
