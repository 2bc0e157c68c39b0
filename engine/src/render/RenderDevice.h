#pragma once

#include "core/memory/Allocator.h"
#include "render/RenderTypes.h"

#include <cstddef>
#include <span>

namespace qelRender {

class FullScreenPass;
class RenderBatch;
class RenderModel;
class RenderTarget;
struct GrabPacketBuilder;

/// Answers a full-screen pass's question `code` for the effect `context`.
using FullScreenCallback = int32_t (*)(int32_t code, void* context);

/// The one object through which everything draws; `PS2RenderDevice::Create` makes it.
///
/// A frame is `BeginFrame`, one or more scenes and `EndFrame`; a scene is `DrawScene`, draw calls
/// and `EndScene`. Nothing is drawn when it is submitted: a scene is sorted when it ends, and a
/// frame is drawn from the vertical blank after its end. Draw calls outside a scene do nothing.
class RenderDevice {
public:
    static RenderDevice& Get() { return *s_instance; }
    static bool Exists() { return s_instance != nullptr; }

    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;
    virtual ~RenderDevice() { s_instance = nullptr; }

    // Frames and scenes.

    /// Whether `BeginFrame` would return without waiting for the display.
    virtual bool CanBeginFrame() const = 0;
    virtual void BeginFrame() = 0;
    /// False when the frame held too much and was dropped.
    virtual bool EndFrame() = 0;
    /// Opens a scene and returns its target, which lasts until the end of the frame. Without a
    /// target of its own, the size in `params` is set to the screen's.
    virtual RenderTarget* DrawScene(SceneParams& params) = 0;
    virtual void EndScene() = 0;
    virtual bool IsInScene() const = 0;

    // The current scene's view.

    /// x and y from 0 to 1 across the screen, y downwards; z from 1 at the near plane to 0.
    virtual Vec4 ProjectPoint(const Vec4& point) const = 0;
    /// Tests against the clip rectangle's frustum; false in an orthographic scene.
    virtual bool IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const = 0;
    /// Narrows culling, though not drawing, to these fractions of the viewport. y runs downwards.
    virtual void SetClipRect(float x0, float x1, float y0, float y1) = 0;
    /// The next scene draws as seen from `camera`; its view queries still follow its own camera.
    virtual void SetViewOverride(const Mat44& camera) = 0;
    virtual const Vec4& GetCameraPosition() const = 0;
    virtual const Mat44& GetProjectionMatrix() const = 0;
    virtual const Mat44& GetWorldToViewMatrix() const = 0;

    // Immediate primitives. Counts are of primitives, and a texture may be null.

    virtual void DrawTriangles(Texture* texture, const PrimitiveVertex* vertices, int count,
                               MaterialFlags flags) = 0;
    /// A quad's corners go round its edge.
    virtual void DrawQuads(Texture* texture, const PrimitiveVertex* vertices, int count,
                           MaterialFlags flags) = 0;
    virtual void DrawTriangles2D(Texture* texture, const Vertex2D* vertices, int count,
                                 MaterialFlags flags) = 0;
    virtual void DrawQuads2D(Texture* texture, const Vertex2D* vertices, int count,
                             MaterialFlags flags) = 0;
    virtual void DrawSprites(Texture* texture, const Sprite* sprites, int count,
                             MaterialFlags flags) = 0;
    /// Two vertices to a line.
    virtual void DrawLines(const LineVertex* vertices, int count, MaterialFlags flags) = 0;
    virtual void DrawLines2D(const LineVertex2D* vertices, int count, MaterialFlags flags) = 0;
    /// Fills the target with transparent black at `depth` in the order of the sorted draws. Of the
    /// flags, `kNoColourWrite` and `kNoAlphaWrite` count.
    virtual void DrawFullScreenQuad(MaterialFlags flags, float depth) = 0;
    /// Runs the builder's packet at `depth` in that order, with `pages` of GS memory to fill.
    virtual void GrabFrameTo(const GrabPacketBuilder& builder, uint32_t pages, float depth) = 0;
    /// Draws the entries that touch the clip rectangle and do not carry `stamp` yet, and stamps
    /// them. Returns their number.
    virtual int DrawBatchEntries(std::span<const RenderBatchEntry> entries, int32_t stamp) = 0;

    // Lights and fog. They last until they are set again, and apply to what is drawn next.

    virtual void SetAmbientLight(float red, float green, float blue) = 0;
    /// A null light switches that one off.
    virtual void SetDirectionalLight(int index, const DirectionalLight* light) = 0;
    /// Scales the colours of all render objects.
    virtual void SetGlobalLightModulation(float red, float green, float blue, float alpha) = 0;
    /// A null position switches the glow off.
    virtual void SetGlowLight(const Vec4* position, float red = 0, float green = 0, float blue = 0,
                              float radius = 0) = 0;
    /// Lights the objects that are SH lit, until the end of the frame.
    virtual void SetSHLighting(std::span<const Vec4, kSHCoefficientCount> coefficients) = 0;
    /// Sets a bend vector. Scenes that open from now on use it.
    virtual void SetVu1Constant(int index, const Vec4& vector) = 0;
    /// Takes effect with the next scene.
    virtual void SetFog(const FogParams& fog) = 0;

    // Projections: set one up, draw its receivers (`RenderObject::DrawShadowReceiver`), end it.

    virtual void DrawShadow(const ShadowParams& shadow) = 0;
    /// Ends what `DrawShadow` began.
    virtual void ReleaseShadowTarget() = 0;
    virtual void DrawProjectedTexture(const TextureProjection& projection) = 0;
    /// Ends what `DrawProjectedTexture` began.
    virtual void ClearShadowTarget() = 0;
    virtual bool IsSphereOutsideShadow(const Mat44& matrix, const Vec4& centre,
                                       float radius) const = 0;
    virtual bool IsBoxOutsideShadow(const Mat44& matrix, const Vec4& min,
                                    const Vec4& max) const = 0;

    // Resources. Each is given back through its own `Release` or `Destroy`.

    /// Render memory; null when there is none left.
    virtual void* Alloc(uint32_t size, uint32_t alignment, AllocKind kind) = 0;
    virtual void Free(void* block) = 0;
    /// Takes over a sound image block in render memory.
    virtual Texture* CreateTexture(void* imageBlock) = 0;
    /// Takes over `data`, a 16-byte aligned block of render memory, even when it fails: damaged
    /// data are logged, freed, and give null. Missing and null textures become the default texture.
    /// The textures and `shareFrom` must not be released before the model.
    virtual RenderModel* CreateRenderModel(std::span<std::byte> data,
                                           std::span<Texture* const> textures,
                                           const RenderModel* shareFrom = nullptr) = 0;
    /// The model must not be released before the object.
    virtual RenderObject* CreateRenderObject(const RenderModel* model) = 0;
    virtual RenderBatch* CreateRenderBatch() = 0;
    virtual FullScreenPass* CreateFullScreenPass(FullScreenCallback callback, void* context) = 0;
    /// Null from a device that does not show the debug geometry of cells.
    virtual RenderObject* CreateDebugModel(std::span<const std::byte> data) = 0;

    // The display.

    /// Below 1, each picture is blended over the one before.
    virtual void SetScreenAlpha(float alpha) = 0;
    virtual void SetScreenTint(float red, float green, float blue) = 0;
    /// The back buffer as 0xFFRRGGBB words from the top left, in a block for the caller to `Free`.
    virtual uint32_t* CaptureFrameBuffer(int& width, int& height) = 0;

protected:
    RenderDevice() { s_instance = this; }

private:
    static inline RenderDevice* s_instance = nullptr;
};

}  // namespace qelRender
