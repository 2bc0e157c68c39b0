/*
 * Ties the display, the open scene, its view, lights, shadow projection and sort buckets together
 * behind the `RenderDevice` interface. A frame is open while `m_list` is set, and a scene while
 * `m_scene` holds a value; both are the state itself, with no flag beside them. Simple queries go
 * straight to the member that holds the answer, so matrices and positions come from `m_view` as
 * its last `Set` left them. Objects handed over for release wait in queues that count ended
 * frames, because a list still in flight may refer to them.
 */
#pragma once

#include "render/RenderDevice.h"
#include "render/device/Display.h"
#include "render/device/ReleaseQueue.h"
#include "render/device/SceneTarget.h"
#include "render/draw/Projection.h"
#include "render/texture/RenderTarget.h"

namespace qelRender {

/// The render device for the Graphics Synthesizer and VU1.
class PS2RenderDevice final : public RenderDevice {
public:
    static PS2RenderDevice& Create();
    /// Deletes what still waits to be released, too. Does nothing when there is no device.
    static void Destroy();
    // The cast is unchecked, so the device behind `RenderDevice::Get` has to be of this class.
    static PS2RenderDevice& Get() { return static_cast<PS2RenderDevice&>(RenderDevice::Get()); }

    /// Hands the hardware to the movie player, and takes it back.
    void Suspend() { m_display.Suspend(); }
    void Resume() { m_display.Resume(); }

    // For the other classes of this folder.

    /// Null between scenes.
    Scene* GetScene() { return m_scene ? &*m_scene : nullptr; }
    /// While a frame is open.
    FrameList& GetFrameList() { return *m_list; }
    DrawBuckets& GetBuckets() { return m_buckets; }
    const Projection& GetProjection() const { return m_projection; }
    Texture* GetDefaultTexture() const { return m_defaultTexture.get(); }

    /// Keeps textures out of GS memory from this block up.
    void SetVramTop(uint32_t block) { m_vramTop = block; }

    /// These take the object over. A pass is deleted when this frame ends, the others two later.
    void QueueModelRelease(RenderModel* model) { m_releasedModels.Add(model); }
    // For textures and models alike, three lists take turns. A texture added in frame 7 is passed
    // over when frames 7 and 8 end, and deleted when frame 9 ends. Adding the same object twice
    // would delete it twice.
    void QueueTextureRelease(Texture* texture) { m_releasedTextures.Add(texture); }
    // A delay of 0 leaves one list, which the next `EndFrame` of the queue empties. The pass must
    // therefore not be needed once the frame's list is finished.
    void QueuePassRelease(FullScreenPass* pass) { m_releasedPasses.Add(pass); }

    // RenderDevice.

    bool CanBeginFrame() const override { return m_display.HasFreeList(); }
    // `GetFrameList` dereferences `m_list`, so nothing may ask for the list before a frame is
    // open.
    void BeginFrame() override;
    bool EndFrame() override;
    RenderTarget* DrawScene(SceneParams& params) override;
    void EndScene() override;
    bool IsInScene() const override { return m_scene.has_value(); }

    // Goes by the scene's own camera even when an override moves what is drawn, as do the camera
    // position and world-to-view matrix below.
    Vec4 ProjectPoint(const Vec4& point) const override { return m_view.ProjectPoint(point); }
    bool IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const override;
    void SetClipRect(float x0, float x1, float y0, float y1) override;
    // The next `SceneView::Set` uses the override up, so it has to be given again for each scene
    // that needs it.
    void SetViewOverride(const Mat44& camera) override { m_view.SetOverride(camera); }
    const Vec4& GetCameraPosition() const override { return m_view.GetCamera().GetTranslation(); }
    // This is the plain projection, not the view-to-clip matrix that drawing uses, which also
    // squeezes the viewport into the GS's drawing space.
    const Mat44& GetProjectionMatrix() const override { return m_view.GetProjection(); }
    const Mat44& GetWorldToViewMatrix() const override { return m_view.GetWorldToView(); }

