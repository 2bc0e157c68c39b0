#pragma once

#include "render/model/RenderObject.h"
#include "scene/AttrDrawable.h"
#include "world/models/Model.h"

namespace qelScene {

/// Draws one rigid model for the cells, wherever its owner's matrix says. It starts in no cell.
class ModelDrawable final : public AttrDrawable {
public:
    /// The matrix is not copied. Without a model, or its render data, nothing is drawn.
    ModelDrawable(Model* model, const Mat44& matrix);

    Model* GetModel() const { return m_model; }

    // For a model whose render data come and go.
    void CreateRenderObject();
    void ReleaseRenderObject() { m_renderObject.reset(); }

    void Draw(int32_t frame) override;

private:
    RefPtr<Model> m_model;
    RenderObjectPtr m_renderObject;
    uint32_t m_renderDataVersion = 0;
};

}  // namespace qelScene
