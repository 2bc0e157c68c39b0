/*
 * Plays channel values from a file that is read piece by piece into a ring. Opening checks the
 * header and channel table and takes frame 0 from the table. Each update then moves the time, adds
 * the due changes to the channel values and gives the space of those frames back to the reader.
 * Evaluate blends towards the next frame without altering what is stored. Positions count from the
 * start of the file and are wrapped only when the ring is read.
 */
#include "anim/AnimStream.h"

#include "anim/AnimManager.h"
#include "anim/AnimationInst.h"
#include "core/memory/Heap.h"
#include "files/resource/ResourceInput.h"

#include <bit>

namespace qelAnim {
namespace {

/// Frames are decoded at this rate, whatever the header says.
constexpr float kFramesPerSecond = 30;
constexpr float kFrameTime = 1 / kFramesPerSecond;

constexpr float kLeastFraction = 0.001f;

/// The ring holds the decoded frame, the two that are interpolated, and room to read on.
constexpr uint32_t kLeastFramesInRing = 4;

int FrameAt(float time)
{
    return FloatToInt(time * kFramesPerSecond);
}

}  // namespace

bool AnimStream::Channel::IsRaw() const
{
    // Raw channels store a float per frame, the others a one-byte change. The test is on bits, so
    // a negative zero does not count as raw.
    return std::bit_cast<uint32_t>(base) == 0 && std::bit_cast<uint32_t>(scale) == 0;
}

template <class T>
T AnimStream::ReadRing(uint32_t position) const
{
    std::array<uint8_t, sizeof(T)> bytes;
    for (uint8_t& byte : bytes) {
        // Goes byte by byte because a value may straddle the ring's end. In a ring of 4096 bytes,
        // position 4097 is byte 1.
        byte = m_ring[position++ & (m_ringSize - 1)];
    }
    return std::bit_cast<T>(bytes);
}

AnimStream::AnimStream(std::unique_ptr<DataStream> file, uint32_t bufferBlocks)
    : m_ringSize(bufferBlocks * kBlockSize), m_file(std::move(file))
{
    // ReadRing wraps with a mask, which works only if the whole ring size is a power of two.
    assert(bufferBlocks >= 2 && std::has_single_bit(bufferBlocks));
    // After a failure no channels are left, so Evaluate gives 0 for every index.
    if (m_file && !Open()) {
        m_file.reset();
        m_ring.reset();
        m_channels.Clear();
        m_header = {};
    }
}

AnimStream::~AnimStream()
{
    if (AnimManager::Exists()) {
        AnimManager::Get().RemoveAnimStream(*this);
    }
    // A new state runs events, which may take other users away.
    while (!m_users.IsEmpty()) {
        AnimationInst& inst = *m_users.Front().inst;
        // Detaching first makes the list shorter on each pass, whatever the new sequence does.
        Detach(inst);
        inst.PlaySequence(0, nullptr, 0);
    }
}

bool AnimStream::Open()
{
    m_ring.reset(static_cast<uint8_t*>(
        GetMainHeap().AllocAligned(kBlockSize, m_ringSize, AllocKind::AnimReel)));
    if (!m_ring || !m_file->Start(m_ring.get(), m_ringSize) || !WaitFor(sizeof(Header))) {
        return false;
    }
    m_header = ReadRing<Header>(0);
    m_framesStart = sizeof(Header) + m_header.channelCount * sizeof(Channel);
    // The header is checked before the wait, as a table larger than the ring could never arrive
    // whole.
    if (!IsSound(m_header) || !WaitFor(m_framesStart)) {
        return false;
    }
    m_channels.Reserve(m_header.channelCount);
    for (uint32_t at = sizeof(Header); at < m_framesStart; at += sizeof(Channel)) {
        if (!IsSound(m_channels.PushBack(ReadRing<Channel>(at)))) {
            return false;
        }
    }
    m_readBits.Resize(m_header.channelCount);
    Consume(m_framesStart);
    return true;
}

bool AnimStream::IsSound(const Header& header) const
{
    const uint64_t prefix = sizeof(Header) + uint64_t{header.channelCount} * sizeof(Channel);
    // The sums are made in 64 bits so that large counts cannot wrap. Frame 0 is in the table, so
    // 10 frames of 20 bytes need only 180 bytes after it.
    return prefix <= m_ringSize && header.frameCount > 0 && header.frameBytes > 0 &&
           header.frameBytes <= m_ringSize / kLeastFramesInRing && header.frameRate > 0 &&
           std::isfinite(header.frameRate) &&
           prefix + uint64_t{header.frameCount - 1} * header.frameBytes <=
               static_cast<uint64_t>(m_file->GetSize());
}

bool AnimStream::IsSound(const Channel& channel) const
{
    const uint64_t size = channel.IsRaw() ? sizeof(float) : sizeof(uint8_t);
    return channel.offset + size <= m_header.frameBytes && std::isfinite(channel.base) &&
           std::isfinite(channel.scale) && std::isfinite(channel.value);
}

bool AnimStream::WaitFor(uint32_t position)
{
    DataStream::Status status;
    do {
        // The status is read before the count. The other way round, the last bytes could arrive
        // between the two reads and be missed as the loop ends.
        status = m_file->GetStatus();
        m_filled = m_file->GetDelivered();
    } while (m_filled < position && status == DataStream::Status::Reading);
    return m_filled >= position;
}

void AnimStream::Consume(uint32_t bytes)
{
    m_consumed += bytes;
    m_file->SetReadPosition(m_consumed);
}

int AnimStream::GetLength() const
{
    return IsInert() ? 0 : FloatToInt(m_header.frameCount / m_header.frameRate);
}

void AnimStream::Attach(AnimationInst& inst)
{
    // Keeps an instance from being listed twice.
    Detach(inst);
    m_users.PushBack({&inst});
}

void AnimStream::Detach(AnimationInst& inst)
{
    m_users.RemoveIf([&](const User& user) { return user.inst == &inst; });
}

float AnimStream::ReportTime(AnimationInst& inst, float clipTime)
{
    if (User* user = std::ranges::find(m_users, &inst, &User::inst); user != m_users.end()) {
        user->clipTime = clipTime;
    }
    // A negative time means not started, and Update does nothing. The first report returns that
    // negative time and sets it to 0, which lets the stream run.
    return std::exchange(m_time, std::max(m_time, 0.0f));
}

bool AnimStream::Update(float dt)
{
    if (IsInert() || m_time < 0) {
        return false;
    }
    m_filled = m_file->GetDelivered();
    KeepPace(dt);
    // Never decodes past the whole frames that have arrived.
    DecodeUpTo(std::min(FrameAt(m_time - kFrameTime), CountBufferedFrames()));
    m_filled = m_file->GetDelivered();
    m_readBits.ClearAll();
    return true;
}

int AnimStream::CountBufferedFrames() const
{
    // Counts from the start of the file, including frames already given back. With frames of 100
    // bytes, 250 bytes after the table make 2.
    return std::min((m_filled - m_framesStart) / m_header.frameBytes, m_header.frameCount - 1);
}

void AnimStream::KeepPace(float dt)
{
    m_clock += dt;
    // The clock runs on while the time waits for data, so the time jumps forward to it once frames
    // arrive. With 5 frames buffered the time is held at 5/30 s. At the end of the file it stays
    // on the last frame in the same way.
    m_time = std::max(m_time + dt, m_clock);
    if (const int buffered = CountBufferedFrames(); FrameAt(m_time) >= buffered) {
        m_time = buffered * kFrameTime;
    }
}

void AnimStream::DecodeUpTo(int frame)
{
    if (frame <= m_decodedFrame) {
        return;
    }
    for (Channel& channel : m_channels) {
        // Changes add up, so none may be skipped when several frames are due.
        for (int next = m_decodedFrame + 1; next <= frame && !channel.IsRaw(); ++next) {
            channel.value += ReadChange(channel, next);
        }
    }
    // Comes after all channels have read their changes, since the reader may then overwrite these
    // bytes.
    Consume((frame - m_decodedFrame) * m_header.frameBytes);
    m_decodedFrame = frame;
}

float AnimStream::Evaluate(uint32_t index, bool hold)
{
    if (index >= m_channels.GetCount()) {
        return 0;
    }
    const Channel& channel = m_channels[index];
    const FramePosition at = FramePosition::FromTime(std::max(m_time, 0.0f), m_header.frameRate)
                                 .ClampedTo(CountBufferedFrames() + 1);
    // Only raw channels heed `hold`, which gives the frame's own value without blending.
    if (channel.IsRaw()) {
        const float value = ReadValue(channel, at.frame);
        return hold || at.fraction < kLeastFraction
                   ? value
                   : Lerp(value, ReadValue(channel, at.frame + 1), at.fraction);
    }
    m_readBits.Set(index);
    // Decoding runs a frame behind the time, so the first change belongs to the time's frame 2.
    const bool moves =
        at.frame >= 2 && at.fraction > kLeastFraction && m_decodedFrame < CountBufferedFrames();
    // Adds part of the next change if it has arrived: a value of 2, a change of 0.4 and a fraction
    // of 0.25 give 2.1.
    return channel.value + (moves ? ReadChange(channel, m_decodedFrame + 1) * at.fraction : 0);
}

uint32_t AnimStream::PositionOf(const Channel& channel, int frame) const
{
    // Stored frames begin at 1. With frames starting at 64, 20 bytes each, frame 3 at offset 5 is
    // at 64 + 40 + 5 = 109.
    return m_framesStart + (frame - 1) * m_header.frameBytes + channel.offset;
}

float AnimStream::ReadValue(const Channel& channel, int frame) const
{
    if (frame == 0) {
        return channel.value;
    }
    // At a rate below 30 the frame's place in the ring may have been given back.
    const uint32_t position = PositionOf(channel, std::max(frame, m_decodedFrame));
    return ResourceInput::FloatFromBits(ReadRing<uint32_t>(position));
}

float AnimStream::ReadChange(const Channel& channel, int frame) const
{
    // The byte spans `base` to `base` + 255 * `scale`. With a base of -1 and a scale of 0.01, byte
    // 150 is a change of 0.5.
    return ReadRing<uint8_t>(PositionOf(channel, frame)) * channel.scale + channel.base;
}

}  // namespace qelAnim
