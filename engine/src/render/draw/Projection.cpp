#include "render/draw/Projection.h"

#include "core/memory/Memory.h"
#include "render/device/GsMemory.h"
#include "render/draw/ModelSubmission.h"
#include "render/draw/PartChain.h"
#include "render/texture/RenderTarget.h"

namespace qelRender {

using namespace host;

namespace {

/// The packets of such parts call entry slots that the shadow program does not take over.
constexpr uint16_t kOtherPrograms = PartFlag::kBends | PartFlag::kScreenCopy;

constexpr RenderState MakeKey(BlendMode blend)
{
    return {.clamp = true, .blend = blend, .test = TestMode::DepthReadOnly, .disturbsState = true};
}

/// Without a depth test: the second context's depth buffer is the screen's memory, and testing the
/// casters against the picture there would take the shadow away.
gs::Test GetCasterTest(const ShadowVolume& volume)
{
    return {.testsAlpha = true,
            .alphaTest = gs::AlphaTest::GreaterOrEqual,
            .alphaReference = ToByte(volume.distance * UINT8_MAX / volume.falloff + 0.5f)};
}

/// Clears the target to black, and leaves the colour and the scissor that the casters draw with.
Packet WriteShadowSetup(FrameList& list, const ShadowParams& shadow)
{
    constexpr gs::Prim kClear{
        .type = gs::PrimType::Sprite, .usesUv = true, .context = gs::Context::Second};

    const uint32_t width = shadow.width, height = shadow.height;
    const uint32_t darkness = ToByte(shadow.darkness * UINT8_MAX);
    // The border stays black, so that clamping does not smear the shadow outwards.
    const gs::Scissor inner{.left = 1, .right = width - 2, .top = 1, .bottom = height - 2};

    using enum GifRegister;
    DirectPacket out(list, 7);
    out.Write(GifTag::Packed(1, kClear, {Rgbaq, Xyzf, Xyzf, Rgbaq, Addressed, Addressed}),
              packed::Rgba(0, 0, 0, UINT8_MAX),
              packed::Xyzf(GetCentredStart(width), GetCentredStart(height), 0, 0),
              packed::Xyzf(GetCentredEnd(width), GetCentredEnd(height), 0, 0),
              packed::Rgba(darkness, darkness, darkness, UINT8_MAX),
              packed::Addressed(GetCasterTest(shadow.volume), gs::Context::Second),
              packed::Addressed(inner, gs::Context::Second));
    return out.Close();
}

Mat44 FromColumns(const Vec4& x, const Vec4& y, const Vec4& z, const Vec4& w)
{
    return MatrixTranspose({{x, y, z, w}});
}

}  // namespace

void Projection::BeginShadow(Scene& scene, const ShadowParams& shadow)
{
    m_target = SetVolume(shadow.volume) ? new (AllocKind::Texture)
                                              GrabTarget(shadow.width, shadow.height)
                                        : nullptr;
    if (!m_target) {
        return;
    }
    // The release queue keeps it for longer than the scene lasts.
    m_target->Release();
    m_key = MakeKey(BlendMode::Subtractive);
    scene.buckets.AddTargetDraw(WriteShadowSetup(scene.list, shadow), *m_target, m_key,
                                Scene::kProjectionDepth);

    const Mat44 worldToTarget = GetCasterMatrix(shadow);
    for (const ShadowCaster& caster : shadow.casters) {
        DrawCaster(scene, caster, worldToTarget);
    }
}

void Projection::BeginTexture(Scene& scene, Texture& texture, const ShadowVolume& volume)
{
    m_target = SetVolume(volume) ? &texture : nullptr;
    if (!m_target) {
        return;
    }
    m_key = MakeKey(BlendMode::Additive);
    DirectPacket out(scene.list, 2, VifCode::Flush());
    out.SetRegisters(gs::Context::Second, GetCasterTest(volume));
    scene.buckets.AddTargetDraw(out.Close(), texture, m_key, Scene::kProjectionDepth);
}

// Each vector here is a linear function of a point in the world, to be applied with Dot4.
bool Projection::SetVolume(const ShadowVolume& volume)
{
    constexpr float kSmallestExtent = 1e-4f;

    const Vec4& light = volume.lightPosition;
    const Vec4& corner = volume.quad[0];
    const Vec4 edgeS = volume.quad[1] - corner;
    const Vec4 edgeT = volume.quad[2] - corner;
    const Vec4 normal = Cross(edgeS, edgeT);
    const Vec4 axis = Normalize(Dot(normal, corner - light) < 0 ? -normal : normal);
    const float quadDistance = Dot(axis, corner - light);
    if (!(quadDistance > kSmallestExtent && volume.distance > kSmallestExtent &&
          volume.falloff - volume.distance > kSmallestExtent)) {
        return false;
    }

    const Vec4 q = MakePlane(axis, light) / volume.distance;
    // `across` measures a point of the quad's plane along one edge.
    const auto project = [&](const Vec4& across) {
        return q * Dot(across, light - corner) +
               MakePlane(across, light) * (quadDistance / volume.distance);
    };
    const Vec4 sq = project(Cross(edgeT, normal) / LengthSquared(normal));
    const Vec4 tq = project(Cross(normal, edgeS) / LengthSquared(normal));
    const float far = volume.falloff / volume.distance;
    const Vec4 depth = (q * (far + 1) - kOrigin * (2 * far)) / (far - 1);

    m_projector = FromColumns(sq, tq, q, g_vecZero);
    m_worldToVolume = FromColumns(2 * sq - q, 2 * tq - q, depth, q);
    m_planes.SetPlanes(sq, q - sq, tq, q - tq, MakePlane(axis, corner));
    return true;
}

/// To the clip space of the GS's drawing space, in which the quad covers the centred target.
Mat44 Projection::GetCasterMatrix(const ShadowParams& shadow) const
{
    constexpr float kDrawingSize = 2 * kDrawingCentre;
    // Casters reach in front of the volume, so only what is right at the light is cut away.
    constexpr float kNearestQ = 0.001f;

    const Mat44 volume = MatrixTranspose(m_worldToVolume);
    return FromColumns(volume[0] * (static_cast<float>(shadow.width) / kDrawingSize),
                       volume[1] * (static_cast<float>(shadow.height) / kDrawingSize),
                       volume[3] - kOrigin * (2 * kNearestQ), volume[3]);
}

void Projection::DrawCaster(Scene& scene, const ShadowCaster& caster,
                            const Mat44& worldToTarget) const
{
    const RenderModel* model = caster.object ? caster.object->GetModel() : nullptr;
    if (!model || model->GetData().type != ModelType::Skinned) {
        return;
    }
    const GifTag pattern =
        GifTag::Packed(0, {.type = gs::PrimType::TriangleStrip, .context = gs::Context::Second},
                       {GifRegister::Xyzf});
    const Qword* bones =
        StoreBones(scene.list, *model, std::span(caster.matrices, model->GetBoneCount()));

    std::span subPackets = model->GetSubPackets();
    for (const PartRecord& part : model->GetParts()) {
        if (!(part.flags & (kOtherPrograms | PartFlag::kUnlit))) {
            PartChain chain(scene.list);
            chain.Send(CasterData::kGifTag, pattern, model->GetData().constant, worldToTarget);
            chain.CallSkinned(subPackets.first(part.packet), bones);
            scene.buckets.AddTargetDraw(chain.Close(), *m_target,
                                        m_key.WithProgram(Program::kShadow, kSkinnedBuffers), 0);
        }
        subPackets = subPackets.subspan(part.packet);
    }
}

void Projection::DrawReceiver(Scene& scene, const RenderObject& object, const Mat44& matrix) const
{
    const RenderModel& model = *object.GetModel();
    if (!m_target || model.GetData().type != ModelType::Rigid) {
        return;
    }
    const Mat44 placement = PlaceModel(model.GetData(), matrix, scene.view);
    for (const PartRecord& part : model.GetParts()) {
        if (!(part.flags & kOtherPrograms)) {
            PartChain chain(scene.list);
            chain.Send(ReceiverData::kObjectMatrix, placement, m_projector, m_worldToVolume,
                       scene.view.GetScreenConstants(), model.GetData().constant,
                       MakeBatchHeader(0, true, true, 0));
            chain.CallRigid(part);
            scene.buckets.AddTargetDraw(chain.Close(), *m_target,
                                        m_key.WithProgram(Program::kShadow, kRigidBuffers), 0);
        }
    }
}

bool Projection::IsSphereOutside(const Mat44& matrix, const Vec4& centre, float radius) const
{
    return !m_target || m_planes.IsSphereOutside(matrix, centre, radius);
}

bool Projection::IsBoxOutside(const Mat44& matrix, const Vec4& min, const Vec4& max) const
{
    return !m_target || ClassifyBox(matrix * m_worldToVolume, min, max) == Containment::Outside;
}

}  // namespace qelRender
