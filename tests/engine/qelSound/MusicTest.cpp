/*
 * Writes small songs, loads them as music banks and checks what the player makes of their notes,
 * tempo, envelopes and embedded commands. MakeMusic builds a bank, Play loads it under a fresh
 * name and starts it, and Hold and RunScript build on both for a lasting note or a run of
 * commands. A test then either listens to the output or reads the script variables. Those
 * variables are global, so they outlive a song and RunScript clears them first.
 */
#include "core/object/WeakPtr.h"
#include "platform/kernel/Console.h"
#include "platform/sound/StreamServer.h"
#include "qelSound/music/MusicBank.h"
#include "qelSound/music/musplay.h"
#include "qelSound/types/Sample.h"
#include "tests/engine/qelSound/SoundTest.h"
#include "tests/support/files/Damage.h"
#include "tests/support/files/MemoryInput.h"

namespace qelSound {
namespace {

using Command = MusicCommand;

constexpr uint32_t kBeat = MusicWriter::kTicksPerBeat;
// At the usual half second a beat this is 500 s, far longer than a test listens.
constexpr uint32_t kForEver = 1000 * kBeat;
/// Each side's share of a note in the middle: the pan comes to step 65 of 128.
constexpr float kCentreLeft = 0.6984f;
// The sides are the cosine and sine of 65/128 of a quarter turn, so their squares add up to 1. Pan
// 0 is step 1, which still leaves sin(90° / 128) = 0.0123 on the right.
constexpr float kCentreRight = 0.7157f;

// Levels are decibels with 100 as full: 100 gives 1, 94 about 0.5 and 80 gives 0.1.
float ToGain(float level)
{
    return std::pow(10.0f, (level - 100) / 20);
}

class MusicTest : public SoundTest {
protected:
    /// Its one instrument plays key 60 as an endless 500 Hz, at 120 beats to the minute.
    static MusicWriter MakeMusic(const std::vector<TrackWriter>& tracks,
                                 const MusicRegion& region = {})
    {
        // The 672 samples hold seven whole periods of the tone, so the loop back to sample 0 has
        // no seam.
        return MusicWriter()
            .AddSample(MakeTone(500, 672), 60, {.loopStart = 0})
            .AddInstrument(0, {region})
            .AddSequence(1, tracks);
    }

    /// Replaces the music that is playing. Its first events come at the start of the next frame.
    void Play(const MusicWriter& writer)
    {
        // Only eight banks fit at once, and some tests play more songs than that, so the old bank
        // has to make room before the next is loaded.
        if (music) {
            bank->Unload();
            music.reset();
        }
        sound->Run(0.1f);
        // A new name for each song keeps the lookup below from finding an earlier bank.
        const std::string name = "tune" + std::to_string(++tuneCount);
        SoundDef* def = sound->AddMusic(name, writer);
        bank = MusicManager::Get().Find(Symbol(name.c_str()));
        Manager().MusicStep();
        music = Start(def);
    }

    /// Holds a note once the track's other events have run.
    void Hold(TrackWriter track, uint8_t key = 60, uint8_t velocity = 127,
              const MusicRegion& region = {})
    {
        Play(MakeMusic({track.Note(key, kForEver, velocity).End()}, region));
    }

