#pragma once

#include "core/containers/Map.h"
#include "files/resource/ResourceLoader.h"
#include "world/models/Model.h"

namespace qelScene {

struct CookedModel;

/// Loads the resource type "model", and knows the loaded models by name without owning them.
class ModelManager final : public ResourceLoader {
public:
    static constexpr ChunkTag kTag{"model"};

    /// Needs the stream manager; loading render data needs the render device and the pixmaps.
    static void Create();
    static void Destroy();
    static bool Exists() { return s_instance != nullptr; }
    static ModelManager& Get()
    {
        assert(s_instance);
        return *s_instance;
    }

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
    ModelManager();
    ~ModelManager() override;

    static inline ModelManager* s_instance = nullptr;

    Map<Symbol, Model*> m_models;
};

}  // namespace qelScene
