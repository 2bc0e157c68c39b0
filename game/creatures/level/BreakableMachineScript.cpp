/*
 * Finds a machine's parts through markers in its creature's home region. The marker named by the
 * prefix holds the part count, and each part's marker adds a number to that prefix. FindComponents
 * turns the flagged ones into models for the script's list.
 */
#include "game/creatures/level/BreakableMachineScript.h"

#include "regions/RegionDBase.h"
#include "script/ScriptArray.h"
#include "world/cells/MarkerInstance.h"

#include <cstdio>

namespace game {
namespace {

/// A marker so flagged is a part that can break off.
constexpr MarkerInstance::Flag kComponentFlag = MarkerInstance::kStreamedModel;
/// A longer prefix is cut short, and names no part.
constexpr size_t kMaxPartNameLength = 256;

}  // namespace

void BreakableMachineScript::FindComponents(const Symbol& prefix)
{
    const MarkerInstance* const machine = FindMarker(prefix);
    const int count = machine ? machine->GetValue() : 0;
    const ScriptArrayOf<NTModel> list = s_componentModels.Get(*this);
    for (int number = 1; number <= count && list; ++number) {
        const MarkerInstance* const part = FindPart(prefix, number);
        // A number that names no suitable part is skipped, and the search goes on up to the count.
        if (part && part->GetModel() && part->HasFlag(kComponentFlag)) {
            const NTModel model(ModelAttachment::CreateForPlacedModel(*part));
            list->Push(&model);
        }
    }
}

Vec4 BreakableMachineScript::GetLocalPosition(const NTModel& model) const
{
    const RefPtr<Pivot> pivot = model.GetPivot();
    const Mat44* const matrix = pivot->GetMatrix();
    const Creature* const creature = GetCreature();
    const Vec4 position = matrix ? matrix->GetTranslation() : kOrigin;
    // Only the position is subtracted, so the offset stays along world axes: a part at (10, 5, 0)
    // on a creature at (4, 5, 0) gives (6, 0, 0).
    return creature ? AsPoint(position - creature->GetPosition()) : position;
}

Symbol BreakableMachineScript::GetComponentType(const Symbol& prefix, int32_t index) const
{
    // The index counts from 0 but marker names from 1, so index 0 asks for "01".
    const MarkerInstance* const part = FindPart(prefix, index + 1);
    return part ? Symbol(part->GetThirdName()) : Symbol();
}

MarkerInstance* BreakableMachineScript::FindPart(const Symbol& prefix, int number) const
{
    char name[kMaxPartNameLength];
    // Two digits are the minimum: "gear" with 3 gives "gear03", with 100 "gear100".
    std::snprintf(name, sizeof name, "%s%02d", prefix.GetText(), number);
    return FindMarker(Symbol(name));
}

MarkerInstance* BreakableMachineScript::FindMarker(const Symbol& name) const
{
    const Creature* const creature = GetCreature();
    const CreatureRegion* const home = creature ? creature->GetHomeRegion() : nullptr;
    return home ? RegionDBase::Of(home)->FindMarker(name) : nullptr;
}

}  // namespace game
