/*
 * Plays long sounds while their files are still being read, using a fixed set of stream records.
 * SNDSTRM_ServiceFiles drives the work: finished reads arrive in OnPieceRead, which hands each
 * piece on to one ring per channel. The update pass then asks for the next piece, counts down to
 * the start of the voices and refills the half of the sound buffer that is not being played. Owner
 * callbacks can free the record, so the code after them returns or looks at the state again. A
 * record with a read in flight stays occupied until that read has called back, and its file is
 * destroyed later, outside of file callbacks.
 */
#include "qelSound/driver/SoundStream.h"

#include "core/containers/Array.h"
#include "core/log/Log.h"
#include "files/FileSystem.h"
#include "platform/sound/Adpcm.h"
#include "platform/sound/StreamServer.h"
#include "platform/storage/StreamFileServer.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/driver/IopMemory.h"
#include "qelSound/driver/SoundMemory.h"
#include "qelSound/driver/SoundVoices.h"
#include "qelSound/driver/StreamHeader.h"

#include <array>
#include <cstring>

namespace qelSound {
namespace {

// One read from the file, shared by the channels: a mono ring receives up to 32,768 bytes of it,
// each ring of a stereo stream up to 16,384.
constexpr int32_t kPieceSize = 0x8000;
constexpr int32_t kBufferSize = host::kStreamBufferSize;
// The unit of every refill after the prime. The voice plays one half while the other is filled.
constexpr int32_t kHalfBuffer = kBufferSize / 2;
constexpr int32_t kMaxRingSize = 0x20000;
constexpr int32_t kMinRingSize = 0x8000;
/// The header and a piece.
constexpr int32_t kFirstReadSize = StreamHeader::kSize + kPieceSize;

// One above the highest priority that SND_AllocSRAMNoFail evicts, so such an allocation leaves
// stream buffers alone.
constexpr int32_t kBufferSamplePriority = 255;
// ChooseVoice takes only voices of strictly lower priority, so one stream's request cannot steal a
// voice from another stream.
constexpr int32_t kVoicePriority = 256;

// In passes. A stereo stream is primed with half a buffer only, and needs time for a second piece.
constexpr int kNoCountdown = -1;
// Each Update takes one off the countdown, and the voices start in the pass that finds 0. A delay
// of 10 is ten waiting passes and a start in the eleventh.
constexpr int kStartDelay = 10;
constexpr int kStereoStartDelay = 20;

constexpr uint32_t kMaxPathLength = 255;
constexpr uint32_t kMaxNameLength = 63;

void SndStreamLoadCallback(host::IoAddress piece, int32_t size, void* stream);
void StreamChannelLost(int voice);

/// The files of freed streams. A stream can be freed from within its file's callback, so they are
/// destroyed later.
Array<std::unique_ptr<ArchiveFile>> g_retiredFiles;
/// Set while the stream code itself gives a voice back.
bool g_releasingVoice = false;

}  // namespace

/// One of the four stream records.
class SoundStream {
public:
    // IsRunning tests the range from Priming to Playing, so the order of these values matters.
    // CancelRead enters Stopping and Freeing, which last until the cancelled read calls back,
    // except that a stream in Stopping can still be freed.
    enum class State {
        Free,
        Priming,
        Primed,
        CountingDown,
        Playing,
        Stopping,  ///< Stopped with a read in flight.
        Stopped,
        Freeing,  ///< Freed with a read in flight.
    };

    bool IsInUse() const { return m_state != State::Free; }
    bool IsActive() const { return IsInUse() && m_state != State::Stopped; }
    bool IsRunning() const { return m_state >= State::Priming && m_state <= State::Playing; }
    const char* GetName() const { return m_name.CStr(); }
    SoundStreamOwner* GetOwner() const { return m_owner; }
    float GetSampleRate() const { return static_cast<float>(m_sampleRate); }

    bool Open(const String& path, SoundStreamOwner& owner);
    void Play();
    void Stop();
    void Free();

    void SetPaused(bool paused);
    void SetVolume(int32_t left, int32_t right);
    void GetVolume(float& left, float& right) const;
    void SetReverb(int32_t level);

