#pragma once

#include "anim/CookedJoint.h"
#include "collision/CollisionModel.h"
#include "world/models/RenderData.h"

namespace qelScene {

/// A model as a stream gives it, kept only until a `Model` is built. Each part may be missing.
struct CookedModel {
    static constexpr uint32_t kMagic = 105;
    static constexpr uint32_t kMaxTextures = 1024;

    Array<CookedJoint> joints{AllocKind::Model};
    std::unique_ptr<CollisionModel> collisionModel;
    CookedRenderData renderData;
};

/// Null after a wrong magic word, and for damaged data, which fail the input.
std::unique_ptr<CookedModel> ReadCookedModel(ResourceInput& input);

}  // namespace qelScene
