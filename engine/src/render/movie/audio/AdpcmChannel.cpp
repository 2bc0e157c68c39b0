#include "render/movie/audio/AdpcmChannel.h"

#include "qelSound/driver/SoundMemory.h"

#include <algorithm>
#include <utility>

namespace qelMovie {
namespace {

constexpr uint32_t kRingSize = 0x4000;
constexpr uint32_t kMemorySize = kRingSize + host::kAdpcmBlockSize;
constexpr uint32_t kMostBacklog = 15'360;
/// Outlasts the driver's service interval, by which the play position lags.
constexpr uint32_t kLeastBacklog = 3072;

constexpr int32_t kTopPriority = 255;
constexpr float kSamplingRate = 48'000.0f;

}  // namespace

bool AdpcmChannel::Open(uint32_t totalSize)
{
    m_unitsToCome = totalSize / kUnitSize;
    m_uploaded = m_played = m_stagedCount = 0;
    m_sample = SND_CreateSample(SND_AllocSRAMNoFail(kMemorySize), kRingSize, kTopPriority);
    return m_sample != nullptr;
}

void AdpcmChannel::Close()
{
    if (m_voice != kNoVoice) {
        SND_ReleaseChannel(std::exchange(m_voice, kNoVoice));
    }
    SND_FreeSample(std::exchange(m_sample, nullptr));
}

bool AdpcmChannel::Play(int32_t leftVolume, int32_t rightVolume)
{
    m_voice = SND_AllocChannel(kAnyCore, kTopPriority, [](int) {});
    if (m_voice == kNoVoice) {
        return false;
    }
    SND_SetChannelSample(m_voice, m_sample);
    SND_SetChannelFreq(m_voice, kSamplingRate);
    SND_SetChannelVolume(m_voice, leftVolume, rightVolume);
    SND_PlayChannel(m_voice);
    return true;
}

void AdpcmChannel::TrackVoice()
{
    const uint32_t offset = SND_GetChannelAddress(m_voice) - m_sample->address;
    if (offset < kRingSize) {
        const uint64_t ahead = (m_uploaded - offset) % kRingSize;
        m_played = m_uploaded - std::min(ahead, m_uploaded);
    }
}

bool AdpcmChannel::IsFull() const
{
    return m_unitsToCome > 0 && GetEnd() - m_played > kMostBacklog;
}

void AdpcmChannel::TakeUnit(ByteRing& source)
{
    Unit unit;
    source.Take({reinterpret_cast<uint8_t*>(&unit), sizeof unit});
    if (m_unitsToCome > 0) {
        Stage(unit, --m_unitsToCome == 0);
    }
}

// The voice loops over its ring: sound that runs dry, cut short or starved, would otherwise be
// heard again from what the ring still holds until the movie ends.
void AdpcmChannel::PadWithSilence()
{
    while (GetEnd() - m_played < kLeastBacklog) {
        Stage({}, false);
    }
}

void AdpcmChannel::Stage(Unit unit, bool endsSound)
{
    uint32_t offset = GetEnd() % kRingSize;
    for (host::AdpcmBlock& block : unit) {
        // The last blocks keep the flags that end the voice, unless it would run out of the ring.
        const uint8_t ringFlags = host::GetRingFlags(offset, kRingSize);
        if (!endsSound || (ringFlags & ~block.flags & host::kAdpcmEnd)) {
            block.flags = ringFlags;
        }
        offset += host::kAdpcmBlockSize;
    }
    m_staging[m_stagedCount++] = unit;
    if (m_stagedCount == m_staging.size() || offset == kRingSize) {
        Upload();
    }
}

void AdpcmChannel::Upload()
{
    if (m_stagedCount > 0) {
        const auto bytes = std::as_bytes(std::span(m_staging).first(m_stagedCount));
        SND_UploadSound(m_sample->address + m_uploaded % kRingSize, bytes, true);
        m_uploaded += bytes.size();
        m_stagedCount = 0;
    }
}

}  // namespace qelMovie
