/*
 * Keeps the drawing state of one instance of a shared render model. A single block holds a
 * PartState for each part and, for models with animated materials, the channel values after them;
 * GetStates() and GetChannels() are views into it. The part setters go through ForEachPart(),
 * which pairs each state with the material of the same index. Draw() then hands the whole object
 * to the open scene. The model is borrowed, so it must outlive the object.
 */
#include "render/model/RenderObject.h"

#include "render/device/PS2RenderDevice.h"
#include "render/draw/ModelSubmission.h"

namespace qelRender {
namespace {

// Tracks are compared by their low seven bits: 0x85 selects track 5.
constexpr int kTrackMask = 0x7f;

// 48 floats or none. Create() sizes the block by this count, and GetChannels() spans it.
size_t GetChannelValueCount(const RenderModel& model)
{
    const bool animated = model.GetData().type == ModelType::AnimatedMaterial;
    return animated ? RenderObject::kChannelCount * RenderObject::kChannelValueCount : 0;
}

/// A texture repeats, so only the fraction counts.
uint16_t ToScroll(float offset)
{
    // The cast to unsigned wraps negative offsets correctly, as the unit of 4096 divides 2^32:
    // -0.25 gives -1024, which becomes 3072, or 0.75.
    constexpr float kUnit = host::BatchData::kTextureUnit;
    return static_cast<uint32_t>(FloatToInt(offset * kUnit)) % static_cast<uint32_t>(kUnit);
}

uint32_t WithFlag(uint32_t flags, uint32_t flag, bool on)
{
    return on ? flags | flag : flags & ~flag;
}

}  // namespace

RenderObject* RenderObject::Create(const RenderModel* model)
{
    if (!model) {
        return nullptr;
    }
    const size_t size =
        model->GetParts().size() * sizeof(PartState) + GetChannelValueCount(*model) * sizeof(float);
    // Aligned for PartState, which comes first. Its size is a multiple of a float's alignment, so
    // the channels follow without padding.
    auto block = RenderAllocArray<std::byte>(size, alignof(PartState), AllocKind::RModel);
    return block ? new (AllocKind::RenderInst) RenderObject(*model, std::move(block)) : nullptr;
}

RenderObject::RenderObject(const RenderModel& model, RenderBlock<std::byte[]> block)
    : m_model(&model), m_block(std::move(block))
{
    // The fields not named here, the scroll and the sort offset, take their default of 0.
    for (size_t i = 0; PartState & state : GetStates()) {
        const PartMaterial& material = model.GetMaterials()[i];
        state = {.colour = material.colour,
                 .texture = model.GetTexture(material.textureIndex),
                 .renderState = model.GetParts()[i].renderState};
        ++i;
    }
    std::ranges::fill(GetChannels(), 0.0f);
}

std::span<RenderObject::PartState> RenderObject::GetStates() const
{
    return {reinterpret_cast<PartState*>(m_block.get()), m_model->GetParts().size()};
}

std::span<float> RenderObject::GetChannels() const
{
    return {reinterpret_cast<float*>(m_block.get() + GetStates().size_bytes()),
            GetChannelValueCount(*m_model)};
}

std::span<const RenderObject::PartState> RenderObject::GetPartStates() const
{
    return GetStates();
}

std::span<const float> RenderObject::GetChannelValues() const
{
    return GetChannels();
}

uint32_t RenderObject::GetMemoryUsage() const
{
    constexpr uint32_t kReportedSize = 28;
    return RenderBlockSize(m_block.get()) + kReportedSize;
}

// Only the low bit of `group` counts, so 2 means group 0. kAllTracks needs its own test, as the
// mask would turn -1 into track 127. The index also moves on for parts that don't match, which
// keeps states and materials in step.
template <class Visitor>
void RenderObject::ForEachPart(int track, int group, Visitor visit)
{
    for (size_t i = 0; PartState & state : GetStates()) {
        const PartMaterial& material = m_model->GetMaterials()[i++];
        if (material.group == (group & 1) &&
            (track == kAllTracks || material.track == (track & kTrackMask))) {
            visit(state, material);
        }
    }
}

void RenderObject::SetTextureScroll(int track, int group, float u, float v)
{
    ForEachPart(track, group, [&](PartState& state, const PartMaterial&) {
        state.scrollU = ToScroll(u);
        state.scrollV = ToScroll(v);
    });
}

void RenderObject::SetColour(int track, int group, float alpha, float red, float green, float blue)
{
    const ColourLevels colour = ToColourLevels(red, green, blue, alpha);
    ForEachPart(track, group,
                [&](PartState& state, const PartMaterial&) { state.colour = colour; });
}

void RenderObject::SetTexture(int track, Texture* texture, int group)
{
    ForEachPart(track, group, [&](PartState& state, const PartMaterial&) {
        state.texture = texture ? texture : PS2RenderDevice::Get().GetDefaultTexture();
    });
}

// A material's frames lie in a row in the model's texture list: with textureIndex 6 and frameCount
// 4, frame 3 shows texture 9 and frame 4 changes nothing.
void RenderObject::SetTextureFrame(int track, int frame, int group)
{
    ForEachPart(track, group, [&](PartState& state, const PartMaterial& material) {
        if (frame >= 0 && frame < material.frameCount) {
            state.texture = m_model->GetTexture(material.textureIndex + frame);
        }
    });
}

void RenderObject::SetSortOffset(int track, int group, float offset)
{
    ForEachPart(track, group,
                [&](PartState& state, const PartMaterial&) { state.sortOffset = offset; });
}

// Unpacks each selected part's key, lets `change` edit it and packs it again. ForEachPart()
// handles one group at a time, hence the second pass for kAllTracks.
template <class Change>
void RenderObject::ChangeRenderState(int track, Change change)
{
    const auto apply = [&](PartState& state, const PartMaterial&) {
        RenderState key = RenderState::FromBits(state.renderState);
        change(key);
        state.renderState = key.ToBits();
    };
    ForEachPart(track, 0, apply);
    if (track == kAllTracks) {
        ForEachPart(track, 1, apply);
    }
}

void RenderObject::SetBlendOverride(int track, bool writeColour, bool writeAlpha)
{
    ChangeRenderState(track, [&](RenderState& key) {
        key.noColourWrite = !writeColour;
        key.noAlphaWrite = !writeAlpha;
    });
}

void RenderObject::SetDepthWrite(int track, bool on)
{
    ChangeRenderState(track, [&](RenderState& key) { key.noDepthWrite = !on; });
}

// The first material that matches decides. Any group but 0 counts as 1 here, and the track is
// compared without the mask.
int RenderObject::GetTrackFrameCount(int track, int group) const
{
    for (const PartMaterial& material : m_model->GetMaterials()) {
        if (material.track == track && material.group == (group != 0)) {
            return material.frameCount;
        }
    }
    return 0;
}

void RenderObject::SetConstantIndex(int index)
{
    // Keeps the whole run of kBendVectorCount constants within the table, not just its first.
    m_constantIndex =
        std::clamp<int>(index, 0, kVu1ConstantCount - host::PartData::kBendVectorCount);
}

void RenderObject::SetSHLit(bool on)
{
    m_flags = WithFlag(m_flags, host::ObjectFlag::kSHLit, on);
}

void RenderObject::SetOption20(bool on)
{
    m_flags = WithFlag(m_flags, host::ObjectFlag::kOption20, on);
}

// Copies the values, so the caller's array need not outlive the call. Channel 1 fills floats 16 to
// 31.
void RenderObject::SetChannelBlock(int channel, ChannelValues values)
{
    if (const std::span<float> channels = GetChannels(); !channels.empty()) {
        std::ranges::copy(values, channels.begin() + channel * kChannelValueCount);
    }
}

void RenderObject::Draw(std::span<const Mat44> matrices) const
{
    if (Scene* scene = PS2RenderDevice::Get().GetScene(); scene && !matrices.empty()) {
        SubmitObject(*scene, *this, matrices, Culling::Viewport);
    }
}

void RenderObject::DrawShadowReceiver(const Mat44& matrix) const
{
    PS2RenderDevice& device = PS2RenderDevice::Get();
    if (Scene* scene = device.GetScene()) {
        device.GetProjection().DrawReceiver(*scene, *this, matrix);
    }
}

}  // namespace qelRender
