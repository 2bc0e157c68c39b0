#pragma once

#include "core/containers/Map.h"
#include "core/object/Singleton.h"
#include "files/resource/ResourceLoader.h"
#include "world/models/Model.h"

namespace qelScene {

struct CookedModel;

/// Loads the resource type "model", and knows the loaded models by name without owning them. Made
/// after the stream manager; loading render data needs the render device and the pixmaps.
class ModelManager final : public ResourceLoader, public Singleton<ModelManager, AllocKind::Model> {
public:
    static constexpr ChunkTag kTag{"model"};

    /// Without a cooked model the model is empty. Null when its render data are damaged.
    static RefPtr<Model> CreateModel(std::unique_ptr<CookedModel> cooked, const Symbol& name,
                                     ModelManager* owner);

    RefPtr<Model> LoadModel(ResourceInput& input, const Symbol& name);
    Model* FindModel(const Symbol& name) const { return Lookup(m_models, name); }
    /// By a name or path as people write it; a miss is logged.
    RefPtr<Model> GetModel(Symbol name);

    RefPtr<RefCounted> Load(ResourceInput& input, const Symbol& name) override
    {
        return LoadModel(input, name);
    }
    Model* Find(const Symbol& name) override { return FindModel(name); }

    // Models enter and remove themselves.
    void AddModel(Model& model) { m_models[model.GetName()] = &model; }
    void RemoveModel(const Model& model) { m_models.erase(model.GetName()); }

private:
    friend Singleton;

    ModelManager();
    ~ModelManager() override;

    Map<Symbol, Model*> m_models;
};

}  // namespace qelScene
