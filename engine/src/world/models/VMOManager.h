#pragma once

#include "core/containers/Array.h"
#include "render/model/RenderObject.h"

#include <array>
#include <optional>

namespace qelScene {

/// The shapes that a material channel can follow over one cycle.
enum class VMOPalette { Zero, One, Cosine, Falling, Rising, StepUp, StepDown, Triangle, Count };

/// One wave that runs through an animated material.
struct VMOChannel {
    static constexpr int32_t kEndless = -1;

    int32_t loops = 0;  ///< The cycles still to run.
    float phase = 0;    ///< In [0, 1).
    float speed = 0;    ///< Cycles per second.
    VMOPalette palette = VMOPalette::Zero;
    std::array<float, RenderObject::kChannelValueCount> values{};
};

/// Runs the channels of the render objects whose models have animated materials. Whoever holds such
/// an object removes its channels before destroying it.
///
/// A channel is 0, 1, 2 or `kAllChannels`. Other numbers, and channels that were never added, are
/// ignored.
class VMOManager {
public:
    static constexpr int kAllChannels = RenderObject::kChannelCount;

    static VMOManager& Instance();

    /// Does nothing for null, and for an object without animated materials.
    void AddChannel(RenderObject* object, int channel);
    /// Returns whether the object is left without channels.
    bool Remove(const RenderObject* object, int channel);
    const VMOChannel* GetChannel(const RenderObject* object, int channel);

    /// Runs that many cycles from the present phase; 0 or less is endless.
    void Play(const RenderObject* object, int channel, int32_t loops);
    /// Runs to the end of the cycle, and rests there.
    void Stop(const RenderObject* object, int channel) { Play(object, channel, 1); }
    void SetSpeed(const RenderObject* object, int channel, float speed);
    /// Starts over with the `VMOPalette` of that number, if there is one.
    void SetPalette(const RenderObject* object, int channel, int32_t palette);

    void Update(float dt);

private:
    struct Entry {
        RenderObject* object = nullptr;  ///< Null while the entry is free.
        std::array<std::optional<VMOChannel>, RenderObject::kChannelCount> channels;
    };

    VMOManager() = default;

    Entry* FindEntry(const RenderObject* object);
    Entry& TakeFreeEntry();
    template <class Change>
    void ChangeChannels(const RenderObject* object, int channel, Change change);

    Array<Entry> m_entries{AllocKind::QelScene};
};

}  // namespace qelScene
