/*
 * Encodes painted frames as MPEG pictures and interleaves them with audio streams into a program
 * stream. The constructor does the video encoding, AddAudio and ShiftStamps adjust what goes with
 * it, and GetBytes then writes one frame of video and one of sound in turn, with the video some
 * frames ahead. Both kinds of data are cut into packs by the same helpers, but only video carries
 * time stamps. WriteMovieAudio makes a stream in the layout that AddAudio needs, as WriteAudio
 * reads the sample type out of its header.
 */
#include "tests/support/movie/MovieWriter.h"

#include "platform/movie/MpegEncoder.h"
#include "platform/movie/ProgramStream.h"

#include <algorithm>
#include <bit>

namespace support {
namespace {

using ByteSpan = std::span<const uint8_t>;

// Stamps tick at 90 kHz, and 90000 / 30 frames per second is 3000.
constexpr int64_t kStampsPerFrame = 3000;
constexpr size_t kPayloadSize = 4000;
/// How many frames the video runs ahead of the sound in the file.
constexpr int kVideoLead = 4;
/// The player passes video on in packets of this size, so smaller pictures would come late.
constexpr size_t kLeastPictureSize = 2048;

constexpr uint32_t kPcmInterleave = 512;
constexpr uint32_t kAdpcmInterleave = 32;

void Append(Bytes& out, ByteSpan bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendStartCode(Bytes& out, uint8_t code)
{
    Append(out, Bytes{0, 0, 1, code});
}

/// Four bits of prefix, then 33 of time in three groups, each with a marker bit behind it.
void AppendStamp(Bytes& out, int prefix, int frame)
{
    // The decoding stamp lies one frame before the first stamp and shifts can be negative, so
    // times before the start become 0.
    const int64_t time = std::max(frame, 0) * kStampsPerFrame;
    // The cast below keeps the low eight bits of each value. Frame 3 with prefix 3 is the time
    // 9000 and gives the bytes 31 00 01 46 51 in hexadecimal.
    for (const int64_t byte : {prefix << 4 | (time >> 29 & 0x0e) | 1, time >> 22, time >> 14 | 1,
                               time >> 7, time << 1 | 1}) {
        out.push_back(static_cast<uint8_t>(byte));
    }
}

/// A pack of one packet. `stamps` has both stamps or none.
void AppendPack(Bytes& out, uint8_t code, ByteSpan stamps, ByteSpan prefix, ByteSpan payload)
{
    // A clock reference of 0, which the player ignores, and the rate of 10.08 Mbit/s.
    constexpr uint8_t kPackFields[] = {0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xc3, 0xf8};
    constexpr uint8_t kMpeg2Mark = 0x80;
    constexpr uint8_t kBothStamps = 0xc0;

    AppendStartCode(out, host::kPackCode);
    Append(out, kPackFields);

    // The last of these bytes is the length of the optional fields that follow, here just the
    // stamps: 10 bytes for both, or 0.
    const uint8_t flags[] = {kMpeg2Mark, stamps.empty() ? uint8_t{0} : kBothStamps,
                             static_cast<uint8_t>(stamps.size())};
    // Counts everything behind the length field itself, which has 16 bits and is written high byte
    // first. A full video payload with stamps gives 3 + 10 + 4000 = 4013, written as 0f ad.
    const size_t length = sizeof flags + stamps.size() + prefix.size() + payload.size();
    AppendStartCode(out, code);
    Append(out, Bytes{static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    for (const ByteSpan part : {ByteSpan(flags), stamps, prefix, payload}) {
        Append(out, part);
    }
}

/// As many packs as it takes, with the stamps in the first.
void AppendPacks(Bytes& out, uint8_t code, ByteSpan stamps, ByteSpan prefix, ByteSpan data)
{
    // 9000 bytes become payloads of 4000, 4000 and 1000. The prefix is repeated in each pack, and
    // empty data writes no pack at all.
    for (size_t offset = 0; offset < data.size(); offset += kPayloadSize) {
        const ByteSpan payload = data.subspan(offset, std::min(kPayloadSize, data.size() - offset));
        AppendPack(out, code, offset == 0 ? stamps : ByteSpan(), prefix, payload);
    }
}

Bytes EncodeSide(MovieAudioType type, Wave wave)
{
    constexpr size_t kSamplesPerAdpcmUnit = 56;
    const bool isAdpcm = type == MovieAudioType::Adpcm;
    const size_t unit = isAdpcm ? kSamplesPerAdpcmUnit : kPcmInterleave / sizeof(int16_t);
    // Pads with silence to whole units, so that WriteMovieAudio can cut the side into full
    // interleave blocks. For PCM a unit is 512 / 2 = 256 samples, so 300 samples become 512; for
    // ADPCM 100 samples become 112.
    wave.resize((wave.size() + unit - 1) / unit * unit);
    if (isAdpcm) {
        return EncodeAdpcm(wave);
    }
    Bytes bytes;
    for (const uint16_t sample : wave) {
        // The low byte is written first, so swapping the two bytes beforehand gives big-endian
        // order: 0x1234 becomes 0x3412 and is written as 12 34.
        const uint16_t ordered = type == MovieAudioType::Pcm ? sample : std::rotl(sample, 8);
        bytes.push_back(static_cast<uint8_t>(ordered));
        bytes.push_back(static_cast<uint8_t>(ordered >> 8));
    }
    return bytes;
}

}  // namespace

// Both sides must be equally long once padded, since the left one's size decides the data length
// and where the loop ends. The header size of 24 covers the six four-byte fields from the type to
// the second loop value.
Bytes WriteMovieAudio(MovieAudioType type, const Wave& left, const Wave& right)
{
    constexpr uint32_t kHeaderFieldsSize = 24;
    constexpr uint32_t kNoLoop = UINT32_MAX;
    const uint32_t interleave = type == MovieAudioType::Adpcm ? kAdpcmInterleave : kPcmInterleave;
    const Bytes sides[] = {EncodeSide(type, left), EncodeSide(type, right)};

    ChunkWriter out;
    out.Raw("head", 4).U32(kHeaderFieldsSize).S32(static_cast<int32_t>(type));
    out.U32(kMovieFrameRate * kMovieSamplesPerFrame).U32(std::size(sides)).U32(interleave);
    out.U32(kNoLoop).U32(kNoLoop).Raw("data", 4).U32(std::size(sides) * sides[0].size());
    // Blocks alternate, one of the left side and then one of the right, until both are used up.
    for (size_t offset = 0; offset < sides[0].size(); offset += interleave) {
        for (const Bytes& side : sides) {
            out.Raw(ByteSpan(side).subspan(offset, interleave));
        }
    }
    return out.GetBytes();
}

MovieWriter::MovieWriter(int frameCount, const Paint& paint, int width, int height)
{
    const auto paintFrame = [&](int frame, std::span<uint32_t> pixels) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[y * width + x] = std::bit_cast<uint32_t>(paint(frame, x, y));
            }
        }
    };
    for (auto& [frame, bytes] : host::EncodeMpegVideo(width, height, frameCount, paintFrame)) {
        // Only ever lengthens a picture. The added zero bytes are harmless, because MPEG video
        // allows zero stuffing before the next start code.
        bytes.resize(std::max(bytes.size(), kLeastPictureSize));
        m_pictures.push_back({frame, std::move(bytes)});
    }
}

MovieWriter& MovieWriter::AddAudio(Bytes stream, std::optional<int> frameCount)
{
    // Without a count the stream is spread over as many frames as there are pictures, and so ends
    // with them.
    m_audio.push_back({std::move(stream), frameCount.value_or(m_pictures.size())});
    return *this;
}

MovieWriter& MovieWriter::ShiftStamps(int frames)
{
    // Shifts add up over several calls. The sound has no stamps, so a shift moves the pictures
    // against it.
    m_firstStamp += frames;
    return *this;
}

Bytes MovieWriter::GetBytes() const
{
    Bytes out;
    // Runs on past the last picture by the lead, so that the sound catches up. With 90 pictures
    // there are 94 rounds: the first four write only video, and the last four only the sound of
    // frames 86 to 89.
    for (size_t index = 0; index < m_pictures.size() + kVideoLead; ++index) {
        if (index < m_pictures.size()) {
            WriteVideo(out, index);
        }
        if (index >= kVideoLead) {
            WriteAudio(out, static_cast<int>(index - kVideoLead));
        }
    }
    AppendStartCode(out, host::kProgramEndCode);
    return out;
}

void MovieWriter::WriteVideo(Bytes& out, size_t index) const
{
    constexpr int kPresentationPrefix = 3;
    constexpr int kDecodingPrefix = 1;

    Bytes stamps;
    // Presentation follows the frame that the picture shows, while decoding follows its place in
    // the file, less one frame. With the default first stamp, a first picture that shows frame 0
    // is presented at 9000 and decoded at 6000.
    AppendStamp(stamps, kPresentationPrefix, m_firstStamp + m_pictures[index].frame);
    AppendStamp(stamps, kDecodingPrefix, m_firstStamp + static_cast<int>(index) - 1);
    Bytes data = m_pictures[index].bytes;
    // The end code belongs to the video data, so it goes into the last picture's packets. It is
    // added to a copy, which lets GetBytes be called again.
    if (index + 1 == m_pictures.size()) {
        AppendStartCode(data, host::kSequenceEndCode);
    }
    AppendPacks(out, host::kFirstVideoCode, stamps, {}, data);
}

void MovieWriter::WriteAudio(Bytes& out, int frame) const
{
    // The type stands behind the "head" tag and the size, four bytes each. A stream too short to
    // reach it makes the access below throw.
    constexpr size_t kTypeOffset = 8;

    for (uint8_t number = 0; const auto& [bytes, frameCount] : m_audio) {
        const bool isAdpcm = bytes.at(kTypeOffset) == static_cast<int>(MovieAudioType::Adpcm);
        // The number advances even for a stream that has already ended, so the streams behind it
        // keep theirs.
        const uint8_t prefix[] = {
            host::kAudioMark, isAdpcm ? host::kAdpcmStreamType : host::kPcmStreamType, 0, number++};
        if (frame < frameCount) {
            // Multiplying before dividing makes each slice end where the next begins, so no byte
            // is lost: 1000 bytes over 3 frames are cut at 333 and 666. The stream's header counts
            // as data and leaves with the first slice.
            const size_t from = bytes.size() * frame / frameCount;
            const size_t to = bytes.size() * (frame + 1) / frameCount;
            AppendPacks(out, host::kPrivateStreamCode, {}, prefix,
                        ByteSpan(bytes).subspan(from, to - from));
        }
    }
}

}  // namespace support
