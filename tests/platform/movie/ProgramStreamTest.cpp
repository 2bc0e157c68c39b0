/*
 * Feeds a small hand-made program stream to the demultiplexer and compares the payloads that come
 * out, as text, with a fixed list. The sink notes each packet it accepts and can be told to refuse
 * sound. A call reports how much input it consumed, and the next must go on from there for each
 * payload to arrive exactly once.
 */
#include "platform/movie/ProgramStream.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace host {
namespace {

using testing::ElementsAre;

// clang-format off
const std::vector<uint8_t> kStream = {
    0, 0, 1, 0xba, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xc3, 0xf9, 0xff,  // A pack, with stuffing.
    0, 0, 1, 0xe0, 0, 15, 0x80, 0xc0, 10,                           // Video,
    0x39, 0x00, 0x01, 0x46, 0x51, 0x11, 0x00, 0x01, 0x17, 0x71,     // at 2^32 + 9000 and 3000.
    'v', '1',
    0, 0, 1, 0xbe, 0, 2, 0xff, 0xff,                                // Padding.
    7, 0, 0, 1, 0xe0, 0xff, 0xff,                                   // Noise, and a huge packet.
    0, 0, 1, 0xe0, 0, 3, 0x80, 0x80, 9,                             // Fields that do not fit.
    0, 0, 1, 0xbd, 0, 8, 0x80, 0, 0, 0xff, 0xa1, 0, 2, 'a',         // Sound.
    0, 0, 1, 0xe1, 0, 5, 0x80, 0, 0, 'v', '2',                      // Other video, unstamped.
    0, 0, 1, 0xb9};
// clang-format on

struct Sink final : PacketSink {
    bool TakeVideo(int stream, WrappedBytes payload, TimeStamps stamps) override
    {
        Note(stream, payload);
        // Note has just added the entry, so the stamps land on this packet's text.
        taken.back() += " " + std::to_string(stamps.presentation);
        taken.back() += " " + std::to_string(stamps.decoding);
        return true;
    }
    bool TakeAudio(int stream, WrappedBytes payload) override
    {
        if (wantsAudio) {
            Note(stream, payload.Skip(kAudioPrefixSize));
        }
        return wantsAudio;
    }
    void Note(int stream, WrappedBytes payload)
    {
        std::string& text = taken.emplace_back(std::to_string(stream) + " ");
        for (size_t i = 0; i < payload.GetSize(); ++i) {
            text += static_cast<char>(payload[i]);
        }
    }

    bool wantsAudio = true;
    std::vector<std::string> taken;
};

// Order counts too. The first stamp is 2^32 + 9000, which 32 bits would cut to 9000, and -1 stands
// for a stamp the packet lacks.
const auto kAllPayloads = ElementsAre("0 v1 4294976296 3000", "2 a", "1 v2 -1 -1");

TEST(ProgramStream, FindsThePayloadsWhereverTheInputWrapsOrPauses)
{
    const std::span stream(kStream);
    for (size_t split = 0; split <= stream.size(); ++split) {
        Sink wrapped;
        const DemuxResult whole =
            Demultiplex({stream.first(split), stream.subspan(split)}, wrapped);
        EXPECT_EQ(whole.consumed, stream.size()) << split;
        EXPECT_THAT(wrapped.taken, kAllPayloads) << split;

        Sink paused;
        const DemuxResult first = Demultiplex({stream.first(split)}, paused);
        // Goes on from what was consumed, not from the split, so that a packet cut in two is seen
        // whole.
        Demultiplex({stream.subspan(first.consumed)}, paused);
        EXPECT_THAT(paused.taken, kAllPayloads) << split;
    }
}

TEST(ProgramStream, OffersARefusedPacketAgain)
{
    Sink sink;
    sink.wantsAudio = false;
    // The video ahead of the sound is taken in this call, so consumed must end between the two:
    // less would repeat the video, more would lose the sound.
    const DemuxResult first = Demultiplex({kStream}, sink);
    EXPECT_TRUE(first.wasRefused);
    sink.wantsAudio = true;
    EXPECT_FALSE(Demultiplex({std::span(kStream).subspan(first.consumed)}, sink).wasRefused);
    EXPECT_THAT(sink.taken, kAllPayloads);
}

}  // namespace
}  // namespace host
