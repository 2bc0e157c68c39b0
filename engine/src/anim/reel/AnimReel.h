#pragma once

#include "anim/reel/AnimChannel.h"
#include "anim/reel/AnimReelResource.h"

namespace qelAnim {

class ReelCursor;
class Skeleton;

struct ChannelEntry {
    ChannelKey key;
    ChannelWord<AnimChannel> word;
};

/// Which tracks a reel animates; bit n stands for the ids whose low five bits are n.
struct TrackMasks {
    static constexpr uint32_t kRootBit = 1;

    uint32_t group1000 = 0;
    uint32_t group3000 = 0;
    uint32_t group2000 = 0;
    uint32_t bounds = 0;  ///< Bones with animated bounds.
    uint32_t flags = 0;   ///< Bones with a flag channel.
};

/// Where in a reel's table the nine components of one bone are.
struct BoneChannels {
    static constexpr int16_t kNone = -1;

    int16_t index[kTransformPartCount][kAxisCount] = {
        {kNone, kNone, kNone}, {kNone, kNone, kNone}, {kNone, kNone, kNone}};
    bool any = false;
};

/// One recorded motion: channels that share a frame rate and a frame count, and named markers.
/// Whatever plays a reel holds it; the manager only knows its name.
class AnimReel : public RefCounted {
public:
    static constexpr int kNoChannel = -1;
    /// Reels up to this long are decoded once for all their users.
    static constexpr int kMaxCachedFrames = 90;

    /// Takes the resource's packed data. With a manager, the reel is registered under its name.
    AnimReel(AnimReelResource& resource, const Symbol& name, AnimManager* manager);
    AnimReel(const AnimReel&) = delete;
    AnimReel& operator=(const AnimReel&) = delete;
    ~AnimReel() override;

    const Symbol& GetName() const { return m_name; }
    /// Empty unless the reel came with a cell group.
    const Symbol& GetCellGroup() const { return m_cellGroup; }
    void SetNames(const Symbol& name, const Symbol& cellGroup);

    int GetFrameCount() const { return m_frameCount; }
    float GetFrameRate() const { return m_frameRate; }
    /// Seconds: at least a thirtieth, unless there are no channels.
    virtual float GetLength() const;
    const Array<ReelEvent>& GetEvents() const { return m_events; }
    std::span<const ChannelEntry> GetChannels() const { return m_channels; }

    // Finding channels.

    /// A `*hint` of 0 or more is where to scan from, and a match moves it on.
    int FindChannel(ChannelKey key, int* hint = nullptr) const;
    BoneChannels FindBoneChannels(uint16_t boneId) const;
    /// One entry for each bone of the skeleton.
    void BuildBoneMap(const Skeleton& skeleton, Array<BoneChannels>& map) const;
    /// Adds this reel's bits.
    void GetTrackMasks(TrackMasks& masks) const;

    // Sampling. A cursor's position counts in place of the time.

    /// `kNoValue` when there is no such channel.
    float EvaluateChannel(ChannelKey key, float time, ReelCursor* cursor = nullptr) const;
    float GetChannelValue(int index, float time, ReelCursor* cursor = nullptr) const;
    float GetChannelDelta(int index, float from, float to, ReelCursor* cursor = nullptr) const;
    bool IsFlagSet(uint16_t track, float time, ReelCursor* cursor = nullptr) const;
    /// Overwrites the components that have a channel, from the decoded cache if there is one.
    void SampleBone(const BoneChannels& bone, ReelCursor& cursor, BoneTransform& transform) const;

    /// One cursor for each channel, or none when the reel is cached or no channel needs one.
    void CreateCursors(Array<ChannelCursor>& cursors) const;

    // The decoded cache comes with the first user, and outlasts the last by a few frames.

    void AddUser();
    void RemoveUser();
    bool HasCache() const { return !m_columns.IsEmpty(); }
    bool IsParked() const { return m_parked; }
    /// The manager's step for a parked reel. False when it has been taken up again or has expired.
    bool AgeParkedCache();
    void FreeCache();

protected:
    AnimReel(const Symbol& name, float frameRate, int frameCount, Array<ReelEvent> events);

    void Register(AnimManager* manager);

    Array<ChannelEntry> m_channels{AllocKind::AnimReel};

private:
    void BuildChannels(std::span<const ChannelDesc> descriptors);
    void BuildCache();
    float SampleCached(int index, const FramePosition& position,
                       const FramePosition& clamped) const;

    Symbol m_name;
    Symbol m_cellGroup;
    uint16_t m_frameCount;
    float m_frameRate;
    Array<ReelEvent> m_events;
    Array<uint8_t> m_packedData;
    Array<ChannelStorage> m_channelStorage{AllocKind::AnimReel};
    bool m_registered = false;

    bool m_parked = false;
    int m_parkedAge = 0;
    int m_users = 0;
    int m_rowLength = 0;
    Array<float> m_cache{AllocKind::AnimReel};  ///< A row for each frame.
    /// For each channel its constant or its cell in the first row; null for a streamed channel.
    Array<ChannelWord<const float>> m_columns{AllocKind::AnimReel};
};

/// The channels of two reels, the second's winning; the first gives the rate and the markers.
class MergedAnimReel final : public AnimReel {
public:
    MergedAnimReel(AnimReel& first, AnimReel& second, AnimManager* manager);

    /// "first+second"
    static Symbol JoinNames(const AnimReel& first, const AnimReel& second);

    float GetLength() const override;

private:
    RefPtr<AnimReel> m_first;
    RefPtr<AnimReel> m_second;
};

}  // namespace qelAnim