    void PollFile();
    void OnPieceRead(host::IoAddress piece, int32_t size);
    void Update();
    /// False when the voice is not this stream's.
    bool OnVoiceLost(int voice);

private:
    /// The bits of `m_flags`.
    enum Flag : uint32_t {
        kStartWhenPrimed = 1,
        kPrimePending = 2,
        kReading = 4,
        kPaused = 0x20,
    };

    // What one channel holds; 0 and null mean not allocated. The sample record owns the block at
    // `buffer`, so Free gives back the sample and the ring, and never the buffer by itself.
    struct Channel {
        int voice = kNoVoice;
        host::IoAddress ring = 0;
        uint32_t buffer = 0;
        SampleRecord* sample = nullptr;
    };

    bool Has(Flag flag) const { return m_flags & flag; }
    void Set(uint32_t flags, bool on) { m_flags = on ? m_flags | flags : m_flags & ~flags; }
    bool IsLooping() const { return m_loopStart != StreamHeader::kNoLoop; }
    bool IsStereo() const { return m_channelCount == 2; }
    // Empty until the header has been read. Cleanup walks `m_channels` itself, where unused
    // entries hold no voice, ring or sample.
    std::span<Channel> GetChannels() { return std::span(m_channels).first(m_channelCount); }

    /// Bytes of each channel that wait in its ring.
    int32_t GetBuffered() const { return static_cast<int32_t>(m_writePosition - m_readPosition); }
    /// How much of the next `size` bytes of each channel is sound rather than silence.
    int32_t GetDataAhead(int32_t size) const { return std::min(m_remaining, size); }
    /// Bytes of each channel's data in one round of the file.
    int32_t GetRoundSize() const
    {
        // Needs the header, since the channel count is 0 before ReadHeader succeeds.
        return (m_fileEnd - StreamHeader::kSize) / static_cast<int32_t>(m_channelCount);
    }

    void Read(int32_t size);
    void RequestData();
    bool ReadHeader(host::IoAddress piece);
    bool AllocChannelMemory(Channel& channel);
    host::IoAddress AllocRing();
    void StorePiece(host::IoAddress piece, int32_t offset, int32_t size);
    host::StreamRefill TakeRefill(int32_t bufferOffset, int32_t size);
    void StartVoices();
    void RefillPlayedHalf();
    int ReleaseVoices();
    void CancelRead(State waitingState);

    State m_state = State::Free;
    uint32_t m_flags = 0;
    String m_name;
    SoundStreamOwner* m_owner = nullptr;
    int m_countdown = kNoCountdown;

    std::unique_ptr<ArchiveFile> m_file;
    // The file's size at first. ReadHeader cuts it back to the end of the last whole block.
    int32_t m_fileEnd = 0;
    int32_t m_filePosition = 0;
    int32_t m_loopStart = StreamHeader::kNoLoop;  ///< In bytes of the file's data.
    int32_t m_sampleRate = 0;
    uint32_t m_channelCount = 0;  ///< 0 until the header has been read.

    // The channels move in step, so these hold for each of them.
    int32_t m_ringSize = kMaxRingSize;
    // Running totals that are not wrapped at the ring size, which is sent along with them. Their
    // difference survives an overflow, and is negative once silence has been taken past the last
    // stored byte: a mono sound of 20,000 bytes has 20,000 written and 32,768 read after the
    // prime, a difference of -12,768.
    uint32_t m_writePosition = 0;
    uint32_t m_readPosition = 0;
    int32_t m_remaining = 0;   ///< Not yet in sound memory; below 0, silence that has followed.
    int32_t m_filledUpTo = 0;  ///< The end of the buffer half that was filled last.
    std::array<Channel, host::kMaxStreamChannels> m_channels;

