#include "platform/graphics/microprograms/Batch.h"
#include "platform/graphics/microprograms/Programs.h"

namespace host::vu {
namespace {

struct Caster {
    Qword pattern;
    Float4 positionScale;
    Matrix worldToTarget;
};

struct Receiver {
    Qword pattern;
    Float4 positionScale;
    Matrix toClip;
    Matrix toTexture;
    Matrix toShadowClip;
    ScreenMapping screen;
    Winding front;
    LaneMatrix lanesToShadowClip;  ///< `toShadowClip` spread out for four vertices at a time.
};

/// A receiver's vertex while it is cut to the shadow's volume.
struct VolumeVertex {
    Float4 position;  ///< In the shadow's clip space.
    Float4 inModel;
};

VolumeVertex Lerp(const VolumeVertex& from, const VolumeVertex& to, float t)
{
    return {vu::Lerp(from.position, to.position, t), vu::Lerp(from.inModel, to.inModel, t)};
}

void LoadReceiver(Vu1& vu, Receiver& receiver)
{
    // A cut triangle's depths do not quite match the whole one's, so the shadow is moved towards
    // the eye by this share of its distance.
    constexpr float kDepthBias = 0.003f;

    using namespace ReceiverData;
    const Matrix object = LoadInputMatrix(vu, kObjectMatrix);
    receiver = {.pattern = vu.Input(kGifTag),
                .positionScale = AsFloats(vu.Input(kPositionScale)),
                .toClip = Concatenate(object, LoadMatrix(vu, SceneData::kWorldToClip)),
                .toTexture = Concatenate(object, LoadInputMatrix(vu, kProjector)),
                .toShadowClip = Concatenate(object, LoadInputMatrix(vu, kShadowClip)),
                .screen = {AsFloats(vu.Input(kScreenScale)), AsFloats(vu.Input(kScreenOffset))},
                .front = GetFrontWinding(object)};
    receiver.toClip.row[W][Z] += vu.At(SceneData::kViewToClipLastRow).Float(Z) * kDepthBias;
    receiver.lanesToShadowClip = SpreadOut(receiver.toShadowClip);
}

/// The last three vertices of the strip, and where they lie against the shadow's volume.
struct Corners {
    VolumeVertex vertices[3] = {};
    uint32_t outcodes[3] = {};

    void Add(Float4 inShadow, Float4 inModel, uint32_t outcode)
    {
        vertices[0] = vertices[1];
        vertices[1] = vertices[2];
        vertices[2] = {inShadow, inModel};
        outcodes[0] = outcodes[1];
        outcodes[1] = outcodes[2];
        outcodes[2] = outcode;
    }
};

/// Draws the share of a triangle that lies inside the shadow's volume.
void ShadeTriangle(const Receiver& receiver, const Corners& corners, Winding winding,
                   StripWriter& strip)
{
    constexpr float kFull = gs::kFullIntensity;

    const auto [a, b, c] = corners.outcodes;
    if (a & b & c) {
        return;
    }
    const auto& [first, second, third] = corners.vertices;
    ClipPolygon polygon(first, second, third);
    polygon.Clip(a | b | c);
    for (int i = 0; i < polygon.GetCount(); ++i) {
        const VolumeVertex& vertex = polygon.GetStripVertex(i);
        // The volume's w is 1 at its near end, so this falls evenly from 1 there to 0.
        const float strength = (vertex.position[W] - vertex.position[Z]) / 2;
        strip.Add({.position = Transform(receiver.toClip, vertex.inModel),
                   .colour = Float4{kFull, kFull, kFull, kFull * strength},
                   .texture = Transform(receiver.toTexture, vertex.inModel)},
                  i >= 2, i % 2 ? -winding : winding);
    }
}

}  // namespace

void BeginShadowCaster(Vu1& vu)
{
    if (!vu.IsContinued()) {
        const float scale = vu.Input(CasterData::kPositionScale).Float(X);
        vu.GetRegisters<Caster>() = {.pattern = vu.Input(CasterData::kGifTag),
                                     .positionScale = Float4{scale, scale, scale},
                                     .worldToTarget = LoadInputMatrix(vu, CasterData::kMatrix)};
    }
    ResumeShadowCaster(vu);
}

void ResumeShadowCaster(Vu1& vu)
{
    constexpr float kCentre = 2048;
    constexpr ScreenMapping kDrawingSpace{.scale = {kCentre, kCentre},
                                          .offset = {kCentre, kCentre}};

    const Caster& caster = vu.GetRegisters<Caster>();
    const Batch batch(vu, caster.positionScale);
    StripWriter strip(vu, GifTag::FromQword(caster.pattern), kDrawingSpace);
    for (uint32_t i = 0; i < batch.GetCount(); ++i) {
        Vertex vertex = batch.Read(i);
        batch.Skin(vertex);
        strip.Add({Transform(caster.worldToTarget, vertex.position), Float4{}, Float4{}},
                  vertex.draws);
    }
}

void DrawShadowReceiver(Vu1& vu)
{
    Receiver& receiver = vu.GetRegisters<Receiver>();
    if (!vu.IsContinued()) {
        LoadReceiver(vu, receiver);
    }

    const Batch batch(vu, receiver.positionScale);
    StripWriter strip(vu, GifTag::FromQword(receiver.pattern), receiver.screen);
    Corners corners;
    // Most of a receiver lies outside the shadow, so its vertices are placed four at a time and
    // only the triangles that reach into the volume one by one.
    const uint32_t inLanes = vu.GetVertexLaneCount() == VertexLaneCount::Four
                                 ? batch.GetCount() / kLaneCount * kLaneCount
                                 : 0;
    uint32_t i = 0;
    for (; i < inLanes; i += kLaneCount) {
        VertexLanes lanes;
        batch.ReadPlacement(i, lanes);
        const Vectors inShadow = Transform(receiver.lanesToShadowClip, lanes.position);
        const Int4 outcodes = GetOutcodes(inShadow);
        const std::array<Float4, 4> inModel = FromLanes(lanes.position);
        const std::array<Float4, 4> inShadowLanes = FromLanes(inShadow);
        for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
            corners.Add(inShadowLanes[lane], inModel[lane], uint32_t(outcodes[lane]));
            if (lanes.draws[lane] && i + lane >= 2) {
                ShadeTriangle(receiver, corners, batch.GetWinding(lanes, lane, receiver.front),
                              strip);
            }
        }
    }
    for (; i < batch.GetCount(); ++i) {
        const Vertex vertex = batch.Read(i);
        const Float4 inShadow = Transform(receiver.toShadowClip, vertex.position);
        corners.Add(inShadow, vertex.position, GetOutcode(inShadow));
        if (vertex.draws && i >= 2) {
            ShadeTriangle(receiver, corners, batch.GetWinding(vertex, receiver.front), strip);
        }
    }
}

}  // namespace host::vu
