/*
 * Parses the header at the front of a movie's sound and routes what follows, through one ring, to
 * the state for its type. Put fills the ring, Update lets the state drain it, and Start has an
 * effect only between a complete header and playback. Failure drops the state but keeps accepting
 * bytes, so the pictures can go on without sound.
 */
#include "render/movie/audio/MovieAudio.h"

#include "core/log/Log.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundRegisters.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace qelMovie {
namespace {

void PrintHeader(const MovieAudioHeader& header)
{
    ConsolePrintf("-------- audio information --------------------\n");
    ConsolePrintf("[%c%c%c%c]\n"
                  "header size:                            %d\n"
                  "type(0:PCM big, 1:PCM little, 2:ADPCM): %d\n"
                  "sampling rate:                          %dHz\n"
                  "channels:                               %d\n"
                  "interleave size:                        %d\n"
                  "interleave start block address:         %d\n"
                  "interleave end block address:           %d\n",
                  header.id[0], header.id[1], header.id[2], header.id[3], header.headerSize,
                  header.type, header.samplingRate, header.channels, header.interleaveSize,
                  header.interleaveStart, header.interleaveEnd);
    ConsolePrintf("[%c%c%c%c]\n"
                  "data size:                              %d\n",
                  header.dataId[0], header.dataId[1], header.dataId[2], header.dataId[3],
                  header.dataSize);
}

}  // namespace

MovieAudio::MovieAudio(std::span<uint8_t> ring, uint32_t iopRingSize)
    : m_ring(ring), m_pcm(m_ring, iopRingSize), m_adpcm(m_ring)
{
    for (int core = 0; core < host::kSoundCoreCount; ++core) {
        host::SetMasterVolume(core, host::kFullVolume);
    }
}

void MovieAudio::Put(std::span<const uint8_t> bytes)
{
    if (m_status == Status::ReadingHeader) {
        bytes = CollectHeader(bytes);
    }
    if (m_state) {
        m_ring.Put(bytes);
    }
}

std::span<const uint8_t> MovieAudio::CollectHeader(std::span<const uint8_t> bytes)
{
    // The header may arrive in pieces: with 30 of its 40 bytes held, a call with 100 takes 10 and
    // returns 90 as sound.
    const size_t count = std::min(bytes.size(), m_header.size() - m_headerFill);
    std::ranges::copy(bytes.first(count), m_header.begin() + m_headerFill);
    m_headerFill += count;
    if (m_headerFill == m_header.size()) {
        EnterState(std::bit_cast<MovieAudioHeader>(m_header));
    }
    return bytes.subspan(count);
}

void MovieAudio::EnterState(const MovieAudioHeader& header)
{
    PrintHeader(header);
    if (header.type == MovieAudioHeader::kPcm) {
        m_state = &m_pcm;
    } else if (header.type == MovieAudioHeader::kAdpcm) {
        m_state = &m_adpcm;
    }
    m_status = Status::Preparing;
    // An unknown type leaves no state to enter. A state whose Enter fails is still left, through
    // Fail and Reset, which releases what it did get.
    if (!m_state || !m_state->Enter(header)) {
        Fail();
    }
}

void MovieAudio::Start()
{
    if (m_status == Status::Preparing) {
        // Changed before the call, as a later assignment would overwrite the Failed status that
        // Fail sets.
        m_status = Status::Playing;
        if (!m_state->Start()) {
            Fail();
        }
    }
}

void MovieAudio::Update()
{
    if (m_state) {
        m_state->Update();
        // Stays set once the state has been full, even after it drains, until Reset.
        m_ready |= m_state->IsFull();
    }
}

void MovieAudio::Reset()
{
    if (m_state) {
        std::exchange(m_state, nullptr)->Leave();
    }
    m_status = Status::ReadingHeader;
    m_ready = false;
    m_headerFill = 0;
    m_ring.Reset();
}

void MovieAudio::Fail()
{
    Reset();
    // Must follow Reset, which goes back to ReadingHeader; otherwise the next sound bytes would be
    // read as a header.
    m_status = Status::Failed;
}

}  // namespace qelMovie
