#include "render/movie/audio/PcmAudioState.h"

#include "core/log/Log.h"
#include "platform/sound/PcmInput.h"
#include "platform/sound/SoundLibrary.h"
#include "qelSound/driver/SoundMemory.h"

#include <algorithm>
#include <utility>

namespace qelMovie {
namespace {

constexpr uint32_t kUnitSize = host::PcmInput::kUnitSize;
constexpr uint32_t kBytesPerFrame = 6400;
constexpr uint32_t kTransferVolume = 0x7fff;
/// Lasts well beyond the next update.
constexpr uint32_t kLeastBacklog = 8 * kUnitSize;

/// Where the sound processor buffers the block transfer, in its own memory.
constexpr uint32_t kInputAreaAddress = 0x4000;
constexpr std::byte kClearedInputArea[2048] = {};

}  // namespace

bool PcmAudioState::Enter(const MovieAudioHeader&)
{
    m_sent = m_played = 0;
    m_iopRing = host::AllocIoMemory(m_iopRingSize);
    if (m_iopRing == 0) {
        ConsolePrintf("Cannot allocate IOP memory\n");
    }
    return m_iopRing != 0;
}

void PcmAudioState::Leave()
{
    m_playing = false;
    host::SetBlockTransferVolume(0);
    host::StopBlockTransfer();
    SND_UploadSound(kInputAreaAddress, kClearedInputArea, true);
    host::FreeIoMemory(std::exchange(m_iopRing, 0));
}

bool PcmAudioState::Start()
{
    PadWithSilence();
    host::SetBlockTransferVolume(kTransferVolume);
    m_playing = host::StartBlockTransfer(m_iopRing, m_iopRingSize);
    return m_playing;
}

void PcmAudioState::Update()
{
    if (m_playing) {
        TrackPlayPosition();
    }
    while (m_source.GetWaiting() >= kUnitSize && !IsFull()) {
        m_source.Take(ClaimUnit());
    }
    if (m_playing) {
        PadWithSilence();
    }
}

int PcmAudioState::GetPosition() const
{
    return static_cast<int>(m_source.GetRead() / kBytesPerFrame);
}

void PcmAudioState::TrackPlayPosition()
{
    const uint32_t previous = m_played % m_iopRingSize;
    m_played += (host::GetBlockTransferPosition() + m_iopRingSize - previous) % m_iopRingSize;
    // A program that was held up finds that the transfer has run on without it.
    m_sent = std::max(m_sent, m_played);
}

// The transfer loops over its ring: sound that runs dry, cut short or starved, would otherwise be
// heard again from what the ring still holds until the movie ends.
void PcmAudioState::PadWithSilence()
{
    while (m_sent - m_played < kLeastBacklog && !IsFull()) {
        std::ranges::fill(ClaimUnit(), 0);
    }
}

std::span<uint8_t> PcmAudioState::ClaimUnit()
{
    std::byte* const unit = host::ResolveIoAddress(m_iopRing + m_sent % m_iopRingSize, kUnitSize);
    m_sent += kUnitSize;
    return {reinterpret_cast<uint8_t*>(unit), kUnitSize};
}

}  // namespace qelMovie
