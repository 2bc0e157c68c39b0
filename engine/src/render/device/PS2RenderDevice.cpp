/*
 * Puts the device's public calls on top of the parts that do the work: display, frame list, view,
 * lights, buckets and projections. A frame runs from BeginFrame to EndFrame, and holds scenes that
 * run from DrawScene to EndScene and do not nest. m_list is set while a frame is open and m_scene
 * while a scene is, and most calls test one of them and do nothing when it is missing. Draws are
 * gathered in the buckets during a scene, and reach the frame's chain when EndScene sorts and
 * emits them.
 */
#include "render/device/PS2RenderDevice.h"

#include "render/device/BucketEmitter.h"
#include "render/draw/Lines.h"
#include "render/draw/ModelSubmission.h"
#include "render/draw/Primitives.h"
#include "render/model/RenderBatch.h"
#include "render/screen/FullScreenPass.h"
#include "render/texture/ImageTexture.h"

namespace qelRender {

using namespace host;

namespace {

constexpr uint32_t kFrameGrabSize = 128;

// A next tag without data does nothing but lead on to the packet linked after it, so it can stand
// wherever a bucket needs a packet but has nothing to send.
Packet WriteEmptyPacket(FrameList& list)
{
    PacketWriter out(list.Reserve(1));
    out.Tag(DmaTag::Next(0));
    return out.GetStart();
}

}  // namespace

PS2RenderDevice& PS2RenderDevice::Create()
{
    assert(!Exists());
    if (!new (AllocKind::QelRender) PS2RenderDevice) {
        StopOutOfMemory();
    }
    return Get();
}

void PS2RenderDevice::Destroy()
{
    if (Exists()) {
        delete &Get();
    }
}

PS2RenderDevice::PS2RenderDevice()
    : m_defaultTexture(ImageTexture::CreateWhite()),
      m_backBuffer(kScreenTextureSize, kScreenTextureSize, gs::PixelFormat::Colour32,
                   kBackBufferBlock),
      m_frameGrab(kFrameGrabSize, kFrameGrabSize)
{
}

PS2RenderDevice::~PS2RenderDevice()
{
    // A pass that dies calls the device, which must still be whole then.
    m_releasedPasses.EndFrame();
}

// Frames and scenes.

void PS2RenderDevice::BeginFrame()
{
    assert(!m_list);
    m_list = &m_display.OpenList();
    m_lighting.BeginFrame();
}

bool PS2RenderDevice::EndFrame()
{
    assert(!m_scene);
    // m_list is cleared before the result is known, so the frame is closed either way. When Submit
    // fails, the release queues do not advance, and what they hold waits for a later frame that
    // succeeds.
    if (!m_display.Submit(*std::exchange(m_list, nullptr))) {
        return false;
    }
    m_releasedModels.EndFrame();
    m_releasedTextures.EndFrame();
    m_releasedPasses.EndFrame();
    return true;
}

RenderTarget* PS2RenderDevice::DrawScene(SceneParams& params)
{
    assert(m_list && !m_scene);
    // The order matters. ChooseTarget may set the size in params, which the view and the target
    // are given next, and the lights need the finished view to take the glow to clip space. The
    // scene is made last, from parts that are all ready.
    RenderTarget* target = ChooseTarget(params);
    m_view.Set(params, m_lighting.GetFog());
    m_target.Begin(*m_list, params, m_lighting.GetFogColour());
    m_view.Upload(*m_list);
    m_buckets.Open(WriteEmptyPacket(*m_list));
    m_lighting.BeginScene(*m_list, m_view);
    m_scene.emplace(*m_list, m_buckets, m_view, m_lighting, m_frameGrab);
    return target;
}

RenderTarget* PS2RenderDevice::ChooseTarget(SceneParams& params)
{
    // Without a target of its own, a scene covers the whole screen, and the size the caller asked
    // for is overwritten.
    if (!params.ownTarget) {
        params.width = kScreenWidth;
        params.height = kScreenHeight;
        m_target = {};
        return &m_backBuffer;
    }
    m_target = SceneTarget::Allocate(*m_list, params.width, params.height);
    auto* target =
        new (AllocKind::Texture) RenderTarget(params.width, params.height, m_target.frame.format,
                                              m_target.frame.page * gs::kBlocksPerPage);
    // The new target is queued for release at once, so the caller gets a pointer that it does not
    // own.
    QueueTextureRelease(target);
    return target;
}

void PS2RenderDevice::EndScene()
{
    if (!m_scene) {
        return;
    }
    // With the scene gone, further draws are ignored. Sort has to come before Emit, which takes
    // the buckets in the order they are left in.
    m_scene.reset();
    m_projection.End();
    m_buckets.Sort();
    BucketEmitter(*m_list, m_target, m_lighting.GetFogColour(), m_vramTop).Emit(m_buckets);
}

bool PS2RenderDevice::IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const
{
    return m_view.IsSphereOutside(matrix, centre, radius);
}

void PS2RenderDevice::SetClipRect(float x0, float x1, float y0, float y1)
{
    m_view.SetClipRect(x0, x1, y0, y1);
}

// Drawing.

void PS2RenderDevice::DrawTriangles(Texture* texture, const PrimitiveVertex* vertices, int count,
                                    MaterialFlags flags)
{
    if (m_scene && count > 0) {
        SubmitTriangles(*m_scene, Space::World, texture, vertices, count, flags);
    }
}

void PS2RenderDevice::DrawQuads(Texture* texture, const PrimitiveVertex* vertices, int count,
                                MaterialFlags flags)
{
    if (m_scene && count > 0) {
        SubmitQuads(*m_scene, Space::World, texture, vertices, count, flags);
    }
}

void PS2RenderDevice::DrawTriangles2D(Texture* texture, const Vertex2D* vertices, int count,
                                      MaterialFlags flags)
{
    if (m_scene && count > 0) {
        SubmitTriangles(*m_scene, Space::Screen, texture, vertices, count, flags);
    }
}

void PS2RenderDevice::DrawQuads2D(Texture* texture, const Vertex2D* vertices, int count,
                                  MaterialFlags flags)
{
    if (m_scene && count > 0) {
        SubmitQuads(*m_scene, Space::Screen, texture, vertices, count, flags);
    }
}

void PS2RenderDevice::DrawSprites(Texture* texture, const Sprite* sprites, int count,
                                  MaterialFlags flags)
{
    if (m_scene && count > 0) {
        // A span's size is unsigned, so the count must be known to be positive here; a negative
        // one would turn into a huge size.
        SubmitSprites(*m_scene, texture, std::span(sprites, count), flags);
    }
}

void PS2RenderDevice::DrawLines(const LineVertex* vertices, int count, MaterialFlags flags)
{
    if (m_scene && count > 0) {
        SubmitLines(*m_scene, Space::World, vertices, count, flags);
    }
}

void PS2RenderDevice::DrawLines2D(const LineVertex2D* vertices, int count, MaterialFlags flags)
{
    if (m_scene && count > 0) {
        SubmitLines(*m_scene, Space::Screen, vertices, count, flags);
    }
}

void PS2RenderDevice::DrawFullScreenQuad(MaterialFlags flags, float depth)
{
    if (!m_scene) {
        return;
    }
    // The flush makes VIF1 wait for VU1 and its drawing to finish, so that the quad cannot
    // overtake draws sent before it.
    DirectPacket out(*m_list, kFillSpriteSize, VifCode::Flush());
    WriteFillSprite(out, packed::Rgba(0, 0, 0, 0));
    // The quad writes zeros to colour and alpha, except where the flags mask one of them. It
    // passes everywhere and leaves the depth buffer as it was.
    const RenderState key{.test = TestMode::None,
                          .noColourWrite = bool(flags & Material::kNoColourWrite),
                          .noAlphaWrite = bool(flags & Material::kNoAlphaWrite),
                          .noDepthWrite = true};
    m_buckets.AddSortedDraw(out.Close(), nullptr, key, depth);
}

void PS2RenderDevice::GrabFrameTo(const GrabPacketBuilder& builder, uint32_t pages, float depth)
{
    // Having no scene and running out of memory both end in a null target, and the grab is then
    // skipped.
    if (auto* target = m_scene ? new (AllocKind::Texture) GrabTarget(pages, builder) : nullptr) {
        // The draw itself is empty: it serves to bring the target to its sorted place at this
        // depth. The reference is released only after the bucket has been given the target.
        m_buckets.AddTargetDraw(WriteEmptyPacket(*m_list), *target, {}, depth);
        target->Release();
    }
}

int PS2RenderDevice::DrawBatchEntries(std::span<const RenderBatchEntry> entries, int32_t stamp)
{
    int drawnCount = 0;
    for (const auto& [object, matrix, lastStamp] : entries) {
        // Entries that share a stamp are drawn once per pass: if the first sets it to 7, a second
        // one is skipped while the pass is 7. The stamp is set only after a successful submit, so
        // an object that was turned down can be tried again through another entry.
        if (m_scene && object && *lastStamp != stamp &&
            SubmitObject(*m_scene, *object, {matrix, 1}, Culling::ClipRect)) {
            *lastStamp = stamp;
            ++drawnCount;
        }
    }
    return drawnCount;
}

// Lights.

void PS2RenderDevice::SetAmbientLight(float red, float green, float blue)
{
    m_lighting.SetAmbient(red, green, blue);
}

void PS2RenderDevice::SetDirectionalLight(int index, const DirectionalLight* light)
{
    m_lighting.SetDirectional(index, light);
}

void PS2RenderDevice::SetGlobalLightModulation(float red, float green, float blue, float alpha)
{
    m_lighting.SetModulation(red, green, blue, alpha);
}

void PS2RenderDevice::SetGlowLight(const Vec4* position, float red, float green, float blue,
                                   float radius)
{
    m_lighting.SetGlow(position, {red, green, blue}, radius);
    // SetGlow has dropped the old block, so without a new one the rest of the scene would have no
    // glow. Outside a scene, BeginScene writes it.
    if (m_scene) {
        m_lighting.WriteGlowBlock(*m_list, m_view);
    }
}

void PS2RenderDevice::SetSHLighting(std::span<const Vec4, kSHCoefficientCount> coefficients)
{
    // The block lies in the frame list, so a call outside a frame has no effect. BeginFrame
    // forgets it, so the coefficients must be given again in each frame that uses them.
    if (m_list) {
        m_lighting.WriteSHBlock(*m_list, coefficients);
    }
}

void PS2RenderDevice::SetVu1Constant(int index, const Vec4& vector)
{
    m_lighting.SetConstant(index, vector);
}

// Projections.

void PS2RenderDevice::DrawShadow(const ShadowParams& shadow)
{
    if (m_scene) {
        m_projection.BeginShadow(*m_scene, shadow);
    }
}

void PS2RenderDevice::DrawProjectedTexture(const TextureProjection& projection)
{
    if (m_scene) {
        Texture& texture = projection.texture ? *projection.texture : *m_defaultTexture;
        m_projection.BeginTexture(*m_scene, texture, projection.volume);
    }
}

bool PS2RenderDevice::IsSphereOutsideShadow(const Mat44& matrix, const Vec4& centre,
                                            float radius) const
{
    return m_projection.IsSphereOutside(matrix, centre, radius);
}

bool PS2RenderDevice::IsBoxOutsideShadow(const Mat44& matrix, const Vec4& min,
                                         const Vec4& max) const
{
    return m_projection.IsBoxOutside(matrix, min, max);
}

// Resources.

void* PS2RenderDevice::Alloc(uint32_t size, uint32_t alignment, AllocKind kind)
{
    return RenderAllocAligned(size, alignment, kind);
}

Texture* PS2RenderDevice::CreateTexture(void* imageBlock)
{
    // The texture takes the block over from here, so the caller must not free it.
    return ImageTexture::Create(RenderBlock<ImageBlock>(static_cast<ImageBlock*>(imageBlock)));
}

RenderModel* PS2RenderDevice::CreateRenderModel(std::span<std::byte> data,
                                                std::span<Texture* const> textures,
                                                const RenderModel* shareFrom)
{
    return RenderModel::Create(data, textures, shareFrom);
}

RenderObject* PS2RenderDevice::CreateRenderObject(const RenderModel* model)
{
    return RenderObject::Create(model);
}

RenderBatch* PS2RenderDevice::CreateRenderBatch()
{
    return new (AllocKind::QelRender) RenderBatch;
}

FullScreenPass* PS2RenderDevice::CreateFullScreenPass(FullScreenCallback callback, void* context)
{
    return new (AllocKind::QelRender) FullScreenPass(callback, context);
}

// The display.

void PS2RenderDevice::SetScreenAlpha(float alpha)
{
    // Only alpha is replaced, while SetScreenTint replaces only the colour, so the two can be
    // called in either order without undoing each other.
    ColourLevels tint = m_display.GetTint();
    tint.alpha = ToColourLevels(1, 1, 1, alpha).alpha;
    m_display.SetTint(tint);
}

void PS2RenderDevice::SetScreenTint(float red, float green, float blue)
{
    ColourLevels tint = ToColourLevels(red, green, blue, 1);
    tint.alpha = m_display.GetTint().alpha;
    m_display.SetTint(tint);
}

uint32_t* PS2RenderDevice::CaptureFrameBuffer(int& width, int& height)
{
    constexpr uint32_t kPixelCount = kScreenWidth * kScreenHeight;
    constexpr uint32_t kOpaque = 0xff00'0000;

    width = kScreenWidth;
    height = kScreenHeight;
    auto block = RenderAllocArray<uint32_t>(kPixelCount, alignof(Qword), AllocKind::QelRender);
    // When there is no memory the result is null, although width and height are already set.
    // Otherwise the block passes to the caller, who has to free it.
    if (block) {
        const std::span pixels(block.get(), kPixelCount);
        m_display.ReadBackBuffer(pixels);
        for (uint32_t& pixel : pixels) {
            const auto colour = std::bit_cast<ColourLevels>(pixel);
            // Reorders the channels to put red above green above blue, and replaces the stored
            // alpha: red 0x12, green 0x34 and blue 0x56 give 0xff123456.
            pixel = kOpaque | colour.red << 16 | colour.green << 8 | colour.blue;
        }
    }
    return block.release();
}

}  // namespace qelRender
