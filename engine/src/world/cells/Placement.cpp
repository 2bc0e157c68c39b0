/*
 * Turns a count of activations into one Activate and one Deactivate, and keeps the model told of
 * which placements are active.
 */
#include "world/cells/Placement.h"

#include "world/cells/CellManager.h"
#include "world/cells/loading/TerrainModelRegistry.h"

namespace qelScene {

Placement::~Placement()
{
    if (m_isActive) {
        GetModel()->RemovePlacement();
    }
}

void Placement::AddActivation()
{
    if (m_activationCount++ == 0) {
        Activate();
    }
}

void Placement::RemoveActivation()
{
    assert(m_activationCount > 0);
    if (--m_activationCount == 0) {
        Deactivate();
    }
}

void Placement::Activate()
{
    if (!HasStreamedModel()) {
        return;
    }
    // A repeated call must not count the placement twice.
    if (!std::exchange(m_isActive, true)) {
        GetModel()->AddPlacement();
    }
    if (!CellManager::Get().StreamsCells()) {
        TerrainModelRegistry::Get().Acquire(*GetModel(), m_groupName, m_modelIndex);
    }
}

void Placement::Deactivate()
{
    // The placement must leave the model's count before the question below, or it would keep the
    // render data alive itself.
    if (std::exchange(m_isActive, false)) {
        GetModel()->RemovePlacement();
    }
    if (HasStreamedModel() && !GetModel()->HasActivePlacements()) {
        GetModel()->ReleaseRenderData();
    }
}

}  // namespace qelScene
