/*
 * Reads a cell's name and links from resource data and makes the script value that watches the
 * cell. The cell is looked up once, on construction, and held weakly. The links are stored with
 * the cell and in the region links under its name, not in the value.
 */
#include "natives/world/CellNatives.h"

#include "files/resource/ResourceInput.h"
#include "regions/CellRegionLinks.h"
#include "world/cells/CellManager.h"

namespace qelNatives {

CellInit CellInit::Read(ResourceInput& input)
{
    // The fewest bytes that a link can take up, for CheckCount to judge the count by before the
    // array is sized.
    constexpr uint32_t kLeastLinkSize = sizeof(char) + sizeof(Symbol);

    CellInit initial;
    initial.name = input.ReadSymbol();
    initial.hasLinks = input.ReadU8() != 0;
    initial.links.Resize(input.CheckCount(input.ReadU8(), kLeastLinkSize));
    for (Link& link : initial.links) {
        link.region = input.ReadString();
        link.cell = input.ReadSymbol();
    }
    return initial;
}

NTCell::NTCell(const CellInit& initial) : m_cell(CellManager::Get().FindCell(initial.name))
{
    // Without hasLinks the cell keeps the links it has, even though the list is empty.
    if (m_cell && initial.hasLinks) {
        ClearLinks();
        for (const CellInit::Link& link : initial.links) {
            AddLink(link);
        }
    }
}

void NTCell::AddLink(const CellInit::Link& link) const
{
    // Needs a cell: the constructor checks m_cell before it calls this.
    Array<NamedWeakRef>& linkedCells = m_cell->GetLinkedCells();
    // An empty cell name or a cell already linked adds nothing, but the link's region is still
    // handled below.
    if (const CellRef linked(link.cell); link.cell && !linkedCells.Contains(linked)) {
        linkedCells.PushBack({.cell = linked});
    }
    if (!link.region.IsEmpty()) {
        AddCellRegionLink(m_cell->GetName(), link.region);
    }
}

void NTCell::ClearLinks() const
{
    if (m_cell) {
        m_cell->GetLinkedCells().Clear();
        ClearCellRegionLinks(m_cell->GetName());
    }
}

void CellDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTCell::IsLoaded>("isloaded");
    bind.Native<&NTCell::IsDumped>("isdumped");
}

}  // namespace qelNatives
