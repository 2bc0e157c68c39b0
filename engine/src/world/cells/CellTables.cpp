/*
 * Makes debug tables of lights, portals and terrain, read straight from the maps of groups and
 * cells. ListTable does the walking: First and Next move one cursor of owner and index, and Settle
 * carries it past empty owners and null items. The tables built on it add only their columns and a
 * row for the item under the cursor. A row may be asked for only after First or Next has returned
 * true. It must give its values in the number and order of the columns, since nothing here ties
 * the two together.
 */
#include "world/cells/CellTables.h"

#include "world/cells/CellGroup.h"

namespace qelScene {
namespace {

using Kind = DebugValue::Kind;

// Leaves what the list already holds, so a caller that uses one array for several rows must empty
// it in between.
template <class T>
void Append(Array<T>& list, std::initializer_list<T> values)
{
    list.InsertRange(list.end(), values.begin(), values.end());
}

/// One row for each item in a list of each owner in a map.
template <class Owner, class Item, const Array<RefPtr<Item>>& (Owner::*kGetList)() const>
class ListTable : public DebugTable {
public:
    using Owners = Map<Symbol, Owner*>;

    bool First() override
    {
        m_owner = m_owners.begin();
        m_index = 0;
        return Settle();
    }

    bool Next() override
    {
        ++m_index;
        return Settle();
    }

protected:
    ListTable(const char* name, const Owners& owners) : DebugTable(name, 0), m_owners(owners)
    {
        // Settles at once, so a new table already stands on its first item, if there is one.
        ListTable::First();
    }

    const Item& GetItem() const { return *GetList()[m_index]; }

private:
    const Array<RefPtr<Item>>& GetList() const { return (m_owner->second->*kGetList)(); }

    /// Moves on, if it must, to the next place that holds an item.
    bool Settle()
    {
        // The index goes back to 0 only when the owner changes, so Next carries on inside the same
        // list. If owner A is empty and B holds a null and one item, First stops at B, index 1.
        // Next then tries index 2, runs out of owners and returns false.
        for (; m_owner != m_owners.end(); ++m_owner, m_index = 0) {
            for (; m_index < GetList().GetCount(); ++m_index) {
                if (GetList()[m_index]) {
                    return true;
                }
            }
        }
        return false;
    }

    // Held by reference, with an iterator into it, so the map must stay unchanged for as long as a
    // walk lasts.
    const Owners& m_owners;
    typename Owners::const_iterator m_owner;
    uint32_t m_index = 0;
};

class LightTable final : public ListTable<CellGroup, CellLight, &CellGroup::GetLights> {
public:
    explicit LightTable(const Owners& groups) : ListTable("lights", groups) {}

    void GetColumns(Array<DebugColumn>& columns) override
    {
        columns.PushBack({"type", Kind::Text});
        for (const char* title : {"pos.x", "pos.y", "pos.z", "color.r", "color.g", "color.b"}) {
            columns.PushBack({title, Kind::Float});
        }
        columns.PushBack({"CastShadow", Kind::Bool});
    }

    void GetRow(Array<DebugValue>& cells) override
    {
        const PositionalLight* positional = AsPositionalLight(GetItem());
        // A light without a position shows the origin, and only the type column tells it from one
        // that stands there.
        const Vec4 position = positional ? positional->GetPosition() : kOrigin;
        const Vec4& colour = GetItem().GetColor();
        Append<DebugValue>(cells, {GetKindName(GetItem().GetKind()), position.x, position.y,
                                   position.z, colour.x, colour.y, colour.z, false});
    }

private:
    static const char* GetKindName(LightKind kind)
    {
        switch (kind) {
        case LightKind::Directed:
            return "Directed";
        case LightKind::Omni:
            return "Omni";
        case LightKind::Spot:
            return "Spot";
        }
        return "Other";
    }
};

class PortalTable final : public ListTable<Cell, Portal, &Cell::GetPortals> {
public:
    explicit PortalTable(const Owners& cells) : ListTable("portals", cells) {}

    void GetColumns(Array<DebugColumn>& columns) override
    {
        Append<DebugColumn>(columns, {{"name", Kind::Text},
                                      {"drawn", Kind::Bool},
                                      {"enabled", Kind::Bool},
                                      {"from cell", Kind::Text},
                                      {"to cell", Kind::Text},
                                      {"other cell loaded", Kind::Bool}});
    }

    void GetRow(Array<DebugValue>& cells) override
    {
        const Portal& portal = GetItem();
        // The portal never clears its seen mark, so "drawn" means at some time, and not in this
        // frame.
        Append<DebugValue>(
            cells,
            {portal.GetName() ? portal.GetName().GetText() : "???", portal.WasSeen(),
             portal.IsOpen(), portal.GetCell() ? portal.GetCell()->GetName().GetText() : "ERROR",
             portal.GetDestinationName().GetText(), portal.GetDestination() != nullptr});
    }
};

class TerrainTable final : public ListTable<CellGroup, TerrainInstance, &CellGroup::GetInstances> {
public:
    explicit TerrainTable(const Owners& groups) : ListTable("terrain", groups) {}

    void GetColumns(Array<DebugColumn>& columns) override
    {
        Append<DebugColumn>(columns, {{"name", Kind::Text},
                                      {"x", Kind::Float},
                                      {"y", Kind::Float},
                                      {"z", Kind::Float},
                                      {"Registered VMO", Kind::Bool}});
    }

    void GetRow(Array<DebugValue>& cells) override
    {
        // The model needs no null check: the group loader puts a null in the list in place of an
        // instance without one, and Settle passes over it. The name shown is the model's, so
        // several rows can share it.
        const TerrainInstance& instance = GetItem();
        const Vec4& position = instance.GetMatrix().GetTranslation();
        Append<DebugValue>(cells, {instance.GetModel()->GetName().GetText(), position.x, position.y,
                                   position.z, instance.IsRegisteredWithAnimator()});
    }
};

}  // namespace

std::unique_ptr<DebugTable> MakeLightTable(const CellGroupMap& groups)
{
    return std::unique_ptr<DebugTable>(new (AllocKind::Debug) LightTable(groups));
}

std::unique_ptr<DebugTable> MakePortalTable(const CellMap& cells)
{
    return std::unique_ptr<DebugTable>(new (AllocKind::Debug) PortalTable(cells));
}

std::unique_ptr<DebugTable> MakeTerrainTable(const CellGroupMap& groups)
{
    return std::unique_ptr<DebugTable>(new (AllocKind::Debug) TerrainTable(groups));
}

}  // namespace qelScene