    void DrawTriangles(Texture* texture, const PrimitiveVertex* vertices, int count,
                       MaterialFlags flags) override;
    void DrawQuads(Texture* texture, const PrimitiveVertex* vertices, int count,
                   MaterialFlags flags) override;
    void DrawTriangles2D(Texture* texture, const Vertex2D* vertices, int count,
                         MaterialFlags flags) override;
    void DrawQuads2D(Texture* texture, const Vertex2D* vertices, int count,
                     MaterialFlags flags) override;
    void DrawSprites(Texture* texture, const Sprite* sprites, int count,
                     MaterialFlags flags) override;
    void DrawLines(const LineVertex* vertices, int count, MaterialFlags flags) override;
    void DrawLines2D(const LineVertex2D* vertices, int count, MaterialFlags flags) override;
    void DrawFullScreenQuad(MaterialFlags flags, float depth) override;
    void GrabFrameTo(const GrabPacketBuilder& builder, uint32_t pages, float depth) override;
    int DrawBatchEntries(std::span<const RenderBatchEntry> entries, int32_t stamp) override;

    void SetAmbientLight(float red, float green, float blue) override;
    void SetDirectionalLight(int index, const DirectionalLight* light) override;
    void SetGlobalLightModulation(float red, float green, float blue, float alpha) override;
    void SetGlowLight(const Vec4* position, float red = 0, float green = 0, float blue = 0,
                      float radius = 0) override;
    void SetSHLighting(std::span<const Vec4, kSHCoefficientCount> coefficients) override;
    void SetVu1Constant(int index, const Vec4& vector) override;
    // `SceneView::Set` bakes the fog it is given into the screen constants, so a later change does
    // not reach those of a view already set.
    void SetFog(const FogParams& fog) override { m_lighting.SetFog(fog); }

    void DrawShadow(const ShadowParams& shadow) override;
    void ReleaseShadowTarget() override { m_projection.End(); }
    void DrawProjectedTexture(const TextureProjection& projection) override;
    // Ends the same projection as `ReleaseShadowTarget`.
    void ClearShadowTarget() override { m_projection.End(); }
    bool IsSphereOutsideShadow(const Mat44& matrix, const Vec4& centre,
                               float radius) const override;
    bool IsBoxOutsideShadow(const Mat44& matrix, const Vec4& min, const Vec4& max) const override;

    void* Alloc(uint32_t size, uint32_t alignment, AllocKind kind) override;
    void Free(void* block) override { RenderFree(block); }
    Texture* CreateTexture(void* imageBlock) override;
    RenderModel* CreateRenderModel(std::span<std::byte> data, std::span<Texture* const> textures,
                                   const RenderModel* shareFrom = nullptr) override;
    RenderObject* CreateRenderObject(const RenderModel* model) override;
    RenderBatch* CreateRenderBatch() override;
    FullScreenPass* CreateFullScreenPass(FullScreenCallback callback, void* context) override;
    // Gives null whatever the data, so callers must manage without a debug model.
    RenderObject* CreateDebugModel(std::span<const std::byte>) override { return nullptr; }

    void SetScreenAlpha(float alpha) override;
    void SetScreenTint(float red, float green, float blue) override;
    uint32_t* CaptureFrameBuffer(int& width, int& height) override;

private:
    /// A list may be on show until two more have been built.
    static constexpr int kFramesInFlight = 2;

    PS2RenderDevice();
    ~PS2RenderDevice() override;

    RenderTarget* ChooseTarget(SceneParams& params);

    Display m_display;
    FrameList* m_list = nullptr;  ///< Null between frames.
    // Starts one past the last block, which holds nothing back until `SetVramTop` lowers it.
    uint32_t m_vramTop = host::gs::kBlockCount;

    // `Scene` has reference members and so cannot be assigned over: it is emplaced for each scene
    // and reset after it.
    std::optional<Scene> m_scene;
    SceneView m_view;
    SceneTarget m_target;
    Lighting m_lighting;
    Projection m_projection;
    DrawBuckets m_buckets;

    std::unique_ptr<Texture> m_defaultTexture;
    RenderTarget m_backBuffer;
    GrabTarget m_frameGrab;

    // Members are destroyed in reverse order, so the queues go first and delete what they still
    // hold while the textures, targets and display above exist. Keep them last.
    ReleaseQueue<RenderModel, kFramesInFlight> m_releasedModels;
    ReleaseQueue<Texture, kFramesInFlight> m_releasedTextures;
    ReleaseQueue<FullScreenPass, 0> m_releasedPasses;
};

}  // namespace qelRender
