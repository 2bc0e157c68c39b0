/*
 * Reads a model from a stream of tagged chunks: a magic word, then one outer chunk whose inner
 * chunks each fill one part of the cooked model. The tag picks the part, and chunks with other
 * tags change nothing. Parts may come in any order or not at all.
 */
#include "world/models/CookedModel.h"

#include "core/config/KeywordTable.h"
#include "files/resource/ChunkSequence.h"

namespace qelScene {
namespace {

std::unique_ptr<CollisionModel> ReadCollision(ResourceInput& input)
{
    KeywordTable attributes = KeywordTable::Create();
    attributes.LoadBinary(input);
    Array<KeywordTable> surfaces(AllocKind::CModelAttr);
    surfaces.Resize(input.ReadCount(ChunkHeader::kSize));
    for (KeywordTable& surface : surfaces) {
        surface.LoadBinary(input);
    }
    return ReadCollisionModels(input, {&attributes, surfaces});
}

void ReadPart(CookedModel& model, ResourceInput& input)
{
    const ChunkScope chunk(input);
    if (!input.HasMore()) {
        return;
    }
    if (chunk.Is("modlskel")) {
        ReadCookedJoints(model.joints, input);
    } else if (chunk.Is("collmodc")) {
        model.collisionModel = ReadCollision(input);
    } else if (chunk.Is("rendmesh")) {
        // The size comes first, as it clears the render data and makes room for the block.
        model.renderData.ReadSize(input);
        model.renderData.ReadBlock(input);
        model.renderData.ReadTextureNames(input, CookedModel::kMaxTextures);
    }
}

}  // namespace

std::unique_ptr<CookedModel> ReadCookedModel(ResourceInput& input)
{
    if (input.ReadU32() != CookedModel::kMagic) {
        return nullptr;
    }
    std::unique_ptr<CookedModel> model(new (AllocKind::Model) CookedModel);
    {
        const ChunkScope chunk(input);
        while (HasAnotherChunk(input)) {
            ReadPart(*model, input);
        }
    }
    // Asked only after the scope above has ended, so a failure in any part discards the half-read
    // model.
    return input.HasFailed() ? nullptr : std::move(model);
}

}  // namespace qelScene
