/*
 * Runs a task that watches a drawable's transform and looks up its cells again once it is more
 * than 72 units from the position last noted, so that small steps add up.
 */
#include "scene/AttrDrawable.h"

#include "render/view/RenderWorld.h"

namespace qelScene {

bool DrawableAttr::Update(float)
{
    const Mat44* matrix = m_owner.GetTransform();
    if (matrix && HasLeftItsCells(m_lastPosition, matrix->GetTranslation())) {
        m_lastPosition = matrix->GetTranslation();
        m_owner.PlaceInCells();
    }
    return false;
}

DrawableAttr* AttrDrawable::GetAttr(bool create)
{
    if (create && !m_attr) {
        m_attr = MakeRef<DrawableAttr>(AllocKind::QelThread, *this);
        m_attr->Start();
    } else if (!create && m_attr) {
        m_attr->Stop();
        m_attr.Reset();
    }
    return m_attr;
}

void AttrDrawable::PlaceInCells()
{
    const Mat44& matrix = GetTransform() ? *GetTransform() : g_identityMatrix;
    PlaceInWorld(GetMainRenderWorld(), MatrixTransformPoint(matrix, GetCentre()), GetRadius());
}

// This does not end the task, so a later move of more than 72 units calls PlaceInCells again
// unless GetAttr(false) came first.
void AttrDrawable::RemoveFromCells()
{
    SetCells({});
    DetachFromList();
}

}  // namespace qelScene
