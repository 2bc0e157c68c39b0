/*
 * Reads a block of render data in one or more steps, then builds a render model from it. ReadSize
 * must come first, since it resets everything and allocates the block. Build comes last and gives
 * the block away, so it serves only once.
 */
#include "world/models/RenderData.h"

#include "files/resource/ResourceInput.h"
#include "render/RenderDevice.h"
#include "render/model/RenderModel.h"
#include "render/pixmap/Pixmap.h"

namespace qelScene {
namespace {

constexpr uint32_t kBlockAlignment = 16;

}  // namespace

void RenderModelReleaser::operator()(RenderModel* model) const
{
    model->Release();
}

void CookedRenderData::ReadSize(ResourceInput& input)
{
    *this = {};
    if (const uint32_t size = input.ReadCount(1)) {
        m_block.reset(static_cast<std::byte*>(
            RenderDevice::Get().Alloc(size, kBlockAlignment, AllocKind::RModel)));
        // Without memory the size becomes 0, so ReadBlock finds no bytes left and does not write
        // through null.
        m_size = input.Require(HasBlock()) ? size : 0;
    }
}

void CookedRenderData::ReadBlock(ResourceInput& input, uint32_t limit)
{
    // Each call goes on where the last one ended: 100 bytes with a limit of 40 are read as 40, 40
    // and 20.
    if (const uint32_t size = std::min(limit, GetBytesLeft())) {
        m_bytesRead += input.Read(m_block.get() + m_bytesRead, size);
    }
}

void CookedRenderData::ReadTextureNames(ResourceInput& input, uint32_t maxCount)
{
    const uint32_t count = input.ReadCount(sizeof(uint16_t));
    m_textureNames.Resize(input.Require(count <= maxCount) ? count : 0);
    for (Symbol& name : m_textureNames) {
        input.ReadSymbolInto(name);
    }
}

RenderData CookedRenderData::Build()
{
    RenderData data;
    Array<Texture*> textures(AllocKind::Model);
    data.textures.Reserve(m_textureNames.GetCount());
    textures.Reserve(m_textureNames.GetCount());
    for (Symbol& name : m_textureNames) {
        const RefPtr<Pixmap> pixmap = name ? PixmapManager::Get().GetPixmap(name) : nullptr;
        // A null is pushed too, so that the index stays the texture slot. These references keep
        // the pixmaps alive behind the plain texture pointers.
        data.textures.PushBack(pixmap);
        textures.PushBack(pixmap ? pixmap->GetTexture() : nullptr);
    }
    data.renderModel.reset(
        RenderDevice::Get().CreateRenderModel({m_block.release(), m_size}, textures));
    return data;
}

}  // namespace qelScene
