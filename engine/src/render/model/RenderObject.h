#pragma once

#include "render/model/RenderModel.h"

#include <memory>

namespace qelRender {

/// One drawable instance of a render model, with its own colours, textures and scrolling.
///
/// The setters select parts by their texture track and group; `kAllTracks` is the whole group.
class RenderObject {
public:
    static constexpr int kAllTracks = -1;
    static constexpr int kChannelCount = 3;
    static constexpr int kChannelValueCount = 16;
    using ChannelValues = std::span<const float, kChannelValueCount>;

    struct PartState {
        uint16_t scrollU = 0, scrollV = 0;  ///< In 1/4096 of the texture.
        ColourLevels colour;
        Ptr32<Texture> texture;
        uint32_t renderState = 0;  ///< The low bits of the part's render-state key.
        float sortOffset = 0;
    };

    /// The body of `RenderDevice::CreateRenderObject`. Null without a model, or without memory.
    static RenderObject* Create(const RenderModel* model);
    /// Deletes the object at once; what it has drawn in this frame stays.
    void Destroy() { delete this; }

    const RenderModel* GetModel() const { return m_model; }
    /// In bytes: its block's, and a fixed size for the object itself, as memory reports count it.
    uint32_t GetMemoryUsage() const;

    void SetTextureScroll(int track, int group, float u, float v);
    /// 1 is full. An alpha below it makes the parts translucent, and 0 hides them.
    void SetColour(int track, int group, float alpha, float red, float green, float blue);
    /// Null is the default texture. The texture must not be released while the object shows it.
    void SetTexture(int track, Texture* texture, int group);
    /// Parts that have no such frame keep their texture.
    void SetTextureFrame(int track, int frame, int group);
    /// Added to the depth at which the parts are sorted; any but 0 makes them translucent.
    void SetSortOffset(int track, int group, float offset);
    /// In these two `kAllTracks` selects every part, and any other track is one of group 0.
    void SetBlendOverride(int track, bool writeColour, bool writeAlpha);
    void SetDepthWrite(int track, bool on);

    int GetTextureTrackCount() const { return m_model->GetData().textureTrackCount; }
    /// 0 when there is no such track.
    int GetTrackFrameCount(int track, int group) const;

    /// The first of the eight device constants that bend a model which reads them.
    void SetConstantIndex(int index);
    /// Lights the object by `RenderDevice::SetSHLighting` rather than the directional lights.
    void SetSHLit(bool on);
    /// A switch that is handed to the microprograms.
    void SetOption20(bool on);

    /// One cycle of a wave each. Models without animated materials ignore them.
    void SetChannelBlock0(ChannelValues values) { SetChannelBlock(0, values); }
    void SetChannelBlock1(ChannelValues values) { SetChannelBlock(1, values); }
    void SetChannelBlock2(ChannelValues values) { SetChannelBlock(2, values); }

    /// Submits the object to the open scene, unless it lies outside the viewport. Every bone of a
    /// skinned model follows `matrix`.
    void Draw(const Mat44& matrix) const { Draw({&matrix, 1}); }
    /// With a world matrix for each of the model's bones. The first also places its bounds.
    void Draw(std::span<const Mat44> matrices) const;
    /// Draws the device's current shadow or projected texture onto a rigid object.
    void DrawShadowReceiver(const Mat44& matrix) const;

    std::span<const PartState> GetPartStates() const;
    /// All the channels' values in a row; empty without animated materials.
    std::span<const float> GetChannelValues() const;
    int GetConstantIndex() const { return m_constantIndex; }
    /// `host::ObjectFlag` bits.
    uint32_t GetFlags() const { return m_flags; }
    /// How far a screen-copy part displaces the picture, as a fraction of its size.
    float GetRefraction() const { return m_refraction; }

private:
    RenderObject(const RenderModel& model, RenderBlock<std::byte[]> block);
    ~RenderObject() = default;

    std::span<PartState> GetStates() const;
    std::span<float> GetChannels() const;
    void SetChannelBlock(int channel, ChannelValues values);
    template <class Change>
    void ChangeRenderState(int track, Change change);
    template <class Visitor>
    void ForEachPart(int track, int group, Visitor visit);

    const RenderModel* m_model;
    RenderBlock<std::byte[]> m_block;  ///< The part states, then the channels.
    int32_t m_constantIndex = 0;
    uint32_t m_flags = 0;
    float m_refraction = 1.0f / 256;
};

struct RenderObjectDeleter {
    void operator()(RenderObject* object) const { object->Destroy(); }
};

/// Owns a render object.
using RenderObjectPtr = std::unique_ptr<RenderObject, RenderObjectDeleter>;

}  // namespace qelRender
