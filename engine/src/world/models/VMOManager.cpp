/*
 * Turns waves into blocks of numbers for animated materials. `AddChannel` claims an entry for a
 * render object, the setters reach its channels through `ChangeChannels`, and `Update` advances
 * each running wave, samples it and hands the values to the object. An entry whose object is null
 * is free and has no channels left, which is what lets `TakeFreeEntry` reuse it without clearing
 * it.
 */
#include "world/models/VMOManager.h"

#include "core/math/Angle.h"
#include "core/math/Scalar.h"

namespace qelScene {
namespace {

/// A phase this near to an end of the cycle counts as being at that end.
constexpr float kNearStart = 0.001f;
constexpr float kNearEnd = 0.999f;

/// Channels 1 and 2 cross over, and models are authored that way.
constexpr void (RenderObject::*kSetBlock[])(RenderObject::ChannelValues) = {
    &RenderObject::SetChannelBlock0, &RenderObject::SetChannelBlock2,
    &RenderObject::SetChannelBlock1};

bool Selects(int channel, int index)
{
    return channel == index || channel == VMOManager::kAllChannels;
}

// `std::floor` rounds towards negative infinity, so phases on either side of the cycle come back
// into it: 1.25 gives 0.25, and -0.25 gives 0.75.
float WrapPhase(float phase)
{
    return phase - std::floor(phase);
}

float Sample(VMOPalette palette, float x)
{
    // The middle belongs to the first half, so at exactly 0.5 `StepUp` still gives 0 and
    // `StepDown` still gives 1.
    const bool firstHalf = x <= 0.5f;
    switch (palette) {
    case VMOPalette::One:
        return 1;
    case VMOPalette::Cosine:
        return 0.5f + 0.5f * std::cos(kTwoPi * x);
    case VMOPalette::Falling:
        return 1 - x;
    case VMOPalette::Rising:
        return x;
    case VMOPalette::StepUp:
        return firstHalf ? 0 : 1;
    case VMOPalette::StepDown:
        return firstHalf ? 1 : 0;
    case VMOPalette::Triangle:
        return firstHalf ? 2 * x : 2 - 2 * x;
    // `Zero` has no case of its own and gets its flat 0 here.
    default:
        return 0;
    }
}

void Advance(VMOChannel& channel, float dt)
{
    channel.phase = Saturate(channel.phase + channel.speed * dt);
    if (channel.phase >= 1 || channel.phase < 0) {
        // Only a positive count goes down. `kEndless` is negative, so it never reaches the 0 that
        // means rest.
        if (channel.loops > 0) {
            --channel.loops;
        }
        channel.phase = channel.loops != 0 ? WrapPhase(channel.phase) : 0;
    }
}

// Fills the block with one whole cycle that begins at the present phase, so a moving phase scrolls
// the wave through the block. If a block had 4 values, phase 0.5 would sample at 0.5, 0.75, 0 and
// 0.25.
void SampleCycle(VMOChannel& channel)
{
    constexpr float kStep = 1.0f / RenderObject::kChannelValueCount;
    for (int i = 0; i < RenderObject::kChannelValueCount; ++i) {
        channel.values[i] = Sample(channel.palette, WrapPhase(channel.phase + i * kStep));
    }
}

}  // namespace

VMOManager& VMOManager::Instance()
{
    static VMOManager s_instance;
    return s_instance;
}

VMOManager::Entry* VMOManager::FindEntry(const RenderObject* object)
{
    Entry* found = std::ranges::find(m_entries, object, &Entry::object);
    // Free entries hold null too, so a search for null could match one of them; the test of
    // `object` rules that out.
    return object && found != m_entries.end() ? found : nullptr;
}

VMOManager::Entry& VMOManager::TakeFreeEntry()
{
    for (uint32_t i = m_entries.GetCount(); i-- > 0;) {
        if (!m_entries[i].object) {
            return m_entries[i];
        }
    }
    // Growing the array may move the entries, so no pointer or reference to an entry may be kept
    // across this call.
    return m_entries.EmplaceBack();
}

// Hands `change` the optional itself and not the channel in it, so that `Remove` can empty it.
// `change` runs only for channels that exist, which lets the other callers dereference without a
// test.
template <class Change>
void VMOManager::ChangeChannels(const RenderObject* object, int channel, Change change)
{
    Entry* entry = FindEntry(object);
    for (int i = 0; entry && i < RenderObject::kChannelCount; ++i) {
        if (Selects(channel, i) && entry->channels[i]) {
            change(entry->channels[i]);
        }
    }
}

void VMOManager::AddChannel(RenderObject* object, int channel)
{
    // The number is checked before an entry is taken, so no entry is claimed that would then hold
    // no channel.
    if (!object || !(object->GetModel()->GetRenderFlags() & RenderFlag::kAnimatedMaterial) ||
        channel < 0 || channel > kAllChannels) {
        return;
    }
    Entry* found = FindEntry(object);
    Entry& entry = found ? *found : TakeFreeEntry();
    entry.object = object;
    for (int i = 0; i < RenderObject::kChannelCount; ++i) {
        // A channel that is already there keeps its phase, speed and loops. A new one has 0 loops
        // and rests until `Play`.
        if (Selects(channel, i) && !entry.channels[i]) {
            entry.channels[i].emplace();
        }
    }
}

bool VMOManager::Remove(const RenderObject* object, int channel)
{
    ChangeChannels(object, channel, [](auto& state) { state.reset(); });
    Entry* entry = FindEntry(object);
    if (!entry) {
        return true;
    }
    // The entry stays claimed while another channel is in use; freeing it now would let a
    // different object inherit that channel.
    if (std::ranges::any_of(entry->channels, &std::optional<VMOChannel>::has_value)) {
        return false;
    }
    entry->object = nullptr;
    // The manager itself is never destroyed: once no entry is in use it gives its array back,
    // which would otherwise stay taken from the heap for good.
    if (std::ranges::none_of(m_entries, &Entry::object)) {
        m_entries = Array<Entry>(AllocKind::QelScene);
    }
    return true;
}

// Gives null for `kAllChannels`, which names no single channel. The pointer leads into the entry
// array, so it is good only until channels are next added or removed.
const VMOChannel* VMOManager::GetChannel(const RenderObject* object, int channel)
{
    const VMOChannel* found = nullptr;
    if (channel != kAllChannels) {
        ChangeChannels(object, channel, [&](auto& state) { found = &*state; });
    }
    return found;
}

void VMOManager::Play(const RenderObject* object, int channel, int32_t loops)
{
    ChangeChannels(object, channel,
                   [&](auto& state) { state->loops = loops > 0 ? loops : VMOChannel::kEndless; });
}

void VMOManager::SetSpeed(const RenderObject* object, int channel, float speed)
{
    ChangeChannels(object, channel, [&](auto& state) {
        // A wave that sets out across an end of its cycle must not count that as a cycle.
        if (state->phase < kNearStart && speed < 0) {
            state->phase = kNearEnd;
        } else if (state->phase > kNearEnd && speed > 0) {
            // From phase 0.9995, a wave with one loop left could reach 1 in its next step and be
            // over after a sliver of its cycle. From 0 it has the whole cycle before it.
            state->phase = 0;
        }
        state->speed = speed;
    });
}

void VMOManager::SetPalette(const RenderObject* object, int channel, int32_t palette)
{
    if (palette >= 0 && palette < static_cast<int32_t>(VMOPalette::Count)) {
        ChangeChannels(object, channel, [&](auto& state) {
            state->palette = static_cast<VMOPalette>(palette);
            // Loops and speed are left alone, so a running wave goes on with the new shape from
            // its start.
            state->phase = 0;
        });
    }
}

void VMOManager::Update(float dt)
{
    for (Entry& entry : m_entries) {
        for (int i = 0; i < RenderObject::kChannelCount; ++i) {
            if (!entry.channels[i]) {
                continue;
            }
            VMOChannel& channel = *entry.channels[i];
            // Read before `Advance`, which may bring the loops to 0. The values of that last step
            // must still reach the object, or it would keep those of the step before.
            const bool wasRunning = channel.loops != 0;
            if (wasRunning) {
                Advance(channel, dt);
            }
            // Resting channels are sampled as well, so the values seen through `GetChannel` follow
            // a new palette even though the object is not given them.
            SampleCycle(channel);
            if (wasRunning) {
                (entry.object->*kSetBlock[i])(channel.values);
            }
        }
    }
}

}  // namespace qelScene