    // Volumes and reverb are kept here while there are no voices, and StartVoices applies them.
    int32_t m_leftVolume = kUnitChannelVolume;
    int32_t m_rightVolume = kUnitChannelVolume;
    int32_t m_reverb = 0;
};

// Takes a free record into use and starts the first read. The state leaves Free only after the
// file is open, so a failed call leaves the record available.
bool SoundStream::Open(const String& path, SoundStreamOwner& owner)
{
    FileMount* mount = FileSystem::GetDefaultMount();
    m_file = mount ? mount->OpenArchive(path.Substr(0, kMaxPathLength)) : nullptr;
    if (!m_file) {
        return false;
    }
    SoundDebugPrint("SNDSTRM: creating %s\n", path.CStr());
    m_name = path.Substr(0, kMaxNameLength);
    m_owner = &owner;
    m_fileEnd = m_file->GetSize();
    m_state = State::Priming;
    Set(kPrimePending, true);
    // An empty file still asks for one byte rather than none. A file too short to hold a block is
    // refused by ReadHeader, not here.
    Read(std::clamp(m_fileEnd, 1, kFirstReadSize));
    return true;
}

// Before the prime this only leaves a note for StorePiece, which then starts the countdown itself.
// In states other than Priming and Primed the call does nothing.
void SoundStream::Play()
{
    if (m_state == State::Priming) {
        Set(kStartWhenPrimed, true);
    } else if (m_state == State::Primed) {
        m_state = State::CountingDown;
        // Stereo gets the short delay here too. While it waited in Primed, Update went on
        // requesting its second piece.
        m_countdown = kStartDelay;
    }
}

// Ends playback but keeps the rings, buffers and file until Free. A stream that is not running is
// left alone, so a second call does not reach the owner again.
void SoundStream::Stop()
{
    if (!IsRunning()) {
        return;
    }
    const int voice = ReleaseVoices();
    // Set before CancelRead, which replaces it with Stopping if a read is in flight.
    m_state = State::Stopped;
    CancelRead(State::Stopping);
    // Last, since the owner will free this record.
    m_owner->OnStreamStopped(voice);
}

// Gives back all that the stream holds. The owner is told only if there was still a voice, so a
// Free that follows Stop, whose voices are already gone, does not report a second time.
void SoundStream::Free()
{
    if (m_state == State::Free || m_state == State::Freeing) {
        SoundDebugPrint("Unallocated stream free %s\n", GetName());
        return;
    }
    // Taken now because the reset below clears the member.
    SoundStreamOwner* owner = m_owner;
    const int voice = ReleaseVoices();
    for (Channel& channel : m_channels) {
        SND_FreeSample(channel.sample);
        if (channel.ring != 0) {
            IOPMEM_Free(channel.ring);
        }
        channel = {};
    }

    CancelRead(State::Freeing);
    // Moved rather than destroyed, since Free may be running inside this very file's callback.
    // With the member empty, the later reset in OnPieceRead destroys no file either.
    g_retiredFiles.PushBack(std::move(m_file));
    // A record in Freeing has to keep its state. Otherwise AllocStream could hand it out while the
    // old read can still call back into it.
    if (m_state != State::Freeing) {
        *this = {};
    }
    // The record is Free or Freeing by now, so an owner that answers with SNDSTRM_FreeStream only
    // meets the early return at the top.
    if (voice != kNoVoice) {
        owner->OnStreamStopped(voice);
    }
}

/// Returns the first channel's former voice.
int SoundStream::ReleaseVoices()
{
    m_countdown = kNoCountdown;
    Set(kStartWhenPrimed, false);

    const int first = m_channels[0].voice;
    g_releasingVoice = true;
    for (Channel& channel : m_channels) {
        if (channel.voice != kNoVoice) {
            SoundDebugPrint("Stopping: %d\n", channel.voice);
            // The channel's entry is cleared before the call, because SND_FreeChannel runs
            // StreamChannelLost before it returns. `g_releasingVoice` tells that callback that the
            // loss is expected.
            SND_FreeChannel(std::exchange(channel.voice, kNoVoice));
        }
    }
    g_releasingVoice = false;
    return first;
}

/// A cancelled read is still called back; until then the record waits in `waitingState`.
void SoundStream::CancelRead(State waitingState)
{
    if (Has(kReading)) {
        SoundDebugPrint("Cancelling a streamload!\n");
        // Changed before Cancel, so that a callback made during that call would already find the
        // stream not running.
        m_state = waitingState;
        m_file->Cancel();
    }
}

void SoundStream::SetPaused(bool paused)
{
    // Remembered even without voices, for StartVoices to apply. The countdown goes on while the
    // stream is paused.
    Set(kPaused, paused);
    for (const Channel& channel : m_channels) {
        if (channel.voice != kNoVoice) {
            (paused ? SND_PauseChannel : SND_ResumeChannel)(channel.voice);
        }
    }
}

void SoundStream::SetVolume(int32_t left, int32_t right)
{
    m_leftVolume = left;
    m_rightVolume = right;
    if (m_channels[0].voice != kNoVoice) {
        // A mono voice plays on both sides. In stereo the first channel is kept to the left and
        // the second to the right.
        SND_SetChannelVolume(m_channels[0].voice, left, IsStereo() ? 0 : right);
    }
    if (m_channels[1].voice != kNoVoice) {
        SND_SetChannelVolume(m_channels[1].voice, 0, right);
    }
}

void SoundStream::GetVolume(float& left, float& right) const
{
    const float scale = m_channels[0].voice != kNoVoice ? 1.0f / kUnitChannelVolume : 0.0f;
    left = m_leftVolume * scale;
    right = m_rightVolume * scale;
}

void SoundStream::SetReverb(int32_t level)
{
    m_reverb = level;
    for (const Channel& channel : m_channels) {
        if (channel.voice != kNoVoice) {
            SND_SetChannelReverb(channel.voice, level);
        }
    }
}

// The file's update can lead to OnPieceRead and from there to Free. The file object outlives that,
// because Free moves it to `g_retiredFiles`.
void SoundStream::PollFile()
{
    if (m_file) {
        m_file->Update();
    }
}

// Starts a read at the current file position. The position itself moves in OnPieceRead, once the
// bytes are there.
void SoundStream::Read(int32_t size)
{
    Set(kReading, true);
    m_file->Read(m_filePosition, size, SndStreamLoadCallback, this);
}

void SoundStream::RequestData()
{
    if (Has(kReading)) {
        return;
    }
    // At the end of a looping file the position goes back at once, so the new round is added only
    // once even if the ring has no room in this pass.
    if (m_filePosition >= m_fileEnd) {
        if (!IsLooping()) {
            return;
        }
        m_filePosition = StreamHeader::kSize + m_loopStart;
        m_remaining += GetRoundSize();
    }
    // The whole piece size is required for stereo as well, though each ring then gets half of it.
    // A ring of 131,072 bytes with 98,304 buffered has exactly 32,768 free and reads; with 100,000
    // buffered it waits. A negative count is taken as 0, so that silence already taken does not
    // pass for extra room.
    if (m_ringSize - std::max(GetBuffered(), 0) >= kPieceSize) {
        Read(std::min(m_fileEnd - m_filePosition, kPieceSize));
    }
}

// Receives the end of a read, cancelled or not. The first piece also brings the header, which
// decides the ring size, so memory is allocated here and not in Open.
void SoundStream::OnPieceRead(host::IoAddress piece, int32_t size)
{
    // Cleared first. If the owner frees the stream below, CancelRead must find no read in flight,
    // or the record would wait for a callback that has already happened.
    Set(kReading, false);
    if (m_state == State::Free) {
        ConsolePrintf("SndStreamLoadCallback() on freed stream!\n");
        return;
    }
    if (!IsRunning()) {
        SoundDebugPrint("Stopped in callback\n");
        if (m_state == State::Freeing) {
            *this = {};
        } else {
            m_state = State::Stopped;
        }
        return;
    }

    const bool first = m_channelCount == 0;
    const auto hasMemory = [this](Channel& channel) { return AllocChannelMemory(channel); };
    // The order matters, as the allocation uses the channel count and ring size that ReadHeader
    // sets. It stops at the first channel that gets no memory, and what was allocated until then
    // stays in the record for Free.
    if (first && !(ReadHeader(piece) && std::ranges::all_of(GetChannels(), hasMemory))) {
        m_owner->StopStreamInstance();
        return;
    }
    // ReadHeader may just have moved the end of the file back to a whole block, and the bytes
    // behind it are dropped here.
    size = std::min(size, m_fileEnd - m_filePosition);
    m_filePosition += size;
    const int32_t dataOffset = first ? StreamHeader::kSize : 0;
    StorePiece(piece, dataOffset, size - dataOffset);
}

// Checks the header and derives the stream's sizes from it. On failure no member has changed, so
// the channel count is still 0.
bool SoundStream::ReadHeader(host::IoAddress piece)
{
    std::array<std::byte, host::kStreamHeaderReadSize> bytes{};
    host::ReadStreamHeader(piece, bytes);
    StreamHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);

