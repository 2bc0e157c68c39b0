/*
 * Stands in for a render device in tests of 2D drawing: quads and lines handed to it are copied
 * into a public list that the test reads afterwards. The rest of the interface is answered with
 * fixed, harmless results, apart from the scene flag, which DrawScene and EndScene switch. Nothing
 * here empties the list, so draws pile up over frames until the test clears it.
 */
#pragma once

#include "render/RenderDevice.h"

#include <vector>

namespace game {

/// A device that keeps the 2D draws it is given, in order, and draws nothing.
class RecordingDevice final : public RenderDevice {
public:
    struct Draw {
        // Not owned, and null for lines, which take no texture.
        Texture* texture;
        std::vector<Vertex2D> quads;      ///< Four to a quad.
        std::vector<LineVertex2D> lines;  ///< Two to a segment.
        // Counts quads or segments, not vertices: 3 quads give a count of 3 and 12 vertices.
        int count;
        MaterialFlags flags;
    };

    std::vector<Draw> draws;

    bool CanBeginFrame() const override { return true; }
    void BeginFrame() override {}
    bool EndFrame() override { return true; }
    // Enters the scene although it returns no render target, so a caller must not use the result.
    RenderTarget* DrawScene(SceneParams&) override
    {
        m_inScene = true;
        return nullptr;
    }
    void EndScene() override { m_inScene = false; }
    bool IsInScene() const override { return m_inScene; }
    // Triangles are dropped, so they leave no trace in draws.
    void DrawTriangles2D(Texture*, const Vertex2D*, int, MaterialFlags) override {}
    void DrawQuads2D(Texture* texture, const Vertex2D* vertices, int count,
                     MaterialFlags flags) override
    {
        // Copies the vertices, so the caller may reuse its buffer once the call returns. A count
        // of 0 still adds an entry, with no vertices.
        draws.push_back({texture, {vertices, vertices + 4 * count}, {}, count, flags});
    }
    void DrawLines2D(const LineVertex2D* vertices, int count, MaterialFlags flags) override
    {
        // Two vertices a segment, so a count of 5 copies 10.
        draws.push_back({nullptr, {}, {vertices, vertices + 2 * count}, count, flags});
    }

    Vec4 ProjectPoint(const Vec4&) const override { return {}; }
    // Answering false keeps callers from culling anything, as do the two shadow tests below.
    bool IsSphereOutside(const Mat44&, const Vec4&, float) const override { return false; }
    void SetClipRect(float, float, float, float) override {}
    void SetViewOverride(const Mat44&) override {}
    const Vec4& GetCameraPosition() const override { return m_origin; }
    const Mat44& GetProjectionMatrix() const override { return m_identity; }
    const Mat44& GetWorldToViewMatrix() const override { return m_identity; }
    void DrawTriangles(Texture*, const PrimitiveVertex*, int, MaterialFlags) override {}
    void DrawQuads(Texture*, const PrimitiveVertex*, int, MaterialFlags) override {}
    void DrawSprites(Texture*, const Sprite*, int, MaterialFlags) override {}
    void DrawLines(const LineVertex*, int, MaterialFlags) override {}
    void DrawFullScreenQuad(MaterialFlags, float) override {}
    void GrabFrameTo(const GrabPacketBuilder&, uint32_t, float) override {}
    int DrawBatchEntries(std::span<const RenderBatchEntry>, int32_t) override { return 0; }
    void SetAmbientLight(float, float, float) override {}
    void SetDirectionalLight(int, const DirectionalLight*) override {}
    void SetGlobalLightModulation(float, float, float, float) override {}
    void SetGlowLight(const Vec4*, float, float, float, float) override {}
    void SetSHLighting(std::span<const Vec4, kSHCoefficientCount>) override {}
    void SetVu1Constant(int, const Vec4&) override {}
    void SetFog(const FogParams&) override {}
    void DrawShadow(const ShadowParams&) override {}
    void ReleaseShadowTarget() override {}
    void DrawProjectedTexture(const TextureProjection&) override {}
    void ClearShadowTarget() override {}
    bool IsSphereOutsideShadow(const Mat44&, const Vec4&, float) const override { return false; }
    bool IsBoxOutsideShadow(const Mat44&, const Vec4&, const Vec4&) const override { return false; }
    // Hands out no memory, which is why Free has nothing to do.
    void* Alloc(uint32_t, uint32_t, AllocKind) override { return nullptr; }
    void Free(void*) override {}
    Texture* CreateTexture(void*) override { return nullptr; }
    RenderModel* CreateRenderModel(std::span<std::byte>, std::span<Texture* const>,
                                   const RenderModel*) override
    {
        return nullptr;
    }
    RenderObject* CreateRenderObject(const RenderModel*) override { return nullptr; }
    RenderBatch* CreateRenderBatch() override { return nullptr; }
    FullScreenPass* CreateFullScreenPass(FullScreenCallback, void*) override { return nullptr; }
    RenderObject* CreateDebugModel(std::span<const std::byte>) override { return nullptr; }
    void SetScreenAlpha(float) override {}
    void SetScreenTint(float, float, float) override {}
    // Leaves both size arguments untouched, so a caller must look at the null result before
    // reading them.
    uint32_t* CaptureFrameBuffer(int&, int&) override { return nullptr; }

private:
    bool m_inScene = false;
    // Kept as members because the camera and matrix getters return references, which must stay
    // valid after the call.
    Vec4 m_origin = kOrigin;
    Mat44 m_identity = MatrixIdentity();
};

}  // namespace game
