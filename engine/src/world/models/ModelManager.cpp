/*
 * Turns cooked models into loaded ones and finds them by name. LoadModel returns a filed model
 * without reading the input, or else reads, builds and files a new one. The map holds plain
 * pointers, so a model lives only while someone keeps a reference to it.
 */
#include "world/models/ModelManager.h"

#include "anim/Skeleton.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/ResourceLookup.h"
#include "files/tuning/TuningData.h"
#include "world/models/CookedModel.h"

namespace qelScene {

ModelManager::ModelManager() : ResourceLoader(kTag)
{
    SetTuningReferenceLookup(TuningReference::Model, [](const String& name) -> RefPtr<RefCounted> {
        return Get().GetModel(Symbol(name));
    });
}

ModelManager::~ModelManager()
{
    // The lookup calls Get, which must not happen once the manager is gone.
    SetTuningReferenceLookup(TuningReference::Model, nullptr);
}

RefPtr<Model> ModelManager::CreateModel(std::unique_ptr<CookedModel> cooked, const Symbol& name,
                                        ModelManager* owner)
{
    RenderData renderData;
    // The render data are built first, because making the model files it with the owner, and a
    // damaged one must not be found there.
    if (cooked && cooked->renderData.HasBlock()) {
        renderData = cooked->renderData.Build();
        if (!renderData.renderModel) {
            return nullptr;
        }
    }
    auto model = MakeRef<Model>(AllocKind::Model, name, owner);
    if (cooked) {
        model->m_collisionModel = std::move(cooked->collisionModel);
        model->m_skeleton = Skeleton::Create(cooked->joints);
        model->m_renderData = std::move(renderData);
    }
    return model;
}

RefPtr<Model> ModelManager::LoadModel(ResourceInput& input, const Symbol& name)
{
    if (Model* filed = FindModel(name)) {
        return filed;
    }
    std::unique_ptr<CookedModel> cooked = ReadCookedModel(input);
    RefPtr<Model> model = cooked ? CreateModel(std::move(cooked), name, this) : nullptr;
    // A wrong magic word by itself gives only null, so the input is failed here.
    input.Require(model != nullptr);
    return model;
}

RefPtr<Model> ModelManager::GetModel(Symbol name)
{
    return GetResourceByName<Model>(*this, name);
}

}  // namespace qelScene
