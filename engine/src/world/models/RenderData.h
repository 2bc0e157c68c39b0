#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"
#include "render/RenderMemory.h"

#include <memory>

namespace qelRender {
class Pixmap;
class RenderModel;
}  // namespace qelRender

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

struct RenderModelReleaser {
    void operator()(RenderModel* model) const;
};

/// What it takes to draw a model.
struct RenderData {
    /// By texture slot; null for a slot without a name.
    Array<RefPtr<Pixmap>> textures{AllocKind::Model};
    std::unique_ptr<RenderModel, RenderModelReleaser> renderModel;
};

/// Render data as streams carry them: a size, a block, and the names of its textures.
class CookedRenderData {
public:
    /// Reads the size, and makes room for the block.
    void ReadSize(ResourceInput& input);
    /// Reads up to `limit` more bytes of the block.
    void ReadBlock(ResourceInput& input, uint32_t limit = UINT32_MAX);
    void ReadTextureNames(ResourceInput& input, uint32_t maxCount);

    bool HasBlock() const { return m_block != nullptr; }
    uint32_t GetBytesLeft() const { return m_size - m_bytesRead; }

    /// Looks the textures up and gives the block away. A damaged block makes no render model.
    RenderData Build();

private:
    RenderBlock<std::byte> m_block;
    uint32_t m_size = 0;
    uint32_t m_bytesRead = 0;
    Array<Symbol> m_textureNames{AllocKind::Model};
};

}  // namespace qelScene