    /// Runs the track's commands, and returns the variables.
    MusicVariables RunScript(TrackWriter track, float seconds = 0.2f)
    {
        // Leftovers of an earlier script would pass for results of this one.
        MUSIC_GetVariables() = {};
        // The song stops when its first track ends, so the script is followed by a long wait.
        // Sequence 2 is there for scripts to load: one held note an octave higher, at twice the
        // tempo.
        Play(MakeMusic({track.Wait(kForEver).End()})
                 .AddSequence(2, {TrackWriter().Note(72, kForEver).End()}, 250'000));
        sound->Run(seconds);
        return MUSIC_GetVariables();
    }

    float HearFrequency() { return Settle().left.GetFrequency(); }

    int tuneCount = 0;
    MusicBank* bank = nullptr;
    SoundInstPtr music;
};

TEST_F(MusicTest, PlaysABankSpelledOutInBytes)
{
    ChunkWriter image;
    // The offsets in this header are fixed numbers, so the zero padding matters: the region set
    // has to start at byte 128, the program at 256 and the song at 300. Adding or dropping a field
    // shifts what follows.
    image.Zeros(8).U32(276).S32(-1).S32(-1).U32(0).U32(1).Zeros(20).U32(1).U32(1).U32(1);
    image.U32(9).U32(300).U32(128).U32(256);                           // the three offset tables
    image.Zeros(28).U32(8).U32(0).Float(28000).U32(48 << 8).Zeros(8);  // 16 bytes, root key 48
    image.Zeros(20).U32(1);                                            // a region set at 128
    image.U32(0)
        .U32(0)
        .Float(0)
        .Zeros(24)
        .Float(100)
        .Zeros(20)
        .S32(-1)
        .Raw(Bytes{0, 127, 0, 127})
        .Zeros(36);
    image.Zeros(24).U32(5).U32(1).U32(0).Raw(Bytes{60, 60, 1, 127}).U32(0);  // program 5 at 256
    image.Text("QSM").U32(500'000).U32(96).U16(1).U16(0).U32(20).PatchU32(300, 0x614D5351);
    // A program change, a system-exclusive message, a note, and with running status its end.
    image.Raw(Bytes{0,  0xC2, 5,    0,    0xF0, 2, 1,  0xF7, 0,    0x92,
                    60, 127,  0x81, 0x40, 60,   0, 96, 0xFF, 0x44, 0});

    ChunkWriter payload;
    payload.U32(image.GetSize())
        .Raw(image.GetBytes())
        .U32(16)
        .U8(0)
        .U8(7)
        .Raw(Bytes(7, 0x44))
        .Raw(Bytes(7, 0xCC));
    ASSERT_NE(sound->Load("musicbnk", "a/b", payload), nullptr);
    // Loaded as a/b and asked for as a\b: both separators have to lead to the same bank.
    music = Start(sound->AddSound("tune", MusicKeywords("a\\b")));

    const Signal heard = sound->Listen(1.2f).left;
    // The note is key 60 on a sample with root key 48, so it sounds an octave above the sample's
    // own pitch.
    EXPECT_NEAR(heard.Slice(0.1f, 0.9f).GetFrequency(), 2000, 2);
    // The delay 0x81 0x40 means 1 * 128 + 64 = 192 ticks, which is two beats of 96 or 1 s at
    // 500000 microseconds a beat.
    EXPECT_NEAR(heard.FindBursts().at(0).end, 1, 2 * kFrameTime);
}

TEST_F(MusicTest, PlaysNotesOnTimeAtTheGivenTempo)
{
    // Two beats at 120 to the minute, two at 200, and two at half that speed.
    TrackWriter tempo;
    // 0x0493E0 is 300000 microseconds a beat. The later change to 50 percent doubles that to 0.6
    // s. Beats therefore start at 0, 0.5, 1, 1.3, 1.6 and 2.2 s, and the tempo track ends the song
    // at 2.8 s, before a seventh note.
    tempo.Wait(2 * kBeat).Command(Command::SetTempo, {0x04, 0x93, 0xE0});
    tempo.Wait(2 * kBeat).Command(Command::ChangeTempo, {50}).Wait(2 * kBeat).End();
    TrackWriter notes;
    notes.Controller(kLoopStart, 0).Note(60, kBeat / 2).Wait(kBeat / 2).Controller(kLoopEnd, 0);
    Play(MakeMusic({tempo, notes}));

    std::vector<float> starts;
    for (const Signal::Burst& note : sound->Listen(3.5f).left.FindBursts()) {
        starts.push_back(note.start);
    }
    // Keeps one more than expected, so that a surplus note still fails the comparison without a
    // long list being printed.
    starts.resize(std::min<size_t>(starts.size(), 7));
    const std::vector<float> expected = {0, 0.5f, 1, 1.3f, 1.6f, 2.2f};
    EXPECT_THAT(starts, testing::Pointwise(testing::FloatNear(2 * kFrameTime), expected));
    EXPECT_FALSE(bank->GetSlot()->playing) << "the first track has ended";
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(MusicTest, PitchFollowsKeyTuningTransposeAndBend)
{
    // Controllers 101 and 100 at 0 select the bend range, and only then does controller 6 set it,
    // here to 12 semitones. The case that sends controller 6 alone keeps the usual range of 2, so
    // half a bend is 1 semitone.
    const TrackWriter wideBend =
        TrackWriter().Controller(101, 0).Controller(100, 0).Controller(6, 12);
    const TrackWriter transposed = TrackWriter().Command(Command::SetTranspose, {uint8_t(-12)});
    const struct {
        TrackWriter track;
        uint8_t key;
        MusicRegion region;
        float semitones;
    } cases[] = {
        {{}, 67, {}, 7},
        {{}, 60, {.tuning = 128, .rootKey = 48}, 12.5f},
        {TrackWriter().Bend(4096), 60, {}, 1},
        {TrackWriter().Controller(6, 12).Bend(4096), 60, {}, 1},
        {TrackWriter(wideBend).Bend(-8192), 60, {}, -12},
        {transposed, 60, {}, -12},
        {TrackWriter(transposed).Command(Command::TransposeOff), 60, {}, 0},
        {{}, 60, {.pitch = {.hold = 0.01f, .sustain = 50}, .pitchEnvelopeDepth = 1024}, 2},
    };
    // Tuning and envelope depth count 256ths of a semitone: a root key 12 lower plus a tuning of
    // 128 gives 12.5, and a depth of 1024 held at 50 percent gives 4 * 0.5 = 2.
    for (const auto& [track, key, region, semitones] : cases) {
        Hold(track, key, 127, region);
        EXPECT_NEAR(HearFrequency(), 500 * std::exp2(semitones / 12), 1) << tuneCount;
    }

    // After the delay of 0.25 s the vibrato takes 1 s a turn: the top, an octave up, comes at 0.5
    // s and the bottom, an octave down, at 1 s.
    Hold({}, 60, 127, {.vibratoDelay = 0.25f, .vibratoHertz = 1, .vibratoDepth = 256 * 12});
    const Signal vibrato = sound->Listen(1.1f).left;
    EXPECT_NEAR(vibrato.Slice(0.05f, 0.2f).GetFrequency(), 500, 1);
    EXPECT_NEAR(vibrato.Slice(0.49f, 0.53f).GetFrequency(), 1000, 10);
    EXPECT_NEAR(vibrato.Slice(0.99f, 1.03f).GetFrequency(), 250, 5);
}

TEST_F(MusicTest, PlaysTheNoteJustBeyondItsTable)
{
    // The key is 60 above the root, five octaves, so the factor is 32. Thanks to the low sample
    // rate that still means only 32000 samples a second.
    Play(MusicWriter()
             .AddSample(MakeTone(50, 140, 1000), 60, {.rate = 1000, .loopStart = 0})
             .AddInstrument(0, {{}})
             .AddSequence(1, {TrackWriter().Note(120, kForEver)}));
    EXPECT_NEAR(HearFrequency(), 50 * 32, 2);
}

TEST_F(MusicTest, LoudnessFollowsVelocityControllersAndPans)
{
    // Velocity and controller 7 count squared, so 64 of 127 gives about 0.254. The song's own
    // volume is linear, as the 32 / 127 below shows. Velocity 3 comes to less than a thousandth
    // and is silent.
    const float half = Square(64 / 127.0f);
    const struct {
        TrackWriter track;
        uint8_t velocity;
        MusicRegion region;
        float left, right;
    } cases[] = {
        {{}, 127, {}, kCentreLeft, kCentreRight},
        {{}, 64, {}, half * kCentreLeft, half * kCentreRight},
        {{}, 3, {}, 0, 0},
        {{}, 127, {.attenuation = 16}, ToGain(94) * kCentreLeft, ToGain(94) * kCentreRight},
        {{}, 127, {.pan = 0}, 1, 0.0123f},
        {{}, 100, {.range = {.highestVelocity = 99}}, 0, 0},
        {TrackWriter().Program(1), 127, {}, 0, 0},
        {TrackWriter().Controller(7, 64).Controller(10, 127), 127, {.pan = 0}, 0, half},
        {TrackWriter().Command(Command::SetSlotVolume, {32}).Command(Command::SetSlotPan, {0}),
         127,
         {},
         32 / 127.0f,
         0},
        {TrackWriter().Command(Command::SlotPanFade, {0, 127}), 127, {}, 0, 1},
    };
    // A velocity outside the region's range and a program that the bank lacks both give silence. A
    // fade over 0 beats must take effect at once.
    for (const auto& [track, velocity, region, left, right] : cases) {
        Hold(track, 60, velocity, region);
        EXPECT_TRUE(Hears(left, right)) << tuneCount;
    }
}

TEST_F(MusicTest, ShapesANoteByItsEnvelope)
{
    // Decay and release are the times for the full 100 levels: 50 a second from 0.8 s, so 90 at 1
    // s and the sustained 80 from 1.2 s. The note ends at 1.5 s, falls by 100 a second and is cut
    // off at level 50, 0.3 s later.
    const MusicEnvelope envelope = {
        .delay = 0.2f, .attack = 0.4f, .hold = 0.2f, .decay = 2, .sustain = 80, .release = 1};
    Play(MakeMusic({TrackWriter().Note(60, 3 * kBeat).Wait(kForEver).End()},
                   {.pan = 0, .volume = envelope}));
    const Signal heard = sound->Listen(2.2f).left;
    const struct {
        float time, gain;
    } points[] = {{0.1f, 0},       {0.4f, 0.5f},       {0.7f, 1},
                  {1, ToGain(90)}, {1.4f, ToGain(80)}, {1.6f, ToGain(70)}};
    for (const auto& [time, gain] : points) {
        EXPECT_NEAR(heard.Slice(time, time + 0.016f).GetLevel(), gain, gain * 0.25f) << time;
    }
    EXPECT_NEAR(heard.FindBursts().back().end, 1.8f, 3 * kFrameTime) << "cut off at level 50";

    // Velocity 64 limits the peak to 0.254, so the attack must climb towards that and not towards
    // full level.
    Hold({}, 60, 64, {.pan = 0, .volume = {.attack = 1}});
    EXPECT_LT(std::ranges::max(sound->Listen(0.5f).left.GetSamples()), 0.27f * kToneAmplitude)
        << "never above its peak";
}

TEST_F(MusicTest, FadesOverBeats)
{
    // Two beats are 1 s, so a quarter of the volume is left after 0.75 s.
    Hold(TrackWriter().Command(Command::SlotVolumeFade, {2, 0}), 60, 127, {.pan = 0});
    const Signal song = sound->Listen(1.2f).left;
    EXPECT_NEAR(song.Slice(0.75f, 0.766f).GetLevel(), 0.25f, 0.02f);
    EXPECT_TRUE(song.Slice(1.05f, 1.2f).IsSilent());

    TrackWriter track;
    track.Command(Command::ChannelVolumeFade, {2, 27})
        .Command(Command::ChannelPanFade, {1, 0})
        .Wait(kBeat);
    // One of two beats has passed, so the volume is halfway from 127 to 27, at 77. The pan fade
    // took a single beat and has reached 0 by the second reading.
    const MusicVariables halfway = RunScript(track.Command(Command::GetChannelVolume, {0})
                                                 .Wait(kBeat / 2)
                                                 .Command(Command::GetChannelPan, {1}),
                                             1);
    EXPECT_NEAR(halfway[0], 77, 3);
    EXPECT_EQ(halfway[1], 0);
}

TEST_F(MusicTest, FollowsTheMusicGroupUnlessLinkedToEffects)
{
    // The mask 2 links channel 1 to the effects. Each channel is panned to its own side, so left
    // shows what the music group does and right what the effects group does. NoteOn does not wait,
    // which lets both notes start together.
    Play(MakeMusic({TrackWriter()
                        .Command(Command::LinkChannelsToSfx, {2, 0})
                        .Controller(10, 0)
                        .NoteOn(60)
                        .OnChannel(1)
                        .Controller(10, 127)
                        .Note(60, kForEver)}));
    EXPECT_TRUE(Hears(1, 1));
    Group("music").SetVolume(0.5f);
    EXPECT_TRUE(Hears(0.5f, 1));
    Group("main").SetMuted(true);
    EXPECT_TRUE(Hears(0, 1));
}

TEST_F(MusicTest, StandsStillWhileAGroupAboveItIsPaused)
{
    Play(MakeMusic({TrackWriter().Wait(kBeat).Note(60, kForEver)}));
    // Paused before the first event has run, so the note is due a full beat, 0.5 s, after the
    // resume. Pausing the effects group must not matter to music.
    Group("main").SetPaused(true);
    EXPECT_TRUE(sound->Listen(1).IsSilent());
    Group("main").SetPaused(false);
    Group("sfx").SetPaused(true);
    EXPECT_NEAR(sound->Listen(1).left.FindBursts().at(0).start, 0.5f, 2 * kFrameTime);
}

TEST_F(MusicTest, RingsInTheEffectThatItsImageSets)
{
    for (const int32_t send : {0, 60}) {
        Play(MakeMusic({TrackWriter().Note(60, kBeat / 4).End()}, {.effectSendPercent = send})
                 .SetEffect(5, 0x7FFF));
        // The note is over after 0.125 s and so is the song; what still sounds at 0.3 s can only
        // come from the effect.
        sound->Run(0.3f);
        EXPECT_EQ(sound->Listen(0.1f).IsSilent(), send == 0);
    }
}

TEST_F(MusicTest, ScriptComputesWithItsVariables)
{
    const struct {
        Command command;
        uint8_t operand, result;
    } cases[] = {
        {Command::Add, 100, 44},      {Command::Subtract, 201, 255}, {Command::SetBits, 9, 201},
        {Command::ClearBits, 9, 192}, {Command::Multiply, 2, 144},   {Command::Divide, 7, 28},
        {Command::Divide, 0, 200},    {Command::Copy, 255, 0},       {Command(0x31), 1, 200}};
    TrackWriter track;
    // Each case starts from 200 in a variable of its own. The arithmetic wraps at 256: 200 + 100
    // gives 44 and 200 * 2 gives 144. Division by zero and the unknown command leave 200 as it is,
    // and Copy reads variable 255, which is still 0.
    for (uint8_t i = 0; i < std::size(cases); ++i) {
        track.Command(Command::Set, {200, i}).Command(cases[i].command, {cases[i].operand, i});
    }
    // A substitution outlasts other substitutions and unknown types, and serves one command.
    track.Command(Command::SubstituteFirst)
        .Command(Command(0x31))
        .Command(Command::SubstituteSecond);
    // Both operands of the first Set are replaced by the variables they name: 5 becomes 28 and 0
    // becomes 44, so variable 44 gets 28 and variable 0 keeps its 44. The second Set is taken
    // literally again.
    track.Command(Command::Set, {5, 0}).Command(Command::Set, {5, 100});

    const MusicVariables variables = RunScript(track);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(variables[i], cases[i].result) << i;
    }
    EXPECT_EQ(variables[44], 28);
    EXPECT_EQ(variables[100], 5);
}

TEST_F(MusicTest, ScriptJumpsOnItsConditions)
{
    // Whether each jumps when the variable is 5 and the value is 4, 5 or 10.
    const std::pair<Command, std::string> cases[] = {
        {Command::JumpIfEqual, "-+-"},       {Command::JumpIfNotEqual, "+-+"},
        {Command::JumpIfLess, "--+"},        {Command::JumpIfGreater, "+--"},
        {Command::JumpIfLessOrEqual, "-++"}, {Command::JumpIfGreaterOrEqual, "++-"},
        {Command::JumpIfAnyBit, "++-"},      {Command::JumpIfNoBit, "--+"}};
    TrackWriter track = TrackWriter().Command(Command::Set, {5, 255});
    std::string expected;
    uint8_t next = 0;
    for (const auto& [command, jumps] : cases) {
        for (const uint8_t value : {4, 5, 10}) {
            // The operands are variable, value and label, and the comparison reads variable first:
            // 5 < 10 jumps. A jump skips the Set, so a variable that is still 0 marks a jump
            // taken.
            track.Command(command, {255, value, next}).Command(Command::Set, {1, next}).Label(next);
            ++next;
        }
        expected += jumps;
    }
    const MusicVariables fellThrough = RunScript(track.Command(Command::Nothing), 0.5f);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fellThrough[i] ? '-' : '+', expected[i]) << i;
    }
}

TEST_F(MusicTest, ScriptLoopsNest)
{
    TrackWriter track;
    // The leading LoopEnd has no loop to close and must do nothing. The outer loop then runs 3
    // times with 2 inner rounds each, which gives the counts 3 and 6.
    track.Command(Command::LoopEnd).Command(Command::LoopStart, {3}).Command(Command::Add, {1, 0});
    track.Controller(kLoopStart, 2)
        .Command(Command::Add, {1, 1})
        .Controller(kLoopEnd, 0)
        .Command(Command::LoopEnd);
    // Leaves an endless loop, whose end then does nothing.
    track.Command(Command::LoopStart, {0});
    // Skips the next two commands. Each takes a delay byte, three bytes of event header and its
    // operands: 4 + 3 and 4 + 2 make 13. The position must fit one byte, so the track before it
    // has to stay short.
    const auto exit = uint8_t(track.GetBytes().size() + 13);
    track.Command(Command::JumpAndPop, {exit, 0, 0}).Command(Command::Add, {1, 2});
    const MusicVariables counts =
        RunScript(track.Command(Command::LoopEnd).Command(Command::Add, {1, 3}));
    EXPECT_EQ(std::tuple(counts[0], counts[1], counts[2], counts[3]), std::tuple(3, 6, 0, 1));

    const host::ConsoleCapture console;
    // Jumps back without closing the loop, so each round nests one level deeper until the limit is
    // hit.
    RunScript(TrackWriter().Label(0).Command(Command::LoopStart, {0}).Command(Command::Jump, {0}));
    EXPECT_TRUE(console.Contains("Assertion 'curLevel < MUSSCRIPT_MaxNestedLoops' failed.\n"));
}

TEST_F(MusicTest, BranchesWhenTheGameSetsAVariable)
{
    TrackWriter track;
    track.Label(0).Note(60, kBeat).Command(Command::JumpIfEqual, {7, 0, 0}).Note(72, kForEver);
    Play(MakeMusic({track}));
    sound->Run(1.1f);
    // A number beyond the 256 variables must be ignored; wrapped round to 7 it would end the
    // repetition too early.
    Manager().SetMusicVar(256 + 7, 1);
    sound->Run(0.5f);
    Manager().SetMusicVar(7, 1);
    // The variable is read only when the note's beat is over, so the old note is still heard here
    // and the new one 0.4 s later.
    EXPECT_NEAR(HearFrequency(), 500, 1);
    sound->Run(0.4f);
    EXPECT_NEAR(HearFrequency(), 1000, 1);
}

TEST_F(MusicTest, ScriptConductsASecondSong)
{
    TrackWriter track;
    // Nothing is loaded in this slot yet: its sequence reads as 255, and starting it must do no
    // harm.
    track.Command(Command::SelectSlot, {3})
        .Command(Command::GetSequence, {0})
        .Command(Command::StartSlot);
    track.Command(Command::LoadSequence, {2})
        .Command(Command::GetSequence, {1})
        .Command(Command::GetTempo, {2, 3, 4});
    track.Command(Command::StartSlot)
        .Command(Command::GetPlaying, {5})
        .Command(Command::GetSlotPan, {6});
    // Takes the tempo of sequence 1, 500000 or 0x07A120. The bytes come lowest first and all go to
    // variable 7, so the last one, 0x07, stays. Likewise the 250000 read above is 0x90, 0xD0,
    // 0x03.
    track.Command(Command::SetTempoFromSequence, {1}).Command(Command::GetTempo, {7, 7, 7});
    track.Command(Command::SelectChannel, {16})
        .Command(Command::SetProgram, {9})
        .Command(Command::GetProgram, {8});
    track.Command(Command::SelectChannel, {17}).Command(Command::GetChannelVolume, {9});
    track.Wait(kBeat)
        .Command(Command::PauseSlot)
        .Command(Command::SelectSlot, {127})
        .Command(Command::GetSequence, {10});

    const MusicVariables variables = RunScript(track);
    EXPECT_THAT(std::span(variables).first(10),
                testing::ElementsAre(255, 2, 0x90, 0xD0, 0x03, 1, 63, 0x07, 9, 0));
    EXPECT_NEAR(HearFrequency(), 1000, 1);
    sound->Run(0.2f);
    EXPECT_TRUE(Settle().IsSilent());
    EXPECT_EQ(MUSIC_GetVariables()[10], 1);
}

TEST_F(MusicTest, ScriptMutesAtOnceOrWhenDeferredMutesAreUpdated)
{
    TrackWriter track;
    // A mask has its low byte first, so this mutes channels 1, 2 and 15. With channel 2 unmuted
    // again, 0b10 and 0x80 are read back.
    track.Command(Command::SetChannelMute, {0b0110, 0x80})
        .Command(Command::UnmuteByMask, {0b0100, 0});
    track.Command(Command::GetChannelMute, {0, 1}).Command(Command::DeferMutes, {0b0011, 0});
    // Channels 0 and 1 are deferred now, so these changes only wait: channel 0 goes on sounding
    // and channel 1 stays muted.
    track.NoteOn(60)
        .OnChannel(1)
        .NoteOn(72)
        .Command(Command::MuteChannel)
        .Command(Command::UnmuteByMask, {0b0010, 0});
    // The updates apply the waiting changes one channel at a time: 0b11 once channel 0 is muted,
    // then 0b01. The silence afterwards shows that a note begun on a muted channel does not appear
    // when it is unmuted.
    track.Wait(kBeat)
        .Command(Command::UpdateMute, {0b0001, 0})
        .Command(Command::GetChannelMute, {2, 3});
    track.Command(Command::UpdateMute, {0b0010, 0}).Command(Command::GetChannelMute, {4, 5});

    RunScript(track);
    EXPECT_NEAR(HearFrequency(), 500, 1);
    sound->Run(0.2f);
    EXPECT_TRUE(Settle().IsSilent());
    EXPECT_THAT(std::span(MUSIC_GetVariables()).first(5),
                testing::ElementsAre(0b10, 0x80, 0b11, 0x80, 0b01));
}

TEST_F(MusicTest, ASongThatRewindsItselfLeavesNoNoteHanging)
{
    for (const auto& [command, data] :
         {std::pair(Command::StopSlot, Bytes{}), {Command::LoadSequence, {2}}}) {
        // The note has no end of its own, so stopping or replacing the song has to end it. A
        // sequence that has just been loaded waits to be started, hence the silence.
        RunScript(TrackWriter().NoteOn(60).Command(command, data));
        EXPECT_TRUE(Settle().IsSilent());
    }
}

TEST_F(MusicTest, AllUsersShareOneInstanceThatGoesWithTheLast)
{
    SoundDef* def = sound->AddMusic("tune", MakeMusic({TrackWriter().Note(60, kForEver)}));
    SoundInstPtr first = Start(def);
    SoundInstPtr second = Start(def);
    const WeakPtr<SoundInst> shared = first.get();
    EXPECT_EQ(first, second);
    EXPECT_EQ(shared->GetGroup(), &Group("music"));
    first.reset();
    EXPECT_TRUE(Hears(kCentreLeft, kCentreRight));

    // The test gives up its last reference, and the instance plays on by itself. Playing the
    // definition again must reuse it: a second copy would raise the level.
    second.release()->Activate();
    def->Play();
    EXPECT_TRUE(Hears(kCentreLeft, kCentreRight));
    shared->Stop();
    EXPECT_TRUE(Settle().IsSilent());
    EXPECT_FALSE(shared) << "the manager has got it back";
}

TEST_F(MusicTest, EightBanksFitAndAnUnloadedOneMakesRoom)
{
    Hold({});
    const ChunkWriter other = MakeMusic({TrackWriter().Note(72, kForEver)}).GetBank();
    for (int i = 1; i <= 8; ++i) {
        // The held song already has a bank, so seven more fit and the eighth of these is refused.
        EXPECT_EQ(sound->Load("musicbnk", std::to_string(i), other) != nullptr, i < 8);
    }
    const host::ConsoleCapture missingBank;
    EXPECT_EQ(sound->AddSound("ninth", MusicKeywords("8")), nullptr);

    bank->Unload();
    // Unloading twice must be harmless and free the place only once.
    bank->Unload();
    EXPECT_NE(sound->Load("musicbnk", "8", other), nullptr);
    music->Start();
    EXPECT_TRUE(Settle().IsSilent()) << "its slot is another bank's now";
}

TEST_F(MusicTest, LoadsInSlicesAroundSlowUploadsAndCanBeAbandoned)
{
    const uint32_t blockCount = ShowSramMap(false).GetCount();
    MusicWriter writer;
    writer.AddSample(Wave(70'000), 60)
        .AddSample(MakeTone(500, 67'200), 60)
        .AddInstrument(0, {{.sample = 1}});
    const ChunkWriter payload = writer.AddSequence(1, {TrackWriter().Note(60, kForEver)}).GetBank();
    {
        MemoryInput input(payload);
        // Only part of the bank is there, so the loop runs until the loader has used that up. It
        // must return then and not block on the input.
        input.SetArrived(50'000);
        const LoaderContextPtr context = MusicManager::Get().CreateContext(input, "long"_sym);
        while (context->Update() == LoadStatus::Working) {
        }
        EXPECT_FALSE(input.HasWaited());
        EXPECT_EQ(ShowSramMap(true)[1].name, "Sound Font"_sym);
    }
    // Destroying the unfinished context has to give back the sound memory it had taken.
    EXPECT_EQ(ShowSramMap(false).GetCount(), blockCount);

    // The delay applies only while the bank is loaded. Slices lost or put in the wrong place would
    // show as a break in the tone or a wrong end; 67200 samples last 1.4 s.
    host::SetSoundUploadDelay(3);
    Play(writer);
    host::SetSoundUploadDelay(0);
    const Signal heard = sound->Listen(1.6f).left;
    EXPECT_NEAR(heard.FindBursts().at(0).end, 1.4f, 0.002f);
    EXPECT_LT(heard.Slice(0.01f, 1.39f).GetLargestBreak(500), 0.05f);
}

TEST_F(MusicTest, DamagedBanksFailCleanlyOrPlayHarmlessly)
{
    // Uses many features at once, so that damaged bytes reach much of the player: a second song,
    // fades, bends, loops and a jump back to the start. The note's 10 ticks make time pass in each
    // round.
    TrackWriter track;
    track.Label(0)
        .Command(Command::SelectSlot, {1})
        .Command(Command::LoadSequence, {2})
        .Command(Command::StartSlot);
    track.Command(Command::ChannelVolumeFade, {1, 9})
        .Command(Command::ChangeTempo, {1})
        .Controller(7, 100)
        .Bend(99);
    track.Note(60, 10)
        .Controller(kLoopStart, 2)
        .Controller(kLoopEnd, 0)
        .Command(Command::Jump, {0});
    MusicWriter writer;
    writer.AddSample(Wave(28), 60, {.loopStart = 0})
        .AddSequence(1, {track})
        .AddSequence(2, {TrackWriter().NoteOn(61)});
    writer.AddInstrument(0, {{.holdKeyScaling = 1,
                              .volume = {0, 1, 1, 1, 50, 1},
                              .vibratoHertz = 1,
                              .vibratoDepth = 2,
                              .pitch = {0, 1, 1, 1, 50, 1},
                              .pitchEnvelopeDepth = 1}});

    const uint32_t blockCount = ShowSramMap(false).GetCount();
    // A bank that loads in spite of the damage is also played for 0.24 s, since bad values may do
    // harm only then.
    ExpectLoaderSurvivesDamage(MusicManager::Get(), writer.GetBank(), [](RefCounted& resource) {
        MUSIC_Start(*static_cast<MusicBank&>(resource).GetSlot());
        for (int update = 0; update < 6; ++update) {
            MUSIC_Update(0.04f);
        }
        SoundFixture::RunFrame();
    });
    // Neither failed nor successful loads may keep sound memory or a bank slot.
    EXPECT_EQ(ShowSramMap(false).GetCount(), blockCount);
    EXPECT_EQ(MUSIC_FindFreeSlot(), 0);
}

}  // namespace
}  // namespace qelSound