    // Voices can only play, and loop at, whole blocks.
    const uint32_t channelCount = header.GetChannelCount();
    const bool channelsValid = channelCount >= 1 && channelCount <= host::kMaxStreamChannels;
    // A bad channel count is replaced by 1 only to keep the stride and the division valid. The
    // check below still refuses the header.
    const int32_t stride = (channelsValid ? channelCount : 1) * host::kAdpcmBlockSize;
    const int32_t blockCount = (m_fileEnd - StreamHeader::kSize) / stride;
    // The unsigned cast turns a negative start in a looping header into a huge block number, which
    // the check below refuses.
    const int32_t loopBlock = static_cast<uint32_t>(header.loopStart) / host::kAdpcmBlockSamples;
    if (!channelsValid || blockCount < 1 || (header.IsLooping() && loopBlock >= blockCount) ||
        !IsPlayableFrequency(static_cast<float>(header.sampleRate))) {
        LogPrintf("Invalid stream header! %s\n hertz = %x, startLoop = %x, endLoop = %x, "
                  "channelCount = %x reverbVol = %x\n",
                  GetName(), header.sampleRate, header.loopStart, header.sampleCount, channelCount,
                  header.reverbVolume);
        return false;
    }
    SoundDebugPrint("SNDSTRM: Stream is %s. Loopstart: %x Loopend: %x\n",
                    channelCount == 1 ? "mono" : "stereo", header.loopStart, header.sampleCount);

