#pragma once

#include "core/containers/SList.h"
#include "core/object/WeakPtr.h"
#include "world/cells/CellDrawable.h"
#include "world/models/ModelInst.h"

namespace qelRender {
class EffectInst;
class RenderWorld;
}  // namespace qelRender

namespace qelScene {

class CollisionModel;
class SceneObject;

/// Draws a scene object for the cells that it lies in.
class SceneObjectDrawable final : public CellDrawable {
public:
    SceneObjectDrawable() : CellDrawable(AllocKind::Entities) {}

    /// Null while the object is out of the world.
    void SetOwner(SceneObject* owner) { m_owner = owner; }

    void Draw(int32_t frame) override;
    void DrawInCell(int32_t frame, int32_t mainFrame) override;

private:
    SceneObject* m_owner = nullptr;
};

/// Something with a model and a place in the world. It does nothing by itself.
class SceneObject : public RefCounted {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const Mat44& GetWorldMatrix() const { return m_worldMatrix; }
    virtual void SetMatrix(const Mat44& matrix);
    virtual void SetTransform(const Mat44& matrix) { SetMatrix(matrix); }

    /// Returns whether it counts as drawn in this pass.
    virtual bool Draw([[maybe_unused]] int32_t frame) { return false; }
    virtual bool IsShown() const { return true; }
    virtual bool Notify([[maybe_unused]] uint32_t value) { return false; }

    ModelInst& GetModelInst() { return m_modelInst; }
    const ModelInst& GetModelInst() const { return m_modelInst; }
    /// Null for a model without animation.
    AnimationInst* GetAnimInst() const { return m_modelInst.GetAnimInst(); }
    /// Null without a model, or when that has none.
    const CollisionModel* GetCollisionModel() const;

    /// Draws the object while it lies in no cell.
    RenderWorld* GetRenderWorld() const { return m_renderWorld; }
    void SetRenderWorld(RenderWorld* world) { m_renderWorld = world; }
    CellDrawable& GetDrawable() { return m_drawable; }
    const CellDrawable& GetDrawable() const { return m_drawable; }

    void PlaceInCells();
    void RemoveFromCells();
    /// Takes the bounding sphere from the animation, while that has one.
    void UpdateBounds();

    /// The object does not keep its emitters alive.
    void SetEmitterAttached(EffectInst& emitter, bool attached);
    void UpdateEmitters(float dt);

    // The combat spheres of the collision model, by their ids. All are on at first.
    void ToggleAttackSphere(uint32_t key, bool enable);
    void ToggleGetHitSphere(uint32_t key, bool enable);
    bool IsAttackSphereEnabled(uint32_t key) const { return !m_disabledAttacks.Contains(key); }
    bool IsGetHitSphereEnabled(uint32_t key) const { return !m_disabledGetHits.Contains(key); }

protected:
    SceneObject(const Mat44& matrix, RefPtr<const ModelSet> models, AnimationDef* animation);
    ~SceneObject() override;

    /// Leaves it without a model. Later calls do nothing.
    virtual void ReleaseModel();

    /// In model space; false when there is no model, or it has no bounds at present.
    bool GetModelBounds(Vec4& centre, float& radius) const;

private:
    using KeyList = SList<uint32_t, AllocKind::Entities>;

    void TakeModelBounds();

    Mat44 m_worldMatrix;
    RenderWorld* m_renderWorld = nullptr;
    ModelInst m_modelInst;
    SceneObjectDrawable m_drawable;
    bool m_boundsAreAnimated = false;
    Array<WeakPtr<EffectInst>> m_emitters;
    KeyList m_disabledAttacks;
    KeyList m_disabledGetHits;
};

/// `from`, turned towards `toward` by the angle in their common plane. It stays as it is when the
/// two are parallel.
Vec4 AngleHelper(const Vec4& from, const Vec4& toward, float angle);

}  // namespace qelScene
