#include "platform/graphics/microprograms/Batch.h"
#include "platform/graphics/microprograms/Programs.h"

#include <bit>
#include <optional>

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

/// The receiver's last vertices, by their index in the batch, and where they lie against the
/// shadow's volume.
class Corners {
public:
    void Set(uint32_t index, Float4 inShadow, Float4 inModel, uint32_t outcode)
    {
        m_vertices[index % kCount] = {inShadow, inModel};
        m_outcodes[index % kCount] = outcode;
    }

    const VolumeVertex& GetVertex(uint32_t index) const { return m_vertices[index % kCount]; }
    uint32_t GetOutcode(uint32_t index) const { return m_outcodes[index % kCount]; }

private:
    /// Enough for four vertices placed at once and the two before them.
    static constexpr uint32_t kCount = 8;

    VolumeVertex m_vertices[kCount];
    uint32_t m_outcodes[kCount];
};

/// Hands the receiver's triangles, or what lies of them inside the shadow's volume, to the strip.
class ShadowStrip {
public:
    ShadowStrip(const Receiver& receiver, StripWriter& strip) : m_receiver(receiver), m_strip(strip)
    {
    }

    /// Draws the share of the triangle that ends in vertex `last` that lies inside the volume.
    void ShadeTriangle(const Corners& corners, uint32_t last, Winding winding)
    {
        const uint32_t a = corners.GetOutcode(last - 2);
        const uint32_t b = corners.GetOutcode(last - 1);
        const uint32_t c = corners.GetOutcode(last);
        if (a & b & c) {
            return;
        }
        if ((a | b | c) == 0) {
            AddWhole(corners, last, winding);
            return;
        }
        ClipPolygon polygon(corners.GetVertex(last - 2), corners.GetVertex(last - 1),
                            corners.GetVertex(last));
        polygon.Clip(a | b | c);
        for (int i = 0; i < polygon.GetCount(); ++i) {
            Add(polygon.GetStripVertex(i), i >= 2, i % 2 ? -winding : winding);
        }
        m_addedThrough.reset();
    }

private:
    /// Adds a triangle that lies wholly inside the volume, as the polygon that it is. Where the
    /// strip's last corners are the batch's vertices before this one's last, only those after
    /// them are added, and the strip goes on from there: it draws the same.
    void AddWhole(const Corners& corners, uint32_t last, Winding winding)
    {
        uint32_t first = last - 2;
        if (m_addedThrough && *m_addedThrough + 1 >= first) {
            first = *m_addedThrough + 1;
        }
        for (uint32_t index = first; index <= last; ++index) {
            Add(corners.GetVertex(index), index == last, winding);
        }
        m_addedThrough = last;
    }

    void Add(const VolumeVertex& vertex, bool draws, Winding winding)
    {
        constexpr float kFull = gs::kFullIntensity;
        // The volume's w is 1 at its near end, so this falls evenly from 1 there to 0.
        const float strength = (vertex.position[W] - vertex.position[Z]) / 2;
        m_strip.Add({.position = Transform(m_receiver.toClip, vertex.inModel),
                     .colour = Float4{kFull, kFull, kFull, kFull * strength},
                     .texture = Transform(m_receiver.toTexture, vertex.inModel)},
                    draws, winding);
    }

    const Receiver& m_receiver;
    StripWriter& m_strip;
    /// The batch's vertex that the strip's last corner is, where its corners are the batch's
    /// vertices one after another up to it.
    std::optional<uint32_t> m_addedThrough;
};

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
    ShadowStrip shadow(receiver, strip);
    Corners corners;
    // Most of a receiver lies outside the shadow, so its vertices are placed four at a time, and
    // only the triangles that reach into the volume go on one by one.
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
            corners.Set(i + lane, inShadowLanes[lane], inModel[lane], uint32_t(outcodes[lane]));
        }

        // The triangle of each lane begins in the two vertices before it, some of which came
        // earlier; the first two lanes of the batch have none.
        const int32_t last = i > 0 ? int32_t(corners.GetOutcode(i - 1)) : 0;
        const int32_t oneButLast = i > 0 ? int32_t(corners.GetOutcode(i - 2)) : 0;
        const Int4 before = __builtin_shufflevector(Int4{last}, outcodes, 0, 4, 5, 6);
        const Int4 twoBefore =
            __builtin_shufflevector(Int4{oneButLast, last}, outcodes, 0, 1, 4, 5);
        const Mask reaches = (twoBefore & before & outcodes) == 0;
        const uint32_t whole = i > 0 ? kAllLanes : kAllLanes << 2 & kAllLanes;
        for (uint32_t shaded = LaneBits(lanes.draws & reaches) & whole; shaded != 0;
             shaded &= shaded - 1) {
            const auto lane = uint32_t(std::countr_zero(shaded));
            shadow.ShadeTriangle(corners, i + lane, batch.GetWinding(lanes, lane, receiver.front));
        }
    }
    for (; i < batch.GetCount(); ++i) {
        const Vertex vertex = batch.Read(i);
        const Float4 inShadow = Transform(receiver.toShadowClip, vertex.position);
        corners.Set(i, inShadow, vertex.position, GetOutcode(inShadow));
        if (vertex.draws && i >= 2) {
            shadow.ShadeTriangle(corners, i, batch.GetWinding(vertex, receiver.front));
        }
    }
}

}  // namespace host::vu
