/*
 * Feeds the movie player's two buffers by hand, without a movie file. The first test fills the
 * picture ring to its last byte and matches time stamps to the bytes consumed. The second passes
 * sound in pieces and watches it move on from the caller's ring.
 */
#include "platform/kernel/Console.h"
#include "render/movie/IpuRing.h"
#include "render/movie/audio/MovieAudio.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/ResourceFixture.h"
#include "tests/support/sound/SoundFixture.h"

#include <gtest/gtest.h>

namespace qelMovie {
namespace {

using support::Bytes;

TEST(IpuRing, TakesWholePayloadsAndShowsWholePackets)
{
    const host::ConsoleCapture console;
    Bytes memory(2 * IpuRing::kPacketSize);
    IpuRing::StampEntry stamps[2];
    IpuRing ring(memory, stamps);
    const Bytes payload(1500);

    EXPECT_TRUE(ring.Put({payload}, {.presentation = 10}));
    EXPECT_TRUE(ring.Peek().empty());
    EXPECT_TRUE(ring.Put({payload}, {.presentation = 20}));
    // The ring holds 4096 bytes and 3000 are in use, so another 1500 are refused whole. The 1096
    // put next fill it exactly.
    EXPECT_FALSE(ring.Put({payload}, {}));
    EXPECT_EQ(ring.Peek().size(), 2048u);
    // The bytes are taken although both stamp entries are in use; only the stamp is lost.
    EXPECT_TRUE(ring.Put({Bytes(1096)}, {.presentation = 30}));
    EXPECT_TRUE(console.Contains("[ Error ] pts buffer overflow\n"));
    EXPECT_FALSE(ring.PutEndCode());

    // A start code belongs to the payload of its first byte.
    ring.Consume(1503);
    EXPECT_EQ(ring.TakeTimeStamp().presentation, 10);
    ring.Consume(4);
    EXPECT_EQ(ring.TakeTimeStamp().presentation, 20);
    ring.Consume(4);
    EXPECT_EQ(ring.TakeTimeStamp().presentation, host::TimeStamps::kNone);
}

TEST(MovieAudio, CollectsASplitHeaderAndIsReadyOnceTheIopRingIsFull)
{
    const host::ConsoleCapture console;
    const support::CoreFixture core;
    const support::ResourceFixture resources;
    const support::SoundFixture sound;
    Bytes ring(49'152);
    MovieAudio audio(ring, 24'576);

    // clang-format off
    Bytes stream = {'h', 'e', 'a', 'd',  24, 0, 0, 0,  1, 0, 0, 0,  0x80, 0xbb, 0, 0,  2, 0, 0, 0,
                    0, 2, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  'd', 'a', 't', 'a',  0, 0, 1, 0};
    // clang-format on
    stream.resize(40 + 19'456);
    // Splits the 40-byte header in the middle of a field. The sampling rate, 0xbb80 or 48000, can
    // only be right if both parts are joined.
    audio.Put(std::span(stream).first(25));
    audio.Put(std::span(stream).subspan(25));
    EXPECT_TRUE(console.Contains("sampling rate:                          48000Hz\n"));
    EXPECT_EQ(audio.GetFreeSpace(), 49'152u - 19'456);
    audio.Update();
    EXPECT_EQ(audio.GetPosition(), 3);
    EXPECT_FALSE(audio.IsReady());

    audio.Put(Bytes(6144));
    audio.Update();
    EXPECT_TRUE(audio.IsReady());
    // Of 19,456 + 6144 = 25,600 bytes, 24,576 have moved on to the IOP ring and 1024 remain.
    EXPECT_EQ(audio.GetFreeSpace(), 49'152u - 1024);
}

}  // namespace
}  // namespace qelMovie
