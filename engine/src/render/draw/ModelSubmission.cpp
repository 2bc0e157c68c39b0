#include "render/draw/ModelSubmission.h"

#include "render/device/SceneTarget.h"
#include "render/draw/PartChain.h"
#include "render/texture/RenderTarget.h"

namespace qelRender {

using namespace host;
using enum UnpackFormat;

namespace {

constexpr RenderState kScreenCopyKey{
    .clamp = true, .blend = BlendMode::Alpha, .test = TestMode::DepthReadOnly};

/// Turns the matrix about its z axis until its x axis points away from the camera.
void TurnToCamera(Mat44& matrix, const Vec4& cameraPosition)
{
    const Vec4 away = matrix.GetTranslation() - cameraPosition;
    const Vec4 turn = Normalize({Dot(away, matrix[0]), Dot(away, matrix[1])});
    if (turn != g_vecZero) {
        MatrixPreRotateZSinCos(matrix, turn.y, turn.x);
    }
}

/// No point of the model as it is drawn is nearer than this.
float GetNearestDepth(const ModelHeader& model, const Mat44& placement, const SceneView& view)
{
    const float scale = std::sqrt(std::max(
        {LengthSquared(placement[0]), LengthSquared(placement[1]), LengthSquared(placement[2])}));
    return view.GetDepth(MatrixTransformPoint(placement, model.GetCentre())) -
           model.sphereRadius * scale;
}

/// Has the opaque picture copied into the scene's grab target before the sorted draws begin.
void GrabFrame(Scene& scene)
{
    if (std::exchange(scene.frameGrabbed, true)) {
        return;
    }
    DirectPacket out(scene.list, 3 + kPictureSpriteSize);
    out.SetRegisters(gs::Context::Second, kBackBufferTexture, kBilinearFilter);
    WritePictureSprite(out, gs::Context::Second, scene.frameGrab.GetWidth(),
                       scene.frameGrab.GetHeight());
    scene.buckets.AddTargetDraw(out.Close(), scene.frameGrab, kScreenCopyKey,
                                Scene::kFrameGrabDepth);
}

/// One draw of an object: writes the blocks that its parts share, then the parts.
class Submission {
public:
    Submission(Scene& scene, const RenderObject& object, std::span<const Mat44> matrices,
               const Mat44& placement, bool needsClipping);

    void SubmitParts();

private:
    bool IsSkinned() const { return m_header.type == ModelType::Skinned; }
    void ChooseLights();

    void SubmitPart(const PartRecord& part, const RenderObject::PartState& state);
    void SubmitScreenCopyPart(const PartRecord& part, ColourLevels colour);
    void SendLights(PartChain& chain, const PartRecord& part) const;
    void SendPlacement(PartChain& chain, const PartRecord& part, uint32_t flags) const;
    Packet CallPackets(PartChain& chain, const PartRecord& part) const;

    Vu1Buffers GetBuffers() const;
    ProgramSet GetProgram(const PartRecord& part) const;
    void File(Packet packet, const PartRecord& part, const RenderObject::PartState& state,
              bool faded);

    Scene& m_scene;
    const RenderObject& m_object;
    const RenderModel& m_model;
    const ModelHeader& m_header;
    /// The identity for a skinned model, whose bones take it into the world.
    const Mat44& m_matrix;
    bool m_needsClipping;
    uint32_t m_flags;
    float m_depth;
    float m_nearestDepth;  ///< Decides which mipmap levels are uploaded.

    // Null where the object needs none.
    const Qword* m_lights = nullptr;
    const Qword* m_glow = nullptr;
    const Qword* m_bones = nullptr;
    const Qword* m_channels = nullptr;

