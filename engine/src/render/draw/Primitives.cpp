#include "render/draw/Primitives.h"

namespace qelRender {

using namespace host;
using enum UnpackFormat;

namespace {

constexpr size_t kWordsPerQword = 4;
/// A chunk's header with its code, the codes of its three streams, and the call.
constexpr size_t kChunkOverheadWords = 9;

/// Where a strip's vertex comes from in its polygon, and what it does there.
struct StripCorner {
    uint8_t source;
    bool noDraw;
    bool reversed;
};

constexpr StripCorner kTriangleStrip[] = {{0, true, false}, {1, true, false}, {2, false, false}};
constexpr StripCorner kQuadStrip[] = {
    {0, true, false}, {1, true, true}, {3, false, false}, {2, false, true}};

size_t GetPacketSize(size_t headerQwords, size_t count, size_t wordsEach, size_t chunkCapacity)
{
    const size_t chunkCount = (count + chunkCapacity - 1) / chunkCapacity;
    const size_t words = chunkCount * kChunkOverheadWords + count * wordsEach;
    return headerQwords + RoundUp(words, kWordsPerQword) / kWordsPerQword;
}

VifCode Unpack(UnpackFormat format, size_t count, uint32_t offset)
{
    return VifCode::Unpack(format, count, offset).Relative();
}

/// `depth` orders the translucent draws. It is that of one point, and other points may be nearer;
/// so it cannot tell which mipmap levels the others can do without.
void File(Scene& scene, Packet packet, Texture* texture, const MaterialState& material, float depth)
{
    if (material.translucent) {
        scene.buckets.AddSortedDraw(packet, texture, material.key, depth);
    } else {
        scene.buckets.AddDraw(packet, texture, material.key, material.blended,
                              DrawBuckets::kNoDepth);
    }
}

/// Writes triangles or quads as a rigid part without a model.
class PolygonPacket {
public:
    PolygonPacket(Scene& scene, Space space, Texture* texture, MaterialFlags flags,
                  std::span<const StripCorner> strip)
        : m_scene(scene),
          m_space(space),
          m_texture(texture),
          m_flags(flags),
          m_strip(strip),
          m_positionUnits(space == Space::Screen ? kScreenUnits : 1)
    {
    }

    void Submit(const PrimitiveVertex* first, size_t count) const
    {
        constexpr size_t kHeaderQwords = 3 + PartData::kHeaderSize;
        constexpr size_t kWordsPerVertex = 5;

        const std::span vertices(first, count * m_strip.size());
        PacketWriter out(m_scene.list.Reserve(
            GetPacketSize(kHeaderQwords, vertices.size(), kWordsPerVertex, kChunkCapacity)));
        if (m_scene.list.HasOverflowed()) {
            return;
        }

        DmaTag& tag = WriteHeader(out);
        for (size_t sent = 0; sent < vertices.size(); sent += kChunkCapacity) {
            WriteChunk(out,
                       vertices.subspan(sent, std::min(kChunkCapacity, vertices.size() - sent)));
            out.Write(sent == 0 ? VifCode::CallProgram(EntrySlot::kRigid)
                                : VifCode::ContinueProgram());
        }
        out.CloseTag(tag);
        m_scene.list.Trim(out);

        MaterialState material = MaterialToRenderState(m_flags);
        material.key = material.key.WithProgram(Program::kRigid, kRigidBuffers);
        const float depth = m_space == Space::Screen
                                ? first->z
                                : m_scene.view.GetDepth({first->x, first->y, first->z});
        File(m_scene, out.GetStart(), m_texture, material, depth);
    }

private:
    /// Whole triangles and whole quads.
    static constexpr size_t kChunkCapacity = 48;
    /// Positions are sent as whole numbers, on the screen of this many to the unit.
    static constexpr float kScreenUnits = 16384;

    DmaTag& WriteHeader(PacketWriter& out) const
    {
        constexpr uint32_t kNoScroll = 0;

        const SceneView& view = m_scene.view;
        DmaTag& tag = out.Tag(DmaTag::Next(0), VifCode::SetCycle(1, 1),
                              Unpack(V4x32, PartData::kHeaderSize, PartData::kObjectMatrix));
        out.Write(m_space == Space::Screen ? view.GetScreenToWorld() : g_identityMatrix,
                  view.GetScreenConstants(), g_vecOne / m_positionUnits);
        out.Write(Unpack(V2x16, 1, PartData::kScroll).Unsigned(), kNoScroll,
                  Unpack(V4x8, 1, PartData::kColour).Unsigned(), ColourLevels{},
                  VifCode::SetCycle(BatchData::kVertexSize, 1));
        return tag;
    }

