/*
 * Turns a reel's descriptors into channels laid over its packed bytes, finds them by key, and
 * samples single channels or a bone's nine transform components. Lookups rely on the channel table
 * staying in key order. Sampling takes one of two paths: it evaluates the packed channel, or reads
 * a table of decoded frames that users of a short reel share. The user count drives that table:
 * the first user has it built, the last one leaves it parked with the manager, and ageing frees
 * it. A merged reel reuses the channels of its two sources and so keeps both alive.
 */
#include "anim/reel/AnimReel.h"

#include "anim/AnimManager.h"
#include "anim/Skeleton.h"
#include "anim/reel/ReelCursor.h"

namespace qelAnim {
namespace {

// Indexed by part in `SampleBone`, so the order must match `BonePart`: 0 rotation, 1 translation,
// 2 scale.
constexpr Vec4 BoneTransform::*kTransformParts[kTransformPartCount] = {
    &BoneTransform::rotation, &BoneTransform::translation, &BoneTransform::scale};

/// A constant 0 is stored as the smallest denormal, which the console treats as 0 and which would
/// slow down every product here.
float FlushDenormal(float value)
{
    return std::fabs(value) < kSmallestNormalFloat ? 0 : value;
}

// `BuildCache` sizes a row with this test and then hands out cells by it. The two uses must agree,
// or columns would run past the row.
bool IsCacheable(const ChannelEntry& entry)
{
    return entry.word.Get() && entry.word.Get()->GetKind() != ChannelKind::Stream;
}

void AddComponent(BoneChannels& bone, ChannelKey key, size_t index)
{
    // Other parts and axes, such as bounds (part 20) or the flag (axis 8), would index outside the
    // 3 by 3 table.
    if (key.IsTransformComponent()) {
        bone.index[key.part][key.axis] = static_cast<int16_t>(index);
        bone.any = true;
    }
}

}  // namespace

AnimReel::AnimReel(const Symbol& name, float frameRate, int frameCount, Array<ReelEvent> events)
    : m_name(name),
      m_frameCount(static_cast<uint16_t>(frameCount)),
      m_frameRate(frameRate),
      m_events(std::move(events))
{
}

AnimReel::AnimReel(AnimReelResource& resource, const Symbol& name, AnimManager* manager)
    : AnimReel(name, resource.frameRate, static_cast<int>(resource.frameCount), resource.events)
{
    // Clearing the flag marks the packed bytes as taken. A second reel made from the same resource
    // gets the rate and the events but no channels.
    if (std::exchange(resource.isPacked, false)) {
        m_packedData = std::move(resource.packedData);
        BuildChannels(resource.descriptors);
    }
    Register(manager);
}

AnimReel::~AnimReel()
{
    // The manager may be gone before the last reel is. While it exists, it must drop the reel from
    // both places before the memory goes.
    if (AnimManager::Exists()) {
        AnimManager::Get().UnparkReel(*this);
        AnimManager::Get().RemoveAnimReel(*this);
    }
}

void AnimReel::BuildChannels(std::span<const ChannelDesc> descriptors)
{
    m_channels.Reserve(descriptors.size());
    // Constants live in their word and need no storage. Storage gets its full size up front
    // because channel words point into it. Three descriptors with one constant make two storage
    // slots but three table entries.
    m_channelStorage.Resize(std::ranges::count_if(descriptors, [](const ChannelDesc& descriptor) {
        return !ChannelWord<AnimChannel>::IsConstant(descriptor.kindWord);
    }));
    ChannelStorage* storage = m_channelStorage.GetData();
    uint8_t* data = m_packedData.GetData();
    for (const auto& [key, kindWord] : descriptors) {
        // `Create` moves `storage` and `data` on, so each channel starts where the one before it
        // ended. The descriptors must therefore be walked in file order.
        m_channels.PushBack({key, AnimChannel::Create(kindWord, storage, data, m_frameCount)});
    }
}

void AnimReel::Register(AnimManager* manager)
{
    m_registered = manager != nullptr;
    if (manager) {
        manager->AddAnimReel(*this);
    }
}

void AnimReel::SetNames(const Symbol& name, const Symbol& cellGroup)
{
    // The manager knows a reel by its name, so the reel has to be removed under the old name
    // before the members change. A reel that was never registered stays that way.
    AnimManager* manager = m_registered && AnimManager::Exists() ? &AnimManager::Get() : nullptr;
    if (manager) {
        manager->RemoveAnimReel(*this);
    }
    m_name = name;
    m_cellGroup = cellGroup;
    Register(manager);
}

float AnimReel::GetLength() const
{
    constexpr float kShortest = 0.033333f;

    // Constants add no length, so a reel made only of constants reports the shortest length, and
    // one without channels reports 0.
    float length = m_channels.IsEmpty() ? 0 : kShortest;
    for (const ChannelEntry& entry : m_channels) {
        if (const AnimChannel* channel = entry.word.Get()) {
            length = std::max(length, channel->GetLength(*this));
        }
    }
    return length;
}

int AnimReel::FindChannel(ChannelKey key, int* hint) const
{
    const ChannelEntry* begin = m_channels.begin();
    const ChannelEntry* end = m_channels.end();
    const auto comesBefore = [key](const ChannelEntry& entry) { return entry.key < key; };
    // A hint of 0 or more gives a linear scan, which is cheap when keys are asked for in ascending
    // order; keys before the hint are not found. A negative hint gives a binary search over the
    // whole table, and a match then sets it. After a match at index 4 the hint is 5. A miss leaves
    // it alone.
    const ChannelEntry* found =
        hint && *hint >= 0
            ? std::find_if_not(begin + std::min<ptrdiff_t>(*hint, end - begin), end, comesBefore)
            : std::partition_point(begin, end, comesBefore);
    if (found == end || found->key != key) {
        return kNoChannel;
    }
    const auto index = static_cast<int>(found - begin);
    if (hint) {
        *hint = index + 1;
    }
    return index;
}

BoneChannels AnimReel::FindBoneChannels(uint16_t boneId) const
{
    BoneChannels bone;
    // Part 0 and axis 0 make the smallest key of the track, so the search lands on the bone's
    // first channel.
    const ChannelEntry* entry =
        std::ranges::lower_bound(m_channels, ChannelKey{boneId}, {}, &ChannelEntry::key);
    for (; entry != m_channels.end() && entry->key.track == boneId; ++entry) {
        AddComponent(bone, entry->key, entry - m_channels.begin());
    }
    return bone;
}

void AnimReel::BuildBoneMap(const Skeleton& skeleton, Array<BoneChannels>& map) const
{
    // Clearing first makes the resize fill in fresh entries, so nothing survives from an earlier
    // reel's map.
    map.Clear();
    map.Resize(skeleton.GetCount());
    for (const ChannelEntry& entry : m_channels) {
        // Bone ids below 0x1000 sort ahead of the group ids, so the first group entry ends the
        // scan.
        if (entry.key.GetCategory() != TrackCategory::Bone) {
            break;
        }
        if (const Bone* bone = skeleton.FindBone(entry.key.track)) {
            AddComponent(map[bone->ref.index], entry.key, &entry - m_channels.begin());
        }
    }
}

void AnimReel::GetTrackMasks(TrackMasks& masks) const
{
    for (const auto& [key, word] : m_channels) {
        // Ids 32 apart share a bit: tracks 1 and 33 both set bit 1. A set bit says only that one
        // of them may be present.
        const uint32_t bit = 1u << key.track % 32;
        switch (key.GetCategory()) {
        case TrackCategory::Bone:
            masks.bounds |= key.part == kBoundsPart ? bit : 0;
            masks.flags |= key.axis == kFlagAxis ? bit : 0;
            break;
        case TrackCategory::Group1000:
            masks.group1000 |= bit;
            break;
        case TrackCategory::Group2000:
            masks.group2000 |= bit;
            break;
        case TrackCategory::Group3000:
            masks.group3000 |= bit;
            break;
        }
    }
}

float AnimReel::EvaluateChannel(ChannelKey key, float time, ReelCursor* cursor) const
{
    const int index = FindChannel(key);
    return index == kNoChannel ? kNoValue : GetChannelValue(index, time, cursor);
}

float AnimReel::GetChannelValue(int index, float time, ReelCursor* cursor) const
{
    const ChannelWord<AnimChannel> word = m_channels[index].word;
    // A constant has no channel object to call, so it is answered before `Get` is used.
    if (word.IsConstant()) {
        return word.GetConstant();
    }
    return cursor ? word.Get()->Evaluate(cursor->FindCursor(*this, index), cursor->GetPosition())
                  : word.Get()->Evaluate(nullptr, FramePosition::FromTime(time, m_frameRate));
}

float AnimReel::GetChannelDelta(int index, float from, float to, ReelCursor* cursor) const
{
    const float start = GetChannelValue(index, from, cursor);
    return GetChannelValue(index, to, cursor) - start;
}

bool AnimReel::IsFlagSet(uint16_t track, float time, ReelCursor* cursor) const
{
    constexpr float kThreshold = 0.001f;
    // A missing channel evaluates to `kNoValue`, which is far below the threshold, so it reads as
    // not set.
    return EvaluateChannel({track, kRotationPart, kFlagAxis}, time, cursor) > kThreshold;
}

void AnimReel::SampleBone(const BoneChannels& bone, ReelCursor& cursor,
                          BoneTransform& transform) const
{
    const FramePosition position = cursor.GetPosition();
    const FramePosition clamped = position.ClampedTo(m_frameCount);
    for (int part = 0; part < kTransformPartCount; ++part) {
        for (int axis = 0; axis < kAxisCount; ++axis) {
            const int index = bone.index[part][axis];
            if (index == BoneChannels::kNone) {
                continue;
            }
            // The time of 0 is a filler, as the cursor's position counts instead.
            const float value = HasCache() ? SampleCached(index, position, clamped)
                                           : GetChannelValue(index, 0, &cursor);
            // A channel without a value here leaves the component as the caller set it.
            if (value != kNoValue) {
                (transform.*kTransformParts[part])[axis] = FlushDenormal(value);
            }
        }
    }
}

float AnimReel::SampleCached(int index, const FramePosition& position,
                             const FramePosition& clamped) const
{
    const ChannelWord<const float> column = m_columns[index];
    if (column.IsConstant()) {
        return column.GetConstant();
    }
    // A null column is a streamed channel, which is not decoded ahead and gets the unclamped
    // position.
    if (!column.Get()) {
        return m_channels[index].word.Get()->Evaluate(nullptr, position);
    }
    // One frame is one row. With 5 cells to a row, column 2 at frame 3 is cell 17, and its next
    // frame is cell 22. Skipping the blend at fraction 0 keeps the last frame from reading a row
    // beyond the table.
    const float* cell = column.Get() + clamped.frame * m_rowLength;
    return clamped.fraction == 0 ? *cell : Lerp(*cell, cell[m_rowLength], clamped.fraction);
}

void AnimReel::CreateCursors(Array<ChannelCursor>& cursors) const
{
    cursors.Clear();
    if (HasCache()) {
        return;
    }
    for (uint32_t i = 0; i < m_channels.GetCount(); ++i) {
        const AnimChannel* channel = m_channels[i].word.Get();
        // The array grows to the full channel count at the first channel that needs a cursor, so
        // that it shares the channels' indices. If none does, it stays empty.
        if (const auto cursor = channel ? channel->CreateCursor() : std::nullopt) {
            cursors.Resize(m_channels.GetCount());
            cursors[i] = *cursor;
        }
    }
}

void AnimReel::AddUser()
{
    ++m_users;
    // A parked reel still has its cache, so a returning user costs no decoding.
    if (!HasCache() && m_frameCount > 0 && m_frameCount <= kMaxCachedFrames) {
        BuildCache();
    }
}

void AnimReel::RemoveUser()
{
    // The order of the tests matters, since the second one does the decrement. A reel taken up and
    // released again between two manager updates is still parked and must not be parked twice.
    if (m_users == 0 || --m_users > 0 || !HasCache() || m_parked) {
        return;
    }
    if (AnimManager::Exists()) {
        m_parked = true;
        m_parkedAge = 0;
        AnimManager::Get().ParkReel(*this);
    } else {
        // Without a manager nothing would age the cache, so it goes at once.
        FreeCache();
    }
}

bool AnimReel::AgeParkedCache()
{
    constexpr int kUpdatesToExpiry = 5;

    // A reel in use again keeps its cache and only leaves the parked state. Otherwise four calls
    // return true, and the fifth frees the cache and returns false.
    if (m_users > 0) {
        m_parked = false;
    } else if (++m_parkedAge == kUpdatesToExpiry) {
        FreeCache();
    }
    return m_parked;
}

void AnimReel::FreeCache()
{
    m_cache = Array<float>(AllocKind::AnimReel);
    // `HasCache` looks at the columns, which point into the cells, so both arrays must go
    // together.
    m_columns = Array<ChannelWord<const float>>(AllocKind::AnimReel);
    m_parked = false;
}

void AnimReel::BuildCache()
{
    using Column = ChannelWord<const float>;

    // Over 10 frames, a constant, a byte, a streamed and a cubic channel give rows of 2 cells and
    // 20 floats in all. Each channel still gets a column entry, so that columns and channels share
    // indices.
    m_rowLength = static_cast<int>(std::ranges::count_if(m_channels, IsCacheable));
    m_cache.Resize(m_rowLength * m_frameCount);
    m_columns.Reserve(m_channels.GetCount());
    float* cell = m_cache.GetData();
    for (const ChannelEntry& entry : m_channels) {
        if (IsCacheable(entry)) {
            entry.word.Get()->Decode(cell, m_frameCount, m_rowLength);
            m_columns.PushBack(Column(cell++));
        } else if (entry.word.IsConstant()) {
            m_columns.PushBack(Column::FromConstant(entry.word.GetConstant()));
        } else {
            m_columns.PushBack({});
        }
    }
}

MergedAnimReel::MergedAnimReel(AnimReel& first, AnimReel& second, AnimManager* manager)
    : AnimReel(JoinNames(first, second), first.GetFrameRate(),
               std::min(first.GetFrameCount(), second.GetFrameCount()), first.GetEvents()),
      m_first(&first),
      m_second(&second)
{
    // Sized for the case of no shared keys, then cut to what the union wrote: 3 and 2 channels
    // with one key in common leave 4. The result is in key order because both inputs are.
    m_channels.Resize(first.GetChannels().size() + second.GetChannels().size());
    // Of two equal keys, a union keeps the one from its first range.
    const auto merged =
        std::ranges::set_union(second.GetChannels(), first.GetChannels(), m_channels.begin(), {},
                               &ChannelEntry::key, &ChannelEntry::key);
    m_channels.Truncate(merged.out - m_channels.begin());
    Register(manager);
}

Symbol MergedAnimReel::JoinNames(const AnimReel& first, const AnimReel& second)
{
    return Symbol(first.GetName().ToString() + "+" + second.GetName().GetText());
}

float MergedAnimReel::GetLength() const
{
    // Channels of the longer source still report their own length, so the shorter frame count has
    // to cap it.
    return std::min(SafeDivide(GetFrameCount(), GetFrameRate()), AnimReel::GetLength());
}

}  // namespace qelAnim
