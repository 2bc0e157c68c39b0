#pragma once

#include "render/view/UpdateInterval.h"
#include "world/models/RenderData.h"

namespace qelAnim {
class Skeleton;
}

namespace qelScene {

class CollisionModel;
class Model;
class ModelManager;

/// Follows a model whose render data come and go with its cells.
class ModelListener : public RefCounted {
public:
    virtual void OnRenderModelChanged(Model& model) = 0;
    /// The render model is about to go: destroy the render objects that were made of it.
    virtual void OnModelReleased(Model& model) = 0;
    /// False once what it listens for has died, and the model may drop it.
    virtual bool IsNeeded() const { return true; }
};

/// A loaded model: render data, a collision model and a skeleton, each of which may be missing.
class Model final : public RefCounted, public BoundedShape {
public:
    /// An owner files the model under its name for as long as it lives.
    Model(const Symbol& name, ModelManager* owner);
    ~Model() override;

    const Symbol& GetName() const { return m_name; }
    /// A model that has an owner keeps its name.
    void SetName(const Symbol& name);

    const Skeleton* GetSkeleton() const { return m_skeleton.get(); }
    const CollisionModel* GetCollisionModel() const { return m_collisionModel.get(); }
    /// The present one lives on with the model, as there may be bodies of it.
    void SetCollisionModel(std::unique_ptr<CollisionModel> collisionModel);

    const RenderModel* GetRenderModel() const { return m_renderData.renderModel.get(); }
    const Array<RefPtr<Pixmap>>& GetTextures() const { return m_renderData.textures; }
    /// In model space. False, with nothing written, without a render model.
    bool GetBounds(Vec4& centre, float& radius) const override;
    void SetRenderModel(RenderData renderData);
    /// Drops the render model and the textures; all else stays.
    void ReleaseRenderData();
    /// Changes whenever the render data do, which ends the render objects that were made of them.
    uint32_t GetRenderDataVersion() const { return m_renderDataVersion; }

    /// Listeners are told in the order in which they were added, and must not add others then.
    // A list, not one listener that each new one replaces: every creature or attachment that
    // wears the model must get its render objects back when the model does.
    void AddListener(RefPtr<ModelListener> listener);

    // The active placements of a cell group's model, which need its render data.
    void AddPlacement() { ++m_activePlacements; }
    void RemovePlacement() { --m_activePlacements; }
    bool HasActivePlacements() const { return m_activePlacements > 0; }

private:
    friend class ModelManager;

    Symbol m_name;
    bool m_hasOwner;
    uint32_t m_activePlacements = 0;
    uint32_t m_renderDataVersion = 0;
    Array<RefPtr<ModelListener>> m_listeners{AllocKind::Model};
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<CollisionModel> m_collisionModel;
    Array<std::unique_ptr<CollisionModel>> m_replacedCollisionModels{AllocKind::Model};
    RenderData m_renderData;
};

}  // namespace qelScene
