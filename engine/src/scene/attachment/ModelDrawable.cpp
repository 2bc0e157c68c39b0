/*
 * Draws a model through a render object that is rebuilt whenever the version of the model's render
 * data differs from the one last seen. The matrix belongs to the owner and must outlive the
 * drawable.
 */
#include "scene/attachment/ModelDrawable.h"

#include "render/RenderDevice.h"

namespace qelScene {
namespace {

constexpr float kRadiusWithoutBounds = 1;

}  // namespace

ModelDrawable::ModelDrawable(Model* model, const Mat44& matrix) : m_model(model)
{
    SetTransform(&matrix);
    // Set before the render object is made, which replaces these bounds when the model has its
    // own.
    SetBounds(kOrigin, kRadiusWithoutBounds);
    CreateRenderObject();
}

void ModelDrawable::CreateRenderObject()
{
    ReleaseRenderObject();
    if (!m_model) {
        return;
    }
    // Noted even when no object can be made, so that `Draw` tries again only after the version has
    // changed.
    m_renderDataVersion = m_model->GetRenderDataVersion();
    Vec4 centre;
    float radius;
    if (m_model->GetBounds(centre, radius)) {
        SetBounds(centre, radius);
        m_renderObject.reset(RenderDevice::Get().CreateRenderObject(m_model->GetRenderModel()));
    }
}

void ModelDrawable::Draw(int32_t frame)
{
    SetLastFrame(frame);
    // Only the attachments of placed models are told when the render data change.
    if (m_model && m_model->GetRenderDataVersion() != m_renderDataVersion) {
        CreateRenderObject();
    }
    if (m_renderObject) {
        m_renderObject->Draw(*GetTransform());
    }
}

}  // namespace qelScene
