#pragma once

#include "scene/attachment/ModelDrawable.h"
#include "scene/pivot/Pivot.h"

namespace qelScene {

class Placement;

/// A rigid model that is no creature's: a door panel, a machine part, a prop. As a pivot it is
/// placed relative to the one it is attached to. It starts hidden, at the identity.
class ModelAttachment final : public MatrixPivot {
public:
    /// It keeps no model that is skinned, or has animated materials.
    explicit ModelAttachment(Model* model);

    /// With the model and the matrix of an object of a cell group. It follows the model's render
    /// data as they are unloaded and loaded again.
    static RefPtr<ModelAttachment> CreateForPlacedModel(const Placement& placed);

    Model* GetModel() const { return m_drawable.GetModel(); }
    const ModelDrawable& GetDrawable() const { return m_drawable; }

    bool IsVisible() const { return m_visible; }
    void Show(bool visible);

private:
    class Listener;

    /// Not put off, or the model would still be drawn.
    void OnLastRelease() override { delete this; }

    void NotifyListeners() override;
    void PlaceInWorld();

    Mat44 m_drawMatrix;  ///< In the world. Kept up to date only while it is visible.
    ModelDrawable m_drawable;
    bool m_visible = false;
};

}  // namespace qelScene
