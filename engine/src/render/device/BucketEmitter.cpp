/*
 * Turns sorted draw buckets into a linked DMA chain, putting in front of a packet just the GS
 * register writes that differ from what the one before it left. `Emit` resets the state, walks the
 * opaque, second-pass and sorted lists in that order, and closes with an end marker. `m_state`
 * carries the last key from bucket to bucket and across lists, so buckets must be emitted in the
 * order in which they will run. The texture ring decides where a new batch of uploads begins.
 */
#include "render/device/BucketEmitter.h"

#include "render/device/GsStates.h"
#include "render/texture/Texture.h"

namespace qelRender {

using namespace host;

namespace {

/// Four for the texture and six for the state.
constexpr uint32_t kMaxRegisterWrites = 10;

/// Fog must not add light, so what is added or subtracted fades to black.
bool FogsToBlack(BlendMode blend)
{
    return blend == BlendMode::Additive || blend == BlendMode::Subtractive ||
           blend == BlendMode::DestAlphaAdditive;
}

// The image's registers count blocks from the start of its own data, so the block at which the
// texture sits in GS memory has to be added to each base.
template <class Bases>
Bases Relocate(Bases bases, uint32_t block)
{
    bases.firstBlock += block;
    bases.secondBlock += block;
    bases.thirdBlock += block;
    return bases;
}

void WriteTextureRegisters(PacketWriter& out, const Texture& texture)
{
    const ImageBlock& image = texture.GetData();
    const uint32_t block = texture.GetGsBlock();
    auto tex0 = gs::FromBits<gs::Tex0>(image.tex0);
    tex0.block += block;
    tex0.paletteBlock += block;
    out.Write(packed::Addressed(tex0), packed::Addressed(gs::FromBits<gs::Tex1>(image.tex1)),
              packed::Addressed(Relocate(gs::FromBits<gs::MipBases1>(image.mipBases1), block)),
              packed::Addressed(Relocate(gs::FromBits<gs::MipBases2>(image.mipBases2), block)));
}

}  // namespace

BucketEmitter::BucketEmitter(FrameList& list, const SceneTarget& target, gs::FogColour fogColour,
                             uint32_t vramTop)
    : m_list(list), m_target(target), m_fogColour(fogColour), m_ring(list, vramTop)
{
}

void BucketEmitter::Emit(const DrawBuckets& buckets)
{
    EmitStateReset();
    m_ring.SetLevelOfDetail(true);
    EmitList(buckets.GetOpaque());
    EmitList(buckets.GetSecondPass());
    m_ring.SetLevelOfDetail(false);
    EmitList(buckets.GetSorted());
    EmitEndMarker();

    // Each batch's first draw starts the upload after its own, so the last needs an empty one.
    if (!m_ring.IsEmpty()) {
        m_ring.Flush();
    }
    m_ring.Flush();
}

void BucketEmitter::EmitStateReset()
{
    // Five qwords hold a GIF tag and the four registers.
    DirectPacket out(m_list, 5);
    out.SetRegisters(kSceneStartTest, GetGsAlpha(m_state.blend), gs::Clamp{},
                     gs::TexAlpha{.alpha1 = gs::kFullIntensity});
    m_list.Link(out.Close());
}

void BucketEmitter::EmitList(std::span<DrawBucket* const> list)
{
    const Texture* previous = nullptr;
    for (uint32_t index = 0; index < list.size(); ++index) {
        const DrawBucket& head = *list[index];
        // An untextured head sets `previous` to null, so the same texture on either side of it is
        // bound twice. Chained buckets share their head's texture and never bind.
        const bool binds = head.texture && head.texture != previous;
        EmitBucket(head, index, binds ? Bind(*head.texture, head.depth) : Binding{});
        for (const DrawBucket* bucket = head.next; bucket; bucket = bucket->next) {
            EmitBucket(*bucket, index, {});
        }
        previous = head.texture;
    }
}

BucketEmitter::Binding BucketEmitter::Bind(Texture& texture, float depth)
{
    // The chains point at this scene's buckets. Clearing them here makes the texture's next draw
    // start a new bucket instead of joining one that has already been emitted.
    texture.GetChains() = {};
    return {&texture, m_ring.Schedule(texture, depth)};
}

void BucketEmitter::EmitBucket(const DrawBucket& bucket, uint32_t index, Binding binding)
{
    RenderState key = bucket.key;
    // Default buffers mean that the draw accepts those in force. Copying them into the key keeps
    // the comparison below equal, and lets `m_state` carry them on.
    if (key.buffers == Vu1Buffers{}) {
        key.buffers = m_state.buffers;
    }

    // The packet grows from back to front: each step takes the current start and hands back a new
    // one, so the register writes end up ahead of the texture's wrapping and the draw.
    Qword* first = bucket.packets.first;
    Qword writes[kMaxRegisterWrites];
    PacketWriter registers(writes);
    if (binding.texture) {
        first = binding.texture->WrapPacket(m_list, first);
        WriteTextureRegisters(registers, *binding.texture);
    }
    WriteChangedState(registers, key);

    const uint32_t count = registers.GetQwordCount();
    if (count > 0 || key.buffers != m_state.buffers) {
        // The DMA tag's count leaves out its own qword. A change of blend alone writes two
        // registers, so `directSize` is 3 with the GIF tag, 5 qwords are reserved and the tag
        // counts 4.
        const uint32_t directSize = count > 0 ? 1 + count : 0;
        PacketWriter out(m_list.Reserve(2 + directSize));
        // Binding a texture writes four registers, so this packet exists whenever a batch starts,
        // and the interrupt that goes with it is not lost.
        out.Tag(DmaTag::Next(1 + directSize, first), VifCode::Mark(index),
                binding.startsBatch ? VifCode::FlushAll().WithInterrupt() : VifCode::Flush());
        out.Write(VifCode::Base(key.buffers.base), VifCode::Offset(key.buffers.offset),
                  VifCode::Nop(), count > 0 ? VifCode::Direct(directSize) : VifCode::Nop());
        if (count > 0) {
            out.Write(GifTag::Addressed(count));
            out.WriteBytes(writes, count * sizeof(Qword));
        }
        first = out.GetStart();
    }

    first = m_list.GetResidency().MakeResident(key.programs, first, m_list);
    m_list.Link({first, *bucket.packets.last});
    m_state = key;
}

void BucketEmitter::WriteChangedState(PacketWriter& out, RenderState key) const
{
    // After a draw that disturbs the state, `m_state` no longer tells what the registers hold, so
    // all of them are written again.
    const bool all = m_state.disturbsState;
    if (all || key.clamp != m_state.clamp) {
        const gs::Wrap wrap = key.clamp ? gs::Wrap::Clamp : gs::Wrap::Repeat;
        out.Write(packed::Addressed(gs::Clamp{.wrapU = wrap, .wrapV = wrap}));
    }
    if (all || key.blend != m_state.blend) {
        out.Write(packed::Addressed(GetGsAlpha(key.blend)),
                  packed::Addressed(FogsToBlack(key.blend) ? gs::FogColour{} : m_fogColour));
    }
    if (all || key.noColourWrite != m_state.noColourWrite ||
        key.noAlphaWrite != m_state.noAlphaWrite) {
        // Both masks share one register with the target's address, so a change of either rewrites
        // it whole from the scene's target.
        gs::Frame frame = m_target.frame;
        frame.keptBits = (key.noColourWrite ? gs::Frame::kRgbBits : 0) |
                         (key.noAlphaWrite ? gs::Frame::kAlphaBits : 0);
        out.Write(packed::Addressed(frame));
    }
    if (all || key.noDepthWrite != m_state.noDepthWrite) {
        gs::ZBuffer depth = m_target.depth;
        depth.readOnly = key.noDepthWrite;
        out.Write(packed::Addressed(depth));
    }
    if (all || key.test != m_state.test) {
        out.Write(packed::Addressed(GetGsTest(key.test)));
    }
}

void BucketEmitter::EmitEndMarker()
{
    constexpr uint32_t kEndOfSceneMark = 0xdead;

    PacketWriter out(m_list.Reserve(1));
    out.Tag(DmaTag::Next(0), VifCode::Mark(kEndOfSceneMark), VifCode::FlushAll().WithInterrupt());
    m_list.Link(out.GetStart());
}

}  // namespace qelRender