    m_channelCount = channelCount;
    m_sampleRate = header.sampleRate;
    // The start is rounded down to a whole block. Given 16-byte blocks of 28 samples, a stereo
    // start at sample 100 falls in block 3, which lies 3 * 32 = 96 bytes into the data.
    m_loopStart = header.IsLooping() ? loopBlock * stride : StreamHeader::kNoLoop;
    m_remaining = blockCount * host::kAdpcmBlockSize;
    // A loop that the first read takes whole goes round in the ring until enough of it is there,
    // which a smaller ring cannot hold; every other file fits a ring of twice its size.
    const bool fitsSmallerRing = !IsLooping() || m_fileEnd >= kFirstReadSize;
    // An unlooped file of 40,000 bytes goes from a ring of 131,072 to one of 65,536 and stays
    // there, as 40,000 is not below 32,768. One of 10,000 bytes ends at the minimum of 32,768.
    while (fitsSmallerRing && m_fileEnd < m_ringSize / 2 && m_ringSize > kMinRingSize) {
        m_ringSize /= 2;
    }
    m_fileEnd = StreamHeader::kSize + blockCount * stride;
    return true;
}

// When no sample record can be had, SND_CreateSample frees the buffer itself, and the ring stays
// in the channel for Free to return.
bool SoundStream::AllocChannelMemory(Channel& channel)
{
    channel.ring = AllocRing();
    if (channel.ring == 0) {
        return false;
    }
    channel.buffer = SND_TakeStreamBlock();
    channel.sample = SND_CreateSample(channel.buffer, kBufferSize, kBufferSamplePriority);
    return channel.sample != nullptr;
}

