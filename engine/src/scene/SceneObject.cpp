/*
 * Gives a scene object its matrix, its place in the world's cells, its bounds and its emitters.
 * The drawable stands for it in the cells and calls back to its owner to draw; `PlaceInCells` and
 * `RemoveFromCells` make and cut that link. Placing reads the world matrix, so that must be set
 * first.
 */
#include "scene/SceneObject.h"

#include "anim/AnimationInst.h"
#include "effects/EffectInst.h"

namespace qelScene {
namespace {

// The list holds the keys that are switched off, so a key that is not listed is enabled. As a key
// is added only when absent, one removal is enough to enable it.
template <class KeyList>
void ToggleKey(KeyList& disabled, uint32_t key, bool enable)
{
    if (enable) {
        disabled.Remove(key);
    } else if (!disabled.Contains(key)) {
        disabled.PushFront(key);
    }
}

}  // namespace

void SceneObjectDrawable::Draw(int32_t frame)
{
    if (m_owner && m_owner->Draw(frame)) {
        SetLastFrame(frame);
    }
}

void SceneObjectDrawable::DrawInCell(int32_t frame, int32_t mainFrame)
{
    // Passes only what was last drawn in `mainFrame` or later, and not yet in `frame`. With 10 and
    // 12, a last frame of 10 or 11 passes; 9 and 12 do not.
    const bool due = GetLastFrame() >= mainFrame && GetLastFrame() < frame;
    if (!m_owner || !m_owner->IsShown() || !due) {
        return;
    }
    if (const RenderObject* object = m_owner->GetModelInst().GetRenderObject(0)) {
        object->DrawShadowReceiver(m_owner->GetWorldMatrix());
        SetLastFrame(frame);
    }
}

SceneObject::SceneObject(const Mat44& matrix, RefPtr<const ModelSet> models,
                         AnimationDef* animation)
    : m_modelInst(matrix, std::move(models), animation)
{
    SceneObject::SetMatrix(matrix);
}

SceneObject::~SceneObject()
{
    SceneObject::ReleaseModel();
}

void SceneObject::SetMatrix(const Mat44& matrix)
{
    m_worldMatrix = matrix;
    if (AnimationInst* animation = GetAnimInst()) {
        animation->SetWorldMatrix(m_worldMatrix);
    }
}

const CollisionModel* SceneObject::GetCollisionModel() const
{
    const Model* model = m_modelInst.GetPart(0);
    return model ? model->GetCollisionModel() : nullptr;
}

void SceneObject::PlaceInCells()
{
    Vec4 centre;
    float radius;
    if (GetModelBounds(centre, radius)) {
        m_drawable.PlaceInWorld(m_renderWorld, MatrixTransformPoint(m_worldMatrix, centre), radius);
    } else {
        m_drawable.SetCells({});
        if (m_renderWorld) {
            m_drawable.AttachToList(*m_renderWorld);
        }
    }

    m_drawable.SetOwner(this);
    m_drawable.SetTransform(&m_worldMatrix);
    for (const auto flag : {Drawable::kHidden, Drawable::kSuppressed, Drawable::kNeverCulled}) {
        m_drawable.SetFlag(flag, false);
    }
    TakeModelBounds();
}

void SceneObject::RemoveFromCells()
{
    m_drawable.SetOwner(nullptr);
    m_drawable.SetCells({});
    m_drawable.DetachFromList();
}

void SceneObject::UpdateBounds()
{
    AnimationInst* animation = GetAnimInst();
    Bounds bounds;
    if (animation && animation->HasAnimatedBounds() &&
        animation->GetAnimatedBounds(kRootBone, bounds)) {
        // The radius reaches the corners of the box: half extents of 3, 4 and 12 give 13.
        m_drawable.SetBounds(AsPoint(bounds.centre), Length(bounds.halfExtents));
        m_boundsAreAnimated = true;
    } else if (m_boundsAreAnimated || m_drawable.GetFlags() != 0) {
        // `m_boundsAreAnimated` brings the model's bounds back after an animation stops giving its
        // own.
        TakeModelBounds();
    }
}

bool SceneObject::GetModelBounds(Vec4& centre, float& radius) const
{
    const Model* model = m_modelInst.GetPart(0);
    return model && model->GetBounds(centre, radius);
}

/// Without any, the object is a point at its own origin.
void SceneObject::TakeModelBounds()
{
    Vec4 centre = kOrigin;
    float radius = 0;
    GetModelBounds(centre, radius);
    m_drawable.SetBounds(centre, radius);
    m_boundsAreAnimated = false;
}

void SceneObject::SetEmitterAttached(EffectInst& emitter, bool attached)
{
    m_emitters.RemoveIf(
        [&](const EffectInst* listed) { return !listed || (!attached && listed == &emitter); });
    if (attached) {
        m_emitters.PushBack(&emitter);
    } else if (m_emitters.IsEmpty()) {
        m_emitters = {};
    }
}

void SceneObject::UpdateEmitters(float dt)
{
    // An emitter that ends detaches itself.
    for (const WeakPtr<EffectInst>& emitter : Array(m_emitters)) {
        // The copy holds weak pointers, so an emitter that an earlier one destroyed reads as null.
        if (emitter) {
            emitter->Simulate(dt);
        }
    }
}

void SceneObject::ToggleAttackSphere(uint32_t key, bool enable)
{
    ToggleKey(m_disabledAttacks, key, enable);
}

void SceneObject::ToggleGetHitSphere(uint32_t key, bool enable)
{
    ToggleKey(m_disabledGetHits, key, enable);
}

void SceneObject::ReleaseModel()
{
    m_emitters = {};
    if (AnimationInst* animation = GetAnimInst()) {
        animation->Unlink();
    }
    m_modelInst.Clear();
}

// Turns `from` by `angle` radians towards `toward`, in the plane of the two, and keeps its w. The
// axis is at right angles to `from`, so the rotation formula needs no term along it. From (1, 0,
// 0) toward (0, 1, 0), a quarter turn gives (0, 1, 0). The angle is not limited, so the result may
// pass `toward`.
Vec4 AngleHelper(const Vec4& from, const Vec4& toward, float angle)
{
    const Vec4 axis = Normalize(Cross(from, toward));
    // Parallel or opposite vectors give no axis to turn about.
    if (axis == g_vecZero) {
        return from;
    }
    return WithW(from * std::cos(angle) + Cross(axis, from) * std::sin(angle), from.w);
}

}  // namespace qelScene
