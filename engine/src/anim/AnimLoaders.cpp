#include "anim/AnimLoaders.h"

#include "anim/AnimManager.h"
#include "anim/graph/AnimationDef.h"
#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"

namespace qelAnim {
namespace {

enum ReelChunkVersion : uint32_t {
    // These three only name a reel that is loaded already.
    kReference = 1,
    kReference1 = 0x10001,
    kReference2 = 0x20001,
    kNamedInChunk = 3,
    kNamedByResource = 4,
};

}  // namespace

RefPtr<RefCounted> AnimReelLoader::Load(ResourceInput& input, const Symbol& name)
{
    // A tag or a chunk version that is not known is told at the header that holds it.
    input.Align(ChunkHeader::kAlignment);
    const uint32_t headerAt = input.GetPosition();
    const ChunkScope chunk(input);
    if (!chunk.Is(GetTag())) {
        // Told, though nothing else is: a reel that is left out must not go unheard.
        input.ReportDamage("a chunk that is not a reel's, which is left out", headerAt);
        return nullptr;
    }
    if (input.HasFailed()) {
        return nullptr;
    }
    switch (const auto version = static_cast<uint32_t>(chunk.GetVersion())) {
    case kNamedByResource:
        return LoadReel(input, name, AnimReelResource::kVersionInStream);
    case kNamedInChunk: {
        const Symbol ownName = input.ReadSymbol();
        return LoadReel(input, ownName, input.ReadU16());
    }
    case kReference:
    case kReference1:
    case kReference2: {
        const uint32_t nameAt = input.GetPosition();
        if (RefPtr<AnimReel> known = m_manager.FindAnimReel(input.ReadSymbol())) {
            return known;
        }
        input.ReportDamage("a reference to a reel that is not loaded, which is left out", nameAt);
        return nullptr;
    }
    default:
        LogPrintf("Error: Unsupported AnimReelResource Version %u\n", version);
        input.ReportDamage("a reel chunk of a version that is not known, which is left out",
                           headerAt);
        return nullptr;
    }
}

RefPtr<AnimReel> AnimReelLoader::LoadReel(ResourceInput& input, const Symbol& name, int dataVersion)
{
    if (RefPtr<AnimReel> known = m_manager.FindAnimReel(name)) {
        return known;
    }
    const RefPtr<AnimReelResource> resource = AnimReelResource::Read(input, dataVersion);
    return resource ? MakeRef<AnimReel>(AllocKind::AnimReel, *resource, name, &m_manager) : nullptr;
}

RefPtr<RefCounted> AnimationLoader::Load(ResourceInput& input, const Symbol& name)
{
    if (AnimationDef* known = m_manager.FindAnimation(name)) {
        return known;
    }
    const RefPtr<AnimationDef> definition = AnimationDef::Load(input);
    // A damaged copy enters no name, which would keep every later, sound copy of it from loading.
    if (definition) {
        m_manager.AddAnimation(*definition, name);
    }
    return definition;
}

}  // namespace qelAnim
