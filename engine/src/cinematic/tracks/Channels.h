#pragma once

#include "core/containers/SList.h"
#include "core/object/RefPtr.h"

#include <algorithm>
#include <array>

namespace qelScene {

inline constexpr int32_t kChannelCount = 4;
/// Or any other negative number.
inline constexpr int32_t kAllChannels = -1;

constexpr bool IsChannel(int32_t channel)
{
    return channel >= 0 && channel < kChannelCount;
}

/// Whether a command that takes one channel or `kAllChannels` is meant for this one.
constexpr bool SelectsChannel(int32_t selection, int32_t channel)
{
    return selection < 0 || selection == channel;
}

/// Four places that each play one sound or effect, and the resources that wait for them. `Medium`
/// names the `Resource`, its `Instance` and the `Holder` that owns one, and has `IsAlive` and
/// `Stop` for an instance.
template <class Medium>
class Channels {
public:
    using Resource = typename Medium::Resource;
    using Instance = typename Medium::Instance;

    ~Channels() { Clear(kAllChannels); }

    /// Null for a channel that is idle or does not exist.
    Instance* Get(int32_t channel) const
    {
        return IsChannel(channel) && m_playing[channel] ? &*m_playing[channel] : nullptr;
    }

    /// Stops what the channel holds, and puts a new instance in it for the caller to start. Null,
    /// and an idle channel, when the resource makes none.
    Instance* Replace(int32_t channel, Resource& resource)
    {
        assert(IsChannel(channel));
        Stop(channel);
        m_playing[channel] = typename Medium::Holder(resource.CreateInstance());
        return Get(channel);
    }

    /// Returns true when the resource is to be played at once, for which the channel's queue is
    /// dropped. Otherwise it has joined that queue.
    bool Request(int32_t channel, Resource& resource, bool now)
    {
        if (!now && Get(channel)) {
            m_pending.PushBack({channel, &resource});
            return false;
        }
        DropPending(channel);
        return true;
    }

    /// Frees each channel whose instance has ended, and calls `play(channel, resource)` for the
    /// first in its queue.
    template <class Play>
    void Update(Play play)
    {
        for (int32_t channel = 0; channel < kChannelCount; ++channel) {
            if (Get(channel) && !Medium::IsAlive(*Get(channel))) {
                m_playing[channel] = nullptr;
                if (const RefPtr<Resource> next = TakePending(channel)) {
                    play(channel, *next);
                }
            }
        }
    }

    // These take `kAllChannels`, and ignore a channel that does not exist.

    void DropPending(int32_t selection)
    {
        m_pending.RemoveIf(
            [=](const Pending& pending) { return SelectsChannel(selection, pending.channel); });
    }

    template <class Visit>
    void ForEach(int32_t selection, Visit visit) const
    {
        for (int32_t channel = 0; channel < kChannelCount; ++channel) {
            if (SelectsChannel(selection, channel) && Get(channel)) {
                visit(channel, *Get(channel));
            }
        }
    }

    /// Stops what plays, and drops what waits.
    void Clear(int32_t selection)
    {
        DropPending(selection);
        Stop(selection);
    }

private:
    struct Pending {
        int32_t channel;
        RefPtr<Resource> resource;
    };

    void Stop(int32_t selection)
    {
        ForEach(selection, [this](int32_t channel, Instance& instance) {
            Medium::Stop(instance);
            m_playing[channel] = nullptr;
        });
    }

    RefPtr<Resource> TakePending(int32_t channel)
    {
        RefPtr<Resource> first;
        m_pending.RemoveIf([&](const Pending& pending) {
            const bool isFirst = !first && pending.channel == channel;
            if (isFirst) {
                first = pending.resource;
            }
            return isFirst;
        });
        return first;
    }

    std::array<typename Medium::Holder, kChannelCount> m_playing;
    SList<Pending, AllocKind::Cinematic> m_pending;
};

}  // namespace qelScene
