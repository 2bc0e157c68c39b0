/*
 * Keeps a model's parts and tells its listeners when the render data change, so that they can
 * renew or destroy what they made of them. An owned model files itself when made and takes itself
 * out when destroyed.
 */
#include "world/models/Model.h"

#include "anim/Skeleton.h"
#include "collision/CollisionModel.h"
#include "render/model/RenderModel.h"
#include "world/models/ModelManager.h"

namespace qelScene {

Model::Model(const Symbol& name, ModelManager* owner) : m_name(name), m_hasOwner(owner != nullptr)
{
    if (owner) {
        owner->AddModel(*this);
    }
}

Model::~Model()
{
    // A model can outlive the manager, which does not own it.
    if (m_hasOwner && ModelManager::Exists()) {
        ModelManager::Get().RemoveModel(*this);
    }
}

void Model::SetName(const Symbol& name)
{
    // The owner removes a model by its current name, so a new name would leave the old entry
    // behind.
    if (!m_hasOwner) {
        m_name = name;
    }
}

void Model::SetCollisionModel(std::unique_ptr<CollisionModel> collisionModel)
{
    if (auto replaced = std::exchange(m_collisionModel, std::move(collisionModel))) {
        m_replacedCollisionModels.PushBack(std::move(replaced));
    }
}

bool Model::GetBounds(Vec4& centre, float& radius) const
{
    return GetRenderModel() && GetRenderModel()->GetBounds(centre, radius);
}

void Model::SetRenderModel(RenderData renderData)
{
    // The swap leaves the old render data in the parameter until the function returns, so they
    // still exist while the listeners let go of them.
    std::swap(m_renderData, renderData);
    ++m_renderDataVersion;
    for (ModelListener* listener : m_listeners) {
        listener->OnRenderModelChanged(*this);
    }
}

void Model::ReleaseRenderData()
{
    for (ModelListener* listener : m_listeners) {
        listener->OnModelReleased(*this);
    }
    ++m_renderDataVersion;
    m_renderData.renderModel.reset();
    m_renderData.textures = {};
}

void Model::AddListener(RefPtr<ModelListener> listener)
{
    m_listeners.RemoveIf([](const ModelListener* other) { return !other->IsNeeded(); });
    m_listeners.PushBack(std::move(listener));
}

}  // namespace qelScene
