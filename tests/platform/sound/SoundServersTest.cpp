/*
 * Checks the sound servers and sound outputs by what they leave behind: blocks in sound memory,
 * samples caught by a recorder, WAV files and text on stderr. The fixture's tests share one sound
 * processor and one I/O memory, so the fixture binds the library before each test and resets I/O
 * memory after it. Streamed data moves from a piece in I/O memory into a ring for each channel,
 * and from there into looping buffers in sound memory. The output tests need no fixture; they keep
 * process-wide settings in a forked child or unset them at the end.
 */
#include "platform/kernel/Clock.h"
#include "platform/kernel/Console.h"
#include "platform/kernel/Process.h"
#include "platform/sound/CommandServer.h"
#include "platform/sound/SoundLibrary.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/StreamServer.h"
#include "tests/support/sound/Recording.h"
#include "tests/support/storage/TempStorage.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace host {
namespace {

class SoundServersTest : public testing::Test {
protected:
    SoundServersTest() { BindSoundLibrary(); }
    ~SoundServersTest() override { ResetIoMemory(); }

    static AdpcmBlock GetBlock(uint32_t address)
    {
        // Copying works at any alignment but checks no bounds, so the whole block at the address
        // must lie inside sound memory.
        AdpcmBlock block;
        std::memcpy(&block, &GetSoundProcessor().GetMemory()[address], sizeof block);
        return block;
    }
};

TEST_F(SoundServersTest, AnswersAfterTheBatchAndAResetKeepsMemory)
{
    const support::Bytes loop = support::EncodeAdpcm(support::MakeTone(500, 672), 0);
    ASSERT_TRUE(UploadSoundData(0x6000, std::as_bytes(std::span(loop))));
    const SoundBatch batch = {.count = 2,
                              .commands = {{{SoundFunction::SetAddress, 0x2040 | 7, 0x6000},
                                            {SoundFunction::SetSwitch, 0x1500 | 1, 1 << 3}}}};
    SoundAnswer answer;
    ASSERT_TRUE(RunSoundBatch(batch, answer));
    // Dividing by 16 leaves the low four bits out of the comparison: 0x6000 / 16 = 0x600. The
    // answer already shows the address set by this same batch, so it is filled in after the
    // commands have run.
    EXPECT_EQ(answer[7] / 16, 0x600u);
    EXPECT_EQ(answer[6] / 16, 0x500u);

    ResetSoundProcessor();
    ASSERT_TRUE(RunSoundBatch({}, answer));
    // The reset drops the address set above, and answer 7 falls back to the 0x500 that answer 6
    // showed all along. The block uploaded to 0x6000 still has its flags, so memory outlives the
    // reset.
    EXPECT_EQ(answer[7] / 16, 0x500u);
    EXPECT_EQ(GetBlock(0x6000).flags, 6);

    EXPECT_FALSE(RunSoundBatch({.count = SoundBatch::kCapacity + 1}, answer));
    // Just 16 bytes are left from this address to the end of sound memory, fewer than the loop
    // takes.
    EXPECT_FALSE(UploadSoundData(kSoundMemorySize - 16, std::as_bytes(std::span(loop))));
}

TEST_F(SoundServersTest, SplitsStereoAroundTheRingsAndMakesTheBuffersLoop)
{
    // Block n of the piece is filled with n + 1.
    const IoAddress piece = AllocIoMemory(256);
    for (int block = 0; block < 6; ++block) {
        // The fill covers all 16 bytes of a block, its flags included, so the flags expected below
        // have to be written by the stream code.
        std::memset(ResolveIoAddress(piece + 32 + 16 * block, 16), block + 1, 16);
    }
    constexpr uint32_t kRingSize = 256;
    // 3 * 256 - 16 = 752 lies 240 bytes into a ring of 256. The first block of each channel
    // therefore takes the ring's last 16 bytes, and the next ones wrap to its start.
    constexpr uint32_t kPosition = 3 * kRingSize - 16;
    const std::array rings = {AllocIoMemory(kRingSize), AllocIoMemory(kRingSize)};
    StreamStore store = {2, piece, 32, 96, rings, {kPosition, kPosition}, kRingSize};
    StreamRefill refill = {2,
                           {{{0x8000, 48, rings[0], kPosition, 0x20000, 0, kRingSize},
                             {0x8000, 32, rings[1], kPosition, 0x28000, 0, kRingSize}}}};
    ASSERT_TRUE(StoreAndPrimeStream(refill, store));

    // Blocks are dealt out in turn: 1, 3, 5 to the first channel and 2, 4, 6 to the second. The
    // second moves only 32 bytes, so its 6 stays behind and silence follows the 4. A buffer's
    // first block has flags 6, its last 3 and those between 2; 0x27FF0 is the last block of the
    // buffer of 0x8000 bytes at 0x20000.
    const struct {
        uint32_t address;
        int filler, flags;
    } blocks[] = {{0x20000, 1, 6}, {0x20010, 3, 2}, {0x20020, 5, 2}, {0x20030, 0, 2},
                  {0x27FF0, 0, 3}, {0x28000, 2, 6}, {0x28010, 4, 2}, {0x28020, 0, 2}};
    for (const auto& [address, filler, flags] : blocks) {
        EXPECT_EQ(GetBlock(address).nibbles[13], filler) << address;
        EXPECT_EQ(GetBlock(address).flags, flags) << address;
    }

    // From offset 32, 256 bytes would end at 288, beyond the piece's 256.
    store.dataSize = 256;
    EXPECT_FALSE(StoreStreamPiece(store)) << "past the piece's end";
    refill.channels[1].bufferOffset = 16;
    EXPECT_FALSE(RefillStream(refill)) << "past the buffer's end";
}

TEST_F(SoundServersTest, BlockTransferLoopsOverItsRingWithTheClock)
{
    const IoAddress ring = AllocIoMemory(3 * 1024);
    auto* samples = reinterpret_cast<int16_t*>(ResolveIoAddress(ring, 3 * 1024));
    // Each 1024 bytes hold 256 left samples and then 256 right ones, so the left side plays 100,
    // 300, 500 and the right side 200, 400, 600. The ring lasts 3 * 256 = 768 frames.
    for (int half = 0; half < 6; ++half) {
        std::fill_n(samples + 256 * half, 256, 100 * (half + 1));
    }
    support::SoundRecorder recorder;
    SetMasterVolume(0, kFullVolume);
    SetBlockTransferVolume(0x7FFF);
    ASSERT_TRUE(StartBlockTransfer(ring, 3 * 1024));

    WaitCycles(1100 * (kCyclesPerSecond / kSoundRate));
    // 1100 frames are one round of 768 and 332 more. That is inside the second 1024 bytes, and the
    // position is given as the start of that part.
    EXPECT_EQ(GetBlockTransferPosition(), 1024u);
    const support::Recording heard = recorder.Take();
    ASSERT_EQ(heard.left.GetSamples().size(), 1100u);
    EXPECT_EQ(heard.left.GetSamples()[255], 100);
    EXPECT_EQ(heard.right.GetSamples()[256], 400);
    // Frame 768 is the first one after the wrap, so the first level is heard again.
    EXPECT_EQ(heard.left.GetSamples()[768], 100);

    StopBlockTransfer();
    // Time has to pass after the stop, or the recorder would have nothing to show that the
    // transfer is silent.
    WaitForVerticalBlank();
    EXPECT_TRUE(recorder.Take().IsSilent());
}

TEST(SoundOutput, WritesAWavFileSpelledOutInBytes)
{
    const support::TempStorage storage;
    const std::string path = storage.GetHostFolder() / "out.wav";
    std::string error;
    const StereoFrame frames[] = {{1, -2}, {0x1234, 0}};
    // The output is a temporary that ends with this statement, so the file is complete before it
    // is read back.
    CreateWavFile(path, error)->Write(frames);

    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at which a plain literal would be cut off. Two frames of
    // 4 bytes give a data size of 8 and a RIFF size of 36 + 8 = 0x2C; the rate 0xBB80 is 48,000,
    // and 48,000 * 4 = 0x2EE00 bytes a second.
    EXPECT_EQ(support::ReadFile(path),
              "RIFF\x2C\0\0\0WAVEfmt \x10\0\0\0\1\0\2\0\x80\xBB\0\0\0\xEE\2\0"
              "\4\0\x10\0data\x08\0\0\0\1\0\xFE\xFF\x34\x12\0\0"s);

    // A path below a regular file can't be created, whatever the user's rights.
    EXPECT_EQ(CreateWavFile(path + "/below", error), nullptr);
    EXPECT_NE(error.find("out.wav/below"), std::string::npos);
}

TEST(SoundOutput, KeepsTheWholeFramesThatReachedTheFile)
{
    constexpr size_t kHeaderSize = 44;
    constexpr size_t kFrames = 60'000;  // several writes of 64 KB
    std::vector<StereoFrame> frames(kFrames);
    for (size_t n = 0; n < kFrames; ++n) {
        // With fewer than 65,536 frames the left sample alone differs in each, so a lost, repeated
        // or moved frame shows in the comparison.
        frames[n] = {static_cast<int16_t>(n), static_cast<int16_t>(n >> 16)};
    }
    // Slices below, at and above a write's size; the last stays gathered until the output ends.
    constexpr size_t kSlices[] = {1, 16'383, 16'389, 20'000, 7'000, 227};
    const struct {
        rlim_t fileLimit;
        size_t keptFrames;
    } cases[] = {
        {RLIM_INFINITY, kFrames},
        {kHeaderSize + 20'000 * sizeof(StereoFrame) + 2, 20'000},  // a frame cut short
    };
    for (const auto& [fileLimit, keptFrames] : cases) {
        SCOPED_TRACE(keptFrames);
        const support::TempStorage storage;
        const std::string path = storage.GetHostFolder() / "long.wav";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{fileLimit, fileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            // Writing past the file limit raises SIGXFSZ, which ends a process by default; the
            // child must live on to report its result.
            IgnoreOutputSignals();
            {
                // The scope ends the output before the failure is asked for, as the last frames
                // are written only then.
                std::string error;
                const std::unique_ptr<SoundOutput> output = CreateWavFile(path, error);
                std::span<const StereoFrame> rest = frames;
                for (const size_t slice : kSlices) {
                    output->Write(rest.first(slice));
                    rest = rest.subspan(slice);
                }
            }
            // _exit runs no destructors, so the child leaves the temporary storage to the parent,
            // which still has to read the file.
            _exit(HasOutputFailed() == (keptFrames != kFrames) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        const std::string wav = support::ReadFile(path);
        const size_t dataBytes = keptFrames * sizeof(StereoFrame);
        ASSERT_EQ(wav.size(), kHeaderSize + dataBytes);
        uint32_t riffSize = 0;
        uint32_t dataSize = 0;
        std::memcpy(&riffSize, &wav[4], sizeof riffSize);
        std::memcpy(&dataSize, &wav[kHeaderSize - sizeof dataSize], sizeof dataSize);
        // Both sizes must fit what was kept, not what was asked for: with 20,000 frames the file
        // has 80,044 bytes, the RIFF size is 80,036 and the data size 80,000.
        EXPECT_EQ(riffSize, wav.size() - 8);
        EXPECT_EQ(dataSize, dataBytes);
        EXPECT_EQ(std::memcmp(wav.data() + kHeaderSize, frames.data(), dataBytes), 0);
    }
}

TEST(SoundOutput, SaysOnceThatThereIsNoDevice)
{
    const ConsoleCapture console;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const StereoFrame frames[800] = {};
    std::unique_ptr<SoundOutput> device = OpenAudioDevice();
    ASSERT_NE(device, nullptr);
    device->Write(frames);
    device.reset();
    EXPECT_EQ(console.GetText(), "");

    // No such driver, and a driver that finds no such card.
    setenv("AUDIODEV", "no_such_card", 1);
    for (const char* driver : {"none at all", "alsa"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        const ConsoleCapture report;
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenAudioDevice(), nullptr);
        // This text must still arrive, which shows that stderr works again after the failed open.
        std::fputs("later errors", stderr);
        // One line for the user, and nothing of the library's own.
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(errors.starts_with("vantorel: no audio device (")) << errors;
        EXPECT_TRUE(errors.ends_with("): playing without sound\nlater errors")) << errors;
        EXPECT_EQ(std::ranges::count(errors, '\n'), 1) << driver;
        EXPECT_EQ(report.GetText(), "") << driver;
    }
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    SDL_TLSCleanup();  // its error text, which it keeps for each thread
}

}  // namespace
}  // namespace host