// Tries again for as long as the owner can stop another stream, as one stopped stream may not
// leave a large enough gap. The loop ends with a ring or with the owner's refusal.
host::IoAddress SoundStream::AllocRing()
{
    while (true) {
        const host::IoAddress ring = IOPMEM_Malloc(m_ringSize);
        SoundDebugPrint("SNDSTRM: Allocated IOP mem: %x\n", ring);
        if (ring != 0) {
            return ring;
        }
        if (!m_owner->MakeRoomForStream()) {
            ConsolePrintf("SNDSTRM: No lower priority streams to kill.  Not starting sound.\n");
            return 0;
        }
        ConsolePrintf("SNDSTRM: Killed lower priority stream to recover iop memory.\n");
    }
}

void SoundStream::StorePiece(host::IoAddress piece, int32_t offset, int32_t size)
{
    // Filled in before the write position advances, because the piece belongs at the old position.
    const host::StreamStore store = {
        .channelCount = m_channelCount,
        .piece = piece,
        .dataOffset = static_cast<uint32_t>(offset),
        .dataSize = static_cast<uint32_t>(size),
        .rings = {m_channels[0].ring, m_channels[1].ring},
        .writePositions = {m_writePosition, m_writePosition},
        .ringSize = static_cast<uint32_t>(m_ringSize),
    };
    m_writePosition += size / m_channelCount;

    // A loop that is shorter than the prime goes round until there is enough of it.
    const int32_t primeSize = kPieceSize / m_channelCount;
    // Mono is primed with 32,768 bytes, the whole buffer, and stereo with 16,384 for each channel.
    // An unlooped sound that is shorter needs only what it has, and silence makes up the rest.
    const int32_t primeData = IsLooping() ? primeSize : GetDataAhead(primeSize);
    if (!Has(kPrimePending) || GetBuffered() < primeData) {
        host::StoreStreamPiece(store);
        return;
    }
    host::StoreAndPrimeStream(TakeRefill(0, primeSize), store);
    Set(kPrimePending, false);
    m_state = State::Primed;
    if (Has(kStartWhenPrimed)) {
        m_state = State::CountingDown;
        m_countdown = IsStereo() ? kStereoStartDelay : kStartDelay;
    }
}

/// The message that moves the next `size` bytes of each ring, which then count as moved.
host::StreamRefill SoundStream::TakeRefill(int32_t bufferOffset, int32_t size)
{
    // Near the end the data is smaller than the transfer: with 5,000 bytes remaining, a transfer
    // of 16,384 has a `dataSize` of 5,000. It is 0 or negative once the sound is over.
    host::StreamRefill refill = {.channelCount = m_channelCount};
    for (uint32_t i = 0; i < m_channelCount; ++i) {
        refill.channels[i] = {
            .transferSize = static_cast<uint32_t>(size),
            .dataSize = GetDataAhead(size),
            .ring = m_channels[i].ring,
            .readPosition = m_readPosition,
            .buffer = m_channels[i].buffer,
            .bufferOffset = static_cast<uint32_t>(bufferOffset),
            .ringSize = static_cast<uint32_t>(m_ringSize),
        };
    }
    // Both counters move by the full transfer even when part of it is silence. That takes
    // `m_remaining` below 0, and RefillPlayedHalf uses it to tell how much silence has followed.
    m_readPosition += size;
    m_remaining -= size;
    m_filledUpTo = bufferOffset + size;
    return refill;
}

// The state is tested anew after StartVoices, since a failed start can end with the owner freeing
// this record.
void SoundStream::Update()
{
    if (m_countdown == 0) {
        StartVoices();
    } else if (m_countdown != kNoCountdown) {
        --m_countdown;
    }
    if (IsRunning()) {
        RequestData();
    }
    if (m_state != State::Playing) {
        return;
    }
    // At least half a buffer of sound is still to come, but the ring does not hold it yet. Nothing
    // is refilled in this pass and the voice goes on with what is in the buffer. A shorter rest
    // passes the test, as the tail of a sound never fills a half.
    if (m_remaining >= kHalfBuffer && GetBuffered() < kHalfBuffer) {
        SoundDebugPrint("SNDSTRM: buffer underrun (%d/%d)! channel = %d\n", m_readPosition,
                        m_writePosition, m_channels[0].voice);
        return;
    }
    RefillPlayedHalf();
}

