#pragma once

#include "render/device/DrawBuckets.h"
#include "render/device/SceneTarget.h"
#include "render/device/TextureRing.h"

namespace qelRender {

/// Links a scene's buckets into the frame list, each behind the register writes and the uploads of
/// textures and microprograms that it needs. It lives for one `EndScene`.
class BucketEmitter {
public:
    BucketEmitter(FrameList& list, const SceneTarget& target, host::gs::FogColour fogColour,
                  uint32_t vramTop);

    /// The buckets must have been sorted.
    void Emit(const DrawBuckets& buckets);

private:
    /// What a bucket does about its texture.
    struct Binding {
        const Texture* texture = nullptr;  ///< Null to go on with the one that is bound.
        bool startsBatch = false;
    };

    void EmitStateReset();
    void EmitList(std::span<DrawBucket* const> list);
    void EmitBucket(const DrawBucket& bucket, uint32_t index, Binding binding);
    void EmitEndMarker();

    Binding Bind(Texture& texture, float depth);
    void WriteChangedState(host::PacketWriter& out, RenderState key) const;

    FrameList& m_list;
    const SceneTarget& m_target;
    host::gs::FogColour m_fogColour;
    TextureRing m_ring;
    RenderState m_state;
};

}  // namespace qelRender
