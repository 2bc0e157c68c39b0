/*
 * Gives a piece of scenery its collision for life, and a render object only while it is active.
 * The collision owner is made along with the instance and takes its model and matrix from it.
 * Activate makes the render object and Deactivate drops it, each in step with the model's
 * bookkeeping in Placement. The texture setters pass their values on to the render object, and do
 * nothing without one.
 */
#include "world/cells/TerrainInstance.h"

#include "collision/CollisionSystem.h"
#include "render/RenderDevice.h"
#include "render/textureanim/TrackFrames.h"
#include "world/cells/CellGroup.h"
#include "world/cells/CellKeywords.h"
#include "world/models/VMOManager.h"

namespace qelScene {

TerrainCollisionOwner::TerrainCollisionOwner(TerrainInstance& instance) : m_instance(instance)
{
    // There must be a model, and the group loader makes no instance without one.
    const Model& model = *instance.GetModel();
    if (model.GetCollisionModel() && !IsSignalVolume(model)) {
        CreateCollideables(this, model.GetCollisionModel(), CollideableMode::Static,
                           model.GetName());
    }
}

Mat44 TerrainCollisionOwner::GetPartMatrix(int16_t) const
{
    return m_instance.GetMatrix();
}

// A named model goes in with its activate mark false, so HasStreamedModel is false and Activate
// never makes a render object for it.
TerrainInstance::TerrainInstance(const Symbol& name, const Mat44& matrix, const CellGroup& group,
                                 int32_t modelIndex, Model* namedModel)
    : Placement(matrix, group.GetName(), namedModel ? kNoModelIndex : modelIndex,
                namedModel ? GroupModel{namedModel} : group.GetModel(modelIndex)),
      m_name(name),
      m_collisionOwner(*this)
{
}

TerrainInstance::~TerrainInstance()
{
    DestroyRenderObject();
}

void TerrainInstance::Activate()
{
    // The base comes first, as it may fetch the render data. If there is no render model yet, a
    // later call can still make the object.
    Placement::Activate();
    if (HasStreamedModel() && GetModel()->GetRenderModel() && !m_renderObject) {
        m_renderObject.reset(RenderDevice::Get().CreateRenderObject(GetModel()->GetRenderModel()));
    }
}

void TerrainInstance::Deactivate()
{
    // The render object goes first, because the base may release the render data it was made from.
    DestroyRenderObject();
    Placement::Deactivate();
}

int32_t TerrainInstance::GetTextureTrackCount() const
{
    return m_renderObject ? m_renderObject->GetTextureTrackCount() : 0;
}

int32_t TerrainInstance::GetTrackFrameCount(int32_t track) const
{
    return CountTrackFrames(m_renderObject.get(), track);
}

void TerrainInstance::SetTextureFrame(int32_t track, int32_t frame)
{
    if (m_renderObject) {
        m_renderObject->SetTextureFrame(track, frame, 0);
    }
}

void TerrainInstance::SetTextureScroll(int32_t track, float u, float v)
{
    if (m_renderObject) {
        m_renderObject->SetTextureScroll(track, 0, u, v);
    }
}

void TerrainInstance::DestroyRenderObject()
{
    // Whatever the mark says: a script that stops an animation clears it, and leaves the channels.
    VMOManager::Instance().Remove(m_renderObject.get(), VMOManager::kAllChannels);
    m_registeredWithAnimator = false;
    m_renderObject.reset();
}

TerrainInstance* CollideableToTerrain(const CollisionOwner* owner)
{
    // The kind vouches for the cast, so no other class of owner may answer Terrain.
    return owner && owner->GetKind() == CollisionOwnerKind::Terrain
               ? &static_cast<const TerrainCollisionOwner*>(owner)->GetInstance()
               : nullptr;
}

bool IsSignalVolume(const Model& model)
{
    const CollisionModel* collision = model.GetCollisionModel();
    return collision && collision->GetProperties() &&
           collision->GetProperties()->Get().Find(CellKeyword::kSignalVolume);
}

}  // namespace qelScene