// Allocates all the voices before any of them plays, so a failure does not leave one channel
// sounding alone.
void SoundStream::StartVoices()
{
    m_countdown = kNoCountdown;
    Set(kStartWhenPrimed, false);
    for (Channel& channel : GetChannels()) {
        channel.voice = SND_AllocChannel(kAnyCore, kVoicePriority, StreamChannelLost);
        if (channel.voice == kNoVoice) {
            ReleaseVoices();
            m_owner->StopStreamInstance();
            return;
        }
    }

    // SND_AllocChannel switches the effect send off and leaves the previous user's volume in
    // place, so both are set before the voices play.
    SetReverb(m_reverb);
    SetVolume(m_leftVolume, m_rightVolume);
    // Frequency and sample must come first, because SND_PlayChannel checks them. It only notes the
    // key-ons, which leave with the next SND_SendPass, so both stereo channels start in the same
    // batch.
    for (const Channel& channel : GetChannels()) {
        SND_SetChannelFreq(channel.voice, GetSampleRate());
        SND_SetChannelSample(channel.voice, channel.sample);
        SND_PlayChannel(channel.voice);
    }
    // Has to follow SND_PlayChannel, which queues the real pitch. The pause then queues a pitch of
    // 0 behind it.
    if (Has(kPaused)) {
        SetPaused(true);
    }
    m_state = State::Playing;
    m_owner->OnStreamStarted(m_channels[0].voice);
}

// Fills the half that the first channel's voice is not playing. The second channel moves in step,
// so its address is not looked at.
void SoundStream::RefillPlayedHalf()
{
    // A voice that has just been stolen still reports its previous sound's address.
    const uint32_t played = SND_GetChannelAddress(m_channels[0].voice) - m_channels[0].buffer;
    // An address below the buffer wraps to a large unsigned value, so one test covers both sides.
    if (played >= kBufferSize) {
        return;
    }
    // After a mono prime `m_filledUpTo` is 32,768, so the first half is next, due once the voice
    // is past 16,384. After a stereo prime it is 16,384, so the second half is due while the voice
    // plays the first. At exactly 16,384 neither is due, and a later pass decides.
    const int32_t nextOffset = m_filledUpTo % kBufferSize;
    const bool due = nextOffset == 0 ? played > kHalfBuffer : played < kHalfBuffer;
    if (!due) {
        return;
    }
    // Keeps the voice going until the last sound has been played. With 5,000 bytes remaining, one
    // refill leaves -11,384 and a second, all silence, leaves -27,768. When the next half is due,
    // the voice has left the half with the last sound, and the stream stops. A looping stream
    // waits here for RequestData to add a round.
    if (m_remaining > -kHalfBuffer) {
        host::RefillStream(TakeRefill(nextOffset, kHalfBuffer));
    } else if (!IsLooping()) {
        SoundDebugPrint("SNDSTRM: stopping stream\n");
        // Has to be the last step of the pass, because the owner may free the record inside Stop.
        Stop();
    }
}

// SND_FreeChannel has marked the voice as free before it calls back, so Free can release it again
// without effect, and gives back the other channel's voice too.
bool SoundStream::OnVoiceLost(int voice)
{
    if (m_channels[0].voice != voice && m_channels[1].voice != voice) {
        return false;
    }
    ConsolePrintf("SNDSTRM: The following stream has allocated a channel which got freed\n"
                  "         by SND, without the stream-code knowing about it.\n"
                  "         name = %s\n"
                  "         state = %d\n"
                  "         flags = %d\n"
                  "         ptr = %d/%d\n"
                  "         channel[0] = %d\n"
                  "         channel[1] = %d\n"
                  "         channel freed = %d\n",
                  GetName(), static_cast<int>(m_state), m_flags, m_writePosition, m_readPosition,
                  m_channels[0].voice, m_channels[1].voice, voice);
    Free();
    return true;
}

