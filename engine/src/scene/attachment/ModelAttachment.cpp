/*
 * Places a rigid model in the cells at the product of its own matrix and those of its ancestors.
 * Showing it, moving it and new render data all lead to `PlaceInWorld`, which does nothing while
 * it is hidden. The drawable refers to `m_drawMatrix`, so a new product reaches it without a
 * further call.
 */
#include "scene/attachment/ModelAttachment.h"

#include "core/object/WeakPtr.h"
#include "world/cells/Placement.h"

namespace qelScene {
namespace {

Model* KeepIfRigid(Model* model)
{
    const RenderModel* renderModel = model ? model->GetRenderModel() : nullptr;
    // Types from `Skinned` upwards are refused. A model without render data is kept, as its type
    // can't be read yet.
    return renderModel && renderModel->GetData().type >= ModelType::Skinned ? nullptr : model;
}

}  // namespace

// It refers to the attachment weakly, so that being registered with the model doesn't keep the
// attachment alive. Once that is gone, the callbacks do nothing and `IsNeeded` turns false.
class ModelAttachment::Listener final : public ModelListener {
public:
    explicit Listener(ModelAttachment& attachment) : m_attachment(&attachment) {}

    void OnRenderModelChanged(Model&) override
    {
        if (m_attachment) {
            // This also takes over the model's bounds, so it comes before the placing.
            m_attachment->m_drawable.CreateRenderObject();
            m_attachment->PlaceInWorld();
        }
    }

    void OnModelReleased(Model&) override
    {
        if (m_attachment) {
            m_attachment->m_drawable.ReleaseRenderObject();
        }
    }

    bool IsNeeded() const override { return m_attachment != nullptr; }

private:
    WeakPtr<ModelAttachment> m_attachment;
};

// `m_drawMatrix` must stay declared before `m_drawable`, which is given a reference to it.
ModelAttachment::ModelAttachment(Model* model) : m_drawable(KeepIfRigid(model), m_drawMatrix) {}

RefPtr<ModelAttachment> ModelAttachment::CreateForPlacedModel(const Placement& placed)
{
    Model* model = placed.GetModel();
    const auto attachment = MakeRef<ModelAttachment>(AllocKind::Model, model);
    attachment->SetMatrix(placed.GetMatrix());
    if (model) {
        model->AddListener(MakeRef<Listener>(AllocKind::RefCountObj, *attachment));
    }
    return attachment;
}

void ModelAttachment::Show(bool visible)
{
    if (std::exchange(m_visible, visible) == visible) {
        return;
    }
    if (visible) {
        // Moves made while it was hidden did not update the draw matrix, so it is worked out
        // afresh here.
        PlaceInWorld();
    } else {
        m_drawable.RemoveFromCells();
    }
}

void ModelAttachment::NotifyListeners()
{
    MatrixPivot::NotifyListeners();
    PlaceInWorld();
}

void ModelAttachment::PlaceInWorld()
{
    if (!m_visible || !GetModel()) {
        return;
    }
    m_drawMatrix = *GetMatrix();
    // From the nearest ancestor outwards: a panel on an arm on a body gets panel * arm * body. An
    // ancestor without a matrix counts as the identity.
    for (const Pivot* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (const Mat44* matrix = ancestor->GetMatrix()) {
            m_drawMatrix *= *matrix;
        }
    }
    m_drawable.PlaceInCells();
}

}  // namespace qelScene