    /// Those of the parts that are still to come.
    std::span<const SubPacketRecord> m_subPackets;
};

Submission::Submission(Scene& scene, const RenderObject& object, std::span<const Mat44> matrices,
                       const Mat44& placement, bool needsClipping)
    : m_scene(scene),
      m_object(object),
      m_model(*object.GetModel()),
      m_header(m_model.GetData()),
      m_matrix(IsSkinned() ? g_identityMatrix : placement),
      m_needsClipping(needsClipping),
      m_flags(object.GetFlags()),
      m_subPackets(m_model.GetSubPackets())
{
    const Vec4 centre = MatrixTransformPoint(matrices.front(), m_header.GetCentre());
    m_depth = scene.view.GetDepth(centre);
    m_nearestDepth = GetNearestDepth(m_header, placement, scene.view);
    m_glow = scene.lighting.GetGlowBlock(centre, m_header.sphereRadius);
    m_flags |= m_glow ? ObjectFlag::kGlow : 0;
    ChooseLights();

    if (IsSkinned()) {
        m_bones = StoreBones(scene.list, m_model, matrices);
    } else if (m_header.type == ModelType::AnimatedMaterial) {
        // A copy, as the list is sent again after the object has changed them or died.
        m_channels = scene.list.Store(object.GetChannelValues());
    }
}

void Submission::ChooseLights()
{
    const Lighting& lighting = m_scene.lighting;
    if (!lighting.GetSHBlock()) {
        m_flags &= ~ObjectFlag::kSHLit;
    }
    if (!(m_header.flags & ModelFlag::kUnlit)) {
        m_lights = m_flags & ObjectFlag::kSHLit
                       ? lighting.GetSHBlock()
                       : lighting.WriteDirectionalBlock(m_scene.list, m_matrix);
    }
}

void Submission::SubmitParts()
{
    const auto states = m_object.GetPartStates();
    for (size_t i = 0; const PartRecord& part : m_model.GetParts()) {
        SubmitPart(part, states[i++]);
        if (IsSkinned()) {
            m_subPackets = m_subPackets.subspan(part.packet);
        }
    }
}

void Submission::SubmitPart(const PartRecord& part, const RenderObject::PartState& state)
{
    const ColourLevels colour = m_scene.lighting.Modulate(state.colour);
    if (colour.alpha == 0) {
        return;
    }
    if (part.flags & PartFlag::kScreenCopy) {
        SubmitScreenCopyPart(part, colour);
        return;
    }

    PartChain chain(m_scene.list);
    if (m_header.flags & ModelFlag::kReadsConstants) {
        chain.Refer(m_scene.lighting.GetConstantBlock(m_object.GetConstantIndex()),
                    PartData::kBendVectorCount, PartData::kBendVectors);
    }
    SendLights(chain, part);

    const bool plain =
        !m_needsClipping && colour == ColourLevels{} && state.scrollU == 0 && state.scrollV == 0;
    SendPlacement(chain, part, m_flags | (plain ? ObjectFlag::kPlain : 0));
    chain.SendWords({{V4x8, PartData::kColour, colour},
                     {V2x16, PartData::kScroll, std::array{state.scrollU, state.scrollV}}});
    File(CallPackets(chain, part), part, state, colour.alpha < ColourLevels::kFull);
}

void Submission::SubmitScreenCopyPart(const PartRecord& part, ColourLevels colour)
{
    GrabFrame(m_scene);

    PartChain chain(m_scene.list);
    SendPlacement(chain, part, m_flags);
    chain.SendWords({{V4x8, PartData::kScreenCopyColour, colour},
                     {S32, PartData::kRefraction, m_object.GetRefraction()}});
    m_scene.buckets.AddTargetDraw(CallPackets(chain, part), m_scene.frameGrab,
                                  kScreenCopyKey.WithProgram(Program::kScreenCopy, GetBuffers()),
                                  0);
}

void Submission::SendLights(PartChain& chain, const PartRecord& part) const
{
    if (m_glow && !(part.flags & PartFlag::kNoGlow)) {
        chain.Refer(m_glow, PartData::kGlowSize, PartData::kGlow);
    }
    if (!m_lights || part.flags & PartFlag::kUnlit) {
        return;
    }
    if (m_flags & ObjectFlag::kSHLit) {
        chain.Refer(m_lights, PartData::kSHLightsSize, PartData::kLights);
    } else {
        chain.Refer(m_lights, PartData::kDirectionalLightsSize, PartData::kLights);
        chain.SendWords({{V4x8, PartData::kAmbient, m_scene.lighting.GetAmbient()}});
    }
}

void Submission::SendPlacement(PartChain& chain, const PartRecord& part, uint32_t flags) const
{
    ScreenConstants screen = m_scene.view.GetScreenConstants();
    if (part.flags & PartFlag::kFlatDepth) {
        screen.offset.z += std::exchange(screen.scale.z, 0);
    }
    const Vec4& scale = m_header.constant;
    chain.Send(PartData::kObjectMatrix, m_matrix, screen, scale.x, scale.y, scale.z, flags);
}

Packet Submission::CallPackets(PartChain& chain, const PartRecord& part) const
{
    if (m_channels) {
        chain.Refer(m_channels, PartData::kChannelsSize, PartData::kChannels);
    }
    if (IsSkinned()) {
        chain.CallSkinned(m_subPackets.first(part.packet), m_bones);
    } else {
        chain.CallRigid(part);
    }
    return chain.Close();
}

Vu1Buffers Submission::GetBuffers() const
{
    return IsSkinned() ? kSkinnedBuffers : m_channels ? kAnimatedMaterialBuffers : kRigidBuffers;
}

ProgramSet Submission::GetProgram(const PartRecord& part) const
{
    if (m_channels) {
        return Program::kAnimatedMaterial;
    }
    if (part.flags & PartFlag::kBends) {
        return Program::kBending;
    }
    return IsSkinned() ? Program::kSkinned : Program::kRigid;
}

void Submission::File(Packet packet, const PartRecord& part, const RenderObject::PartState& state,
                      bool faded)
{
    RenderState key =
        RenderState::FromBits(state.renderState).WithProgram(GetProgram(part), GetBuffers());
    if (faded && key.blend == BlendMode::Opaque && key.test == TestMode::Depth) {
        key.blend = BlendMode::Alpha;
        key.test = TestMode::DepthReadOnly;
    }

    const bool translucent = faded || part.flags & PartFlag::kTranslucent || state.sortOffset != 0;
    if (translucent && !(part.flags & PartFlag::kSecondPass)) {
        m_scene.buckets.AddSortedDraw(packet, state.texture, key,
                                      m_depth + part.sortBias + state.sortOffset);
    } else {
        m_scene.buckets.AddDraw(packet, state.texture, key, translucent, m_nearestDepth);
    }
}

}  // namespace

Mat44 PlaceModel(const ModelHeader& model, const Mat44& matrix, const SceneView& view)
{
    Mat44 placement = matrix;
    if (model.type == ModelType::Skinned) {
        return placement;
    }
    const Mat44& camera = view.GetCamera();
    if (model.flags & ModelFlag::kFollowsCamera) {
        placement.SetTranslation(camera.GetTranslation());
    }
    if (model.flags & ModelFlag::kTurnsToCamera) {
        TurnToCamera(placement, camera.GetTranslation());
    }
    if (model.flags & ModelFlag::kFacesScreen) {
        placement = {{camera[0], camera[1], camera[2], placement.GetTranslation()}};
    }
    return placement;
}

bool SubmitObject(Scene& scene, const RenderObject& object, std::span<const Mat44> matrices,
                  Culling culling)
{
    const ModelHeader& model = object.GetModel()->GetData();
    const Mat44 placement = PlaceModel(model, matrices.front(), scene.view);
    const Mat44& toVolume = culling == Culling::ClipRect ? scene.view.GetWorldToClipRect()
                                                         : scene.view.GetWorldToViewport();
    const Containment containment = ClassifyBox(placement * toVolume, model.boxMin, model.boxMax);
    if (containment == Containment::Outside) {
        return false;
    }
    // Only what stands still in a batch is trusted to keep inside its box.
    const bool needsClipping = culling == Culling::Viewport || containment != Containment::Inside;
    Submission(scene, object, matrices, placement, needsClipping).SubmitParts();
    return true;
}

}  // namespace qelRender