namespace {

// Reads carry a pointer to their record as the callback argument, so the records must stay in
// place.
std::array<SoundStream, kMaxSoundStreams> g_streams;

void SndStreamLoadCallback(host::IoAddress piece, int32_t size, void* stream)
{
    static_cast<SoundStream*>(stream)->OnPieceRead(piece, size);
}

void StreamChannelLost(int voice)
{
    const auto claims = [&](SoundStream& stream) { return stream.OnVoiceLost(voice); };
    // The search ends at the stream that claims the voice. The message is for a voice that no
    // stream holds.
    if (!g_releasingVoice && std::ranges::none_of(g_streams, claims)) {
        ConsolePrintf("StreamChannelLost()!\n");
    }
}

/// Destroying a file calls back its cancelled read, which frees the record that waited for it.
void DestroyRetiredFiles()
{
    g_retiredFiles = {};
}

// Returns the first record in state Free, passing over those that still wait for a cancelled read.
SoundStream* AllocStream()
{
    const auto free = std::ranges::find_if_not(g_streams, &SoundStream::IsInUse);
    if (free != g_streams.end()) {
        return &*free;
    }
    SoundDebugPrint("Currently loaded soundstreams:\n");
    for (int i = 0; i < kMaxSoundStreams; ++i) {
        SoundDebugPrint("Stream %d: %s\n", i, g_streams[i].GetName());
    }
    SoundDebugPrint("Out of soundstreams! Max: %d\n", kMaxSoundStreams);
    return nullptr;
}

}  // namespace

void SNDSTRM_Init()
{
    if (!host::BindSoundStreamServer()) {
        SoundDebugPrint("bind errr\n");
    }
}

void SndStrmFileInit()
{
    ConsolePrintf("SndStrmFileInit\n");
    if (!host::BindStreamFileServer()) {
        ConsolePrintf("Failed to bind IOPSNDSTRMFILE\n");
        StopUnbound();
    }
    ConsolePrintf("IOPSNDSTRMFILE binding finished!\n");
}

SoundStream* SNDSTRM_CreateStream(const char* path, SoundStreamOwner& owner)
{
    // The stream that has just made way for this one may still hold its record for a read.
    DestroyRetiredFiles();
    SoundStream* stream = AllocStream();
    if (!stream) {
        SoundDebugPrint("SNDSTRM_CreateStream(), AllocStream() returned NULL.\n");
        return nullptr;
    }
    return stream->Open(path, owner) ? stream : nullptr;
}

void SNDSTRM_Play(SoundStream& stream)
{
    stream.Play();
}

void SNDSTRM_StopStream(SoundStream& stream)
{
    stream.Stop();
}

void SNDSTRM_FreeStream(SoundStream& stream)
{
    stream.Free();
}

// Stops without freeing: a stream gives up its file and memory only when it is freed, for instance
// by its owner from OnStreamStopped.
void SNDSTRM_CancelAll()
{
    std::ranges::for_each(g_streams, &SoundStream::Stop);
    DestroyRetiredFiles();
}

void SNDSTRM_Pause(SoundStream& stream)
{
    stream.SetPaused(true);
}

void SNDSTRM_Resume(SoundStream& stream)
{
    stream.SetPaused(false);
}

void SNDSTRM_SetVolume(SoundStream& stream, int32_t left, int32_t right)
{
    stream.SetVolume(left, right);
}

void SNDSTRM_GetVolume(const SoundStream& stream, float& left, float& right)
{
    stream.GetVolume(left, right);
}

void SNDSTRM_SetReverb(SoundStream& stream, int32_t level)
{
    stream.SetReverb(level);
}

bool SNDSTRM_IsActive(const SoundStream& stream)
{
    return stream.IsActive();
}

SoundStreamOwner* SNDSTRM_GetUserData(const SoundStream& stream)
{
    return stream.GetOwner();
}

float SNDSTRM_GetSampleRate(const SoundStream& stream)
{
    return stream.GetSampleRate();
}

// Reads are delivered first. Files that were freed in a callback can then be destroyed outside of
// it, and the update works with the newest data.
void SNDSTRM_ServiceFiles()
{
    std::ranges::for_each(g_streams, &SoundStream::PollFile);
    DestroyRetiredFiles();
    SNDSTRM_Update();
}

void SNDSTRM_Update()
{
    std::ranges::for_each(g_streams, &SoundStream::Update);
}

}  // namespace qelSound
