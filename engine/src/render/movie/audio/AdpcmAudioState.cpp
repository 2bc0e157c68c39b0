/*
 * Splits interleaved compressed sound between a left and a right voice, and keeps the sound driver
 * running meanwhile. Enter opens both channels, Start keys their voices, and Update then services
 * the driver, tracks the voices and refills them, in that order, because the room in a channel is
 * measured from its tracked position.
 */
#include "render/movie/audio/AdpcmAudioState.h"

#include "qelSound/driver/SoundDriver.h"

namespace qelMovie {
namespace {

constexpr Microseconds kServiceInterval = 33'333;
constexpr int32_t kVoiceVolume = 0x7fff;
constexpr uint64_t kSamplesPerFrame = 1600;
/// Puts the position as far ahead of what is heard as that of uncompressed sound is.
constexpr int kPositionLead = 4;

}  // namespace

bool AdpcmAudioState::Enter(const MovieAudioHeader& header)
{
    m_nextChannel = kLeft;
    m_serviceTimer.Reset();
    m_serviceTimer.Start();
    const uint32_t channelSize = static_cast<uint32_t>(header.dataSize) / kChannelCount;
    return m_channels[kLeft].Open(channelSize) && m_channels[kRight].Open(channelSize);
}

void AdpcmAudioState::Leave()
{
    m_playing = false;
    for (AdpcmChannel& channel : m_channels) {
        channel.Close();
    }
    m_serviceTimer.Stop();
}

bool AdpcmAudioState::Start()
{
    // Set before feeding, so that a short start is padded with silence before the voices run.
    m_playing = true;
    FeedChannels();
    if (!m_channels[kLeft].Play(kVoiceVolume, 0) || !m_channels[kRight].Play(0, kVoiceVolume)) {
        return false;
    }
    // The voices are keyed on by the next service, and the first picture is due.
    ServiceDriver();
    return true;
}

void AdpcmAudioState::Update()
{
    if (m_serviceTimer.Elapsed() > kServiceInterval) {
        ServiceDriver();
    }
    if (m_playing) {
        for (AdpcmChannel& channel : m_channels) {
            channel.TrackVoice();
        }
    }
    FeedChannels();
}

int AdpcmAudioState::GetPosition() const
{
    // With 28 samples to a 16-byte block, 9600 bytes played are 16,800 samples, or 10 whole
    // frames, and the result is 14.
    const uint64_t samples =
        m_channels[kLeft].GetPlayed() * host::kAdpcmBlockSamples / host::kAdpcmBlockSize;
    return static_cast<int>(samples / kSamplesPerFrame) + kPositionLead;
}

void AdpcmAudioState::ServiceDriver()
{
    SND_Update(MicrosecondsToSeconds(m_serviceTimer.Restart()));
}

void AdpcmAudioState::FeedChannels()
{
    // Units alternate between the sides, so a full channel holds up the other one too; skipping it
    // would swap left and right.
    while (m_source.GetWaiting() >= AdpcmChannel::kUnitSize && !IsFull()) {
        m_channels[m_nextChannel].TakeUnit(m_source);
        m_nextChannel = (m_nextChannel + 1) % kChannelCount;
    }
    for (AdpcmChannel& channel : m_channels) {
        // Before playback a small backlog is just still filling, and padding would put silence in
        // the middle of the sound.
        if (m_playing) {
            channel.PadWithSilence();
        }
        channel.Upload();
    }
}

}  // namespace qelMovie