    void WriteChunk(PacketWriter& out, std::span<const PrimitiveVertex> vertices) const
    {
        const auto writeStream = [&](VifCode unpack, auto write) {
            out.Write(unpack);
            for (size_t first = 0; first < vertices.size(); first += m_strip.size()) {
                for (const StripCorner& corner : m_strip) {
                    write(vertices[first + corner.source], corner);
                }
            }
        };

        out.Write(Unpack(V4x32, 1, BatchData::kHeader),
                  MakeBatchHeader(vertices.size(), m_texture, !(m_flags & Material::kNoFog),
                                  m_flags & Material::kProgramSwitch));
        writeStream(Unpack(V3x32, vertices.size(), BatchData::kPosition),
                    [&](const PrimitiveVertex& vertex, StripCorner) {
                        const Vec4 position =
                            GetHomogeneousPosition(vertex, m_space, m_scene.view) * m_positionUnits;
                        out.Write(FloatToInt(position.x), FloatToInt(position.y),
                                  FloatToInt(position.z));
                    });
        writeStream(Unpack(V2x16, vertices.size(), BatchData::kTexture),
                    [&](const PrimitiveVertex& vertex, StripCorner) {
                        out.Write(std::array{ToTextureUnits(vertex.u), ToTextureUnits(vertex.v)});
                    });
        writeStream(Unpack(V4x8, vertices.size(), BatchData::kColour).Unsigned(),
                    [&](const PrimitiveVertex& vertex, StripCorner corner) {
                        out.Write(ToStripColour(vertex.colour, corner));
                    });
    }

    static int16_t ToTextureUnits(float coordinate)
    {
        return static_cast<int16_t>(FloatToInt(coordinate * BatchData::kTextureUnit));
    }

    static StripColour ToStripColour(uint32_t word, StripCorner corner)
    {
        const auto colour = std::bit_cast<PackedColour>(word);
        return StripColour::Make(colour.red / 2, colour.green / 2, colour.blue / 2,
                                 colour.alpha / 2, corner.noDraw, corner.reversed);
    }

    Scene& m_scene;
    Space m_space;
    Texture* m_texture;
    MaterialFlags m_flags;
    std::span<const StripCorner> m_strip;
    float m_positionUnits;
};

void WriteSpriteChunk(PacketWriter& out, std::span<const Sprite> sprites, gs::Prim prim)
{
    using enum GifRegister;
    out.Write(
        Unpack(V4x32, 1, SpriteData::kGifTag),
        GifTag::Packed(sprites.size(), prim, {St, Rgbaq, Xyzf, St, Xyzf, St, Xyzf, St, Xyzf}));

    out.Write(Unpack(V3x32, sprites.size(), SpriteData::kPositions));
    for (const Sprite& sprite : sprites) {
        out.Write(sprite.x, sprite.y, sprite.z);
    }
    out.Write(Unpack(V4x32, sprites.size(), SpriteData::kShapes));
    for (const Sprite& sprite : sprites) {
        const SinCos turn = FastSinCos(sprite.angle);
        out.Write(sprite.sizeX, sprite.sizeY, turn.cos, turn.sin);
    }
    out.Write(Unpack(V4x8, sprites.size(), SpriteData::kColours).Unsigned());
    for (const Sprite& sprite : sprites) {
        out.Write(ToColourLevels(sprite.red, sprite.green, sprite.blue, sprite.alpha));
    }
}

Vec4 GetMeanPosition(std::span<const Sprite> sprites)
{
    Vec4 sum;
    for (const Sprite& sprite : sprites) {
        sum += {sprite.x, sprite.y, sprite.z};
    }
    return sum / static_cast<float>(sprites.size());
}

}  // namespace

void SubmitTriangles(Scene& scene, Space space, Texture* texture, const PrimitiveVertex* vertices,
                     size_t count, MaterialFlags flags)
{
    PolygonPacket(scene, space, texture, flags, kTriangleStrip).Submit(vertices, count);
}

void SubmitQuads(Scene& scene, Space space, Texture* texture, const PrimitiveVertex* vertices,
                 size_t count, MaterialFlags flags)
{
    PolygonPacket(scene, space, texture, flags, kQuadStrip).Submit(vertices, count);
}

void SubmitSprites(Scene& scene, Texture* texture, std::span<const Sprite> sprites,
                   MaterialFlags flags)
{
    constexpr size_t kChunkCapacity = SpriteData::kMaxSprites;
    constexpr size_t kWordsPerSprite = 8;

    PacketWriter out(scene.list.Reserve(GetPacketSize(1 + SpriteData::kHeaderSize, sprites.size(),
                                                      kWordsPerSprite, kChunkCapacity)));
    if (scene.list.HasOverflowed()) {
        return;
    }

    const Mat44& projection = scene.view.GetProjection();
    DmaTag& tag = out.Tag(DmaTag::Next(0), VifCode::SetCycle(1, 1),
                          Unpack(V4x32, SpriteData::kHeaderSize, SpriteData::kScreenScale));
    out.Write(scene.view.GetScreenConstants(), Vec4{projection[0].x / 2, -projection[1].y / 2});

    const gs::Prim prim{.type = gs::PrimType::TriangleStrip,
                        .textured = texture != nullptr,
                        .fogged = !(flags & Material::kNoFog),
                        .blended = true};
    for (size_t sent = 0; sent < sprites.size(); sent += kChunkCapacity) {
        WriteSpriteChunk(
            out, sprites.subspan(sent, std::min(kChunkCapacity, sprites.size() - sent)), prim);
        out.Write(sent == 0 ? VifCode::CallProgram(EntrySlot::kSprites)
                            : VifCode::ContinueProgram());
    }
    out.CloseTag(tag);

    MaterialState material = MaterialToRenderState(flags | Material::kClamp);
    material.key = material.key.WithProgram(Program::kSprites, kSpriteBuffers);
    File(scene, out.GetStart(), texture, material, scene.view.GetDepth(GetMeanPosition(sprites)));
}

}  // namespace qelRender
