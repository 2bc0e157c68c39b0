/*
 * Makes splines from records and looks them up by index or name in a list that the splines
 * themselves enter and leave.
 */
#include "world/splines/SplineManager.h"

#include "core/text/SymbolTable.h"
#include "world/cells/loading/GroupRecords.h"

namespace qelScene {

RefPtr<Spline> SplineManager::CreateSpline(const EditSpline& record, const SymbolTable& symbols)
{
    const Symbol& name = symbols.Get(static_cast<int32_t>(record.nameIndex));
    // Nothing is added to the list here, because the constructor does that. The record's three
    // arrays serve, in order, as points, in-handles and out-handles, and must be equally long.
    return MakeRef<Spline>(AllocKind::QelScene, name, record.firstVectors, record.secondVectors,
                           record.thirdVectors);
}

RefPtr<Spline> SplineManager::GetSpline(int index) const
{
    return index >= 0 && index < GetCount() ? m_splines[index] : nullptr;
}

RefPtr<Spline> SplineManager::FindSpline(const Symbol& name) const
{
    const auto found = std::ranges::find(m_splines, name, &Spline::GetName);
    return found == m_splines.end() ? nullptr : *found;
}

}  // namespace qelScene
