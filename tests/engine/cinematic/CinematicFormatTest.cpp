/*
 * Checks how cinematics are read from bytes, which inputs are refused, and how a loaded one is
 * shared under its name. Hand-made or written payloads go through the manager's Load, or through
 * streamed bundles, and what comes out is inspected and usually played. Loaded data lives only as
 * long as something holds a reference, so the tests keep the returned pointers while they look
 * things up by name.
 */
#include "tests/engine/cinematic/CinematicTest.h"
#include "tests/support/files/Damage.h"

namespace qelScene {
namespace {

using namespace support;

class CinematicFormat : public CinematicTest {};

TEST_F(CinematicFormat, ReadsACinematicSpelledOutInBytes)
{
    // Names in the bytes are indices into this table, so its order must match them.
    const std::string symbols[] = {"", "stage", "note", "unheard", "a", "b", "c", "eye", "lens"};
    // clang-format off
    const Bytes bytes = {
        5, 0, 0, 0,  1, 0,  7, 0xEE,  4, 0,     // Version, anchor, loop, four tracks.
        0, 0,  0, 0,  0, 0,                     // A director without lists.
        1, 0,  8, 0,  1, 0,  0xEE, 0xEE,        // One key of the field of view:
        0, 0, 0x70, 0x42,  0, 0, 0, 0,  0, 0, 0, 0x40,  // 60 degrees at 2 s.
        2, 0,  0, 0,  1, 0,  0xEE, 0xEE,        // A command track with one list,
        0, 0, 0x80, 0x3F,  4, 0,  0xEE, 0xEE,   // at 1 s, of four records:
        4, 0, 0, 0,  2, 0,  4, 0,               // "note a",
        7, 0, 0, 0,  3, 0,  9, 9, 9, 9, 9,  0xEE,  // one that nobody knows,
        10, 0, 0, 0,  2, 0,  5, 0,  9, 9, 9, 9, 9, 9,  0xEE, 0xEE,  // "note b" with a tail,
        4, 0, 0, 0,  2, 0,  6, 0,               // "note c".
        3, 0,  7, 0,  1, 0,  0xEE, 0xEE,        // An actor with one path key:
        0, 0, 0x80, 0x3F,  0, 0, 0, 0x40,  0, 0, 0x40, 0x40,  // at (1, 2, 3),
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0x40, 0x40,  // a handle, 3 s.
        0, 0,  0, 0,  0, 0,                     // No roll, scale or commands,
        0, 0,  0, 0,  0, 0,                     // no target, class or creature to replace.
        9, 9, 9, 9,  9, 9, 9, 9,  9, 9, 9, 9,  1,
    };
    // clang-format on
    MemoryInput input(bytes, symbols);
    const RefPtr<RefCounted> loaded = Manager().Load(input, "spelled"_sym);
    ASSERT_NE(loaded, nullptr);
    // The loader has to use up the input to the last byte, including the parts it passes over.
    EXPECT_EQ(input.GetRemaining(), 0u);

    CinematicData& data = *Manager().DemandLoad("spelled"_sym);
    EXPECT_EQ(data.GetAnchorName(), "stage"_sym);
    EXPECT_TRUE(data.IsLooping());
    // The duration is the latest time in any track: the path key at 3 s comes after the field of
    // view at 2 s and the commands at 1 s.
    EXPECT_EQ(data.GetDuration(), 3);
    EXPECT_EQ(data.GetFovTrack()->GetKeys().front().value, 60);
    // The index lookup covers tracks of other kinds too, while FindActorTrack finds only actors.
    EXPECT_EQ(data.FindTrackIndex("lens"_sym), 1);
    EXPECT_EQ(data.FindActorTrack("lens"_sym), nullptr);
    EXPECT_EQ(data.FindTrackIndex(kEmptySymbol), CinematicData::kNoTrack);

    CinematicPlayer& player = Play(data);
    EXPECT_FALSE(player.IsDirected());
    EXPECT_TRUE(Near(data.FindActorTrack("eye"_sym)->EvaluatePose(player, 0).position, {1, 2, 3}));
    player.SetTime(1);
    // The records of one list run from the last to the first. The unknown record is passed over,
    // and so is the tail behind "note b", without losing the place of the next record.
    EXPECT_EQ(TakeNotes(), "c b a");
}

TEST_F(CinematicFormat, RefusesWhatItCouldNotPlay)
{
    // Builds a payload of empty tracks of the given types, which leaves only the version and the
    // order of the tracks to be judged.
    const auto tracks = [](uint32_t version, std::vector<uint16_t> types) {
        ChunkWriter out;
        out.U32(version).Name("").U8(0).U16(types.size());
        for (const uint16_t type : types) {
            out.U16(type).Name("").U16(0);
        }
        return out;
    };
    // Version 5 alone is accepted, and at least three tracks are needed. The first must be the
    // director and the third the command track, but the second may be something other than the
    // field of view. The short record lacks the second number of "timescale", and the endless one
    // has a key at 1e30 s.
    const struct {
        const char* what;
        ChunkWriter payload;
        bool loads = false;
    } cases[] = {
        {"the least", tracks(5, {0, 1, 2}), true},
        {"no field of view", tracks(5, {0, 2, 2}), true},
        {"older", tracks(4, {0, 1, 2})},
        {"newer", tracks(6, {0, 1, 2})},
        {"two tracks", tracks(5, {0, 1})},
        {"no director", tracks(5, {2, 1, 2})},
        {"no command track", tracks(5, {0, 1, 0})},
        {"an unknown track", tracks(5, {0, 1, 2, 4})},
        {"a short record", CinematicWriter().At(0, {"timescale", 1.0f}).Payload()},
        {"an endless one", CinematicWriter().Fov(1e30f, 60).Payload()},
    };
    for (const auto& [what, payload, loads] : cases) {
        MemoryInput input(payload);
        // The reference ends with each pass, so the name "odd" is free again for the next case.
        const RefPtr<RefCounted> loaded = Manager().Load(input, "odd"_sym);
        EXPECT_EQ(static_cast<bool>(loaded), loads) << what;
        EXPECT_EQ(input.HasFailed(), !loads) << what;
        // A refused cinematic gives a null pointer here, so the same line checks that a good one
        // can be found and that a bad one leaves nothing under the name.
        EXPECT_EQ(Manager().Find("odd"_sym), loaded.Get()) << what;
    }
}

TEST_F(CinematicFormat, WhatSurvivesDamageCanBePlayed)
{
    CinematicWriter scene;
    // The scene brings together cuts, keys, a target, a double and several kinds of commands, so
    // that damage can fall on many sorts of records.
    scene.Cut(0, "eye").Fov(0, 60).Fov(1, 30).At(0.5f, {"soundclear", -1});
    scene.Actor("eye").Key(0, {0, 0, 50}).LookAt("hero");
    scene.Actor("hero")
        .Double("puppet")
        .Line(0, {}, 1, {100, 0, 0})
        .Scale(0, 2)
        .At(0, {"animloop", "lift", true})
        .At(0, {"attachmodel", "hat", kHead, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f})
        .At(0.25f, {"headtrack", "hero", kHand})
        .At(0.25f, {"effectplay", 1, "sparks", true});

    // Whatever still loads is played past the commands at 0.25 and 0.5 s, skipped, and followed by
    // two frames and a full collection, because a bad value may do harm only after the load. The
    // result of Start is not checked, as damaged data need not start.
    const auto play = [](RefCounted& resource) {
        const auto player =
            MakeRef<CinematicPlayer>(AllocKind::Cinematic, static_cast<CinematicData&>(resource));
        player->Start();
        player->SetTime(0.75f);
        player->Skip();
        Scheduler::Get().StopAll();
        CoreFixture::RunFrames(2);
        GarbageCollector::Get().FullCollect();
    };
    ExpectLoaderSurvivesDamage(Manager(), scene.Payload(), play);
}

TEST_F(CinematicFormat, ANameStandsForOneCinematicForAsLongAsItIsHeld)
{
    const auto bundle = [](float duration) {
        return BundleWriter().Add("cinematc", "intro",
                                  CinematicWriter().Fov(duration, 60).Payload());
    };
    // Both bundles carry the name "intro" with different durations. The one streamed first wins,
    // and the second bundle shares it: after the first is released, the duration is still 1 and
    // not 2.
    auto first = stage.Stream(bundle(1));
    auto second = stage.Stream(bundle(2));
    first = nullptr;
    ASSERT_NE(Manager().DemandLoad("intro"_sym), nullptr);
    EXPECT_EQ(Manager().DemandLoad("intro"_sym)->GetDuration(), 1);

    // With the last holder gone the name must no longer find anything.
    second = nullptr;
    EXPECT_EQ(Manager().DemandLoad("intro"_sym), nullptr);
}

TEST_F(CinematicFormat, ANewFactoryServesOnlyWhatIsReadAfterIt)
{
    const CinematicWriter scene = CinematicWriter().At(1, {"cameraselect", "eye"});
    CinematicPlayer& before = Play(scene);
    // Commands are made while a cinematic is loaded, so this replaces "cameraselect" for the
    // second load and leaves the first one's commands as they were.
    Manager().AddCommandFactory<NoteCommand>("cameraselect"_sym, CommandKind::Global);
    CinematicPlayer& after = Play(scene);

    before.SetTime(1);
    EXPECT_EQ(before.GetCameraName(), "eye"_sym);
    EXPECT_EQ(TakeNotes(), "");

    // The clone keeps the name it was registered under. Its player is still at 0 s, before the
    // command is due, so the note can only come from the direct call.
    const auto clone = after.GetData().GetCommandTrack().GetLists()[0].commands.Front()->Clone();
    EXPECT_EQ(clone->GetName(), "cameraselect"_sym);
    clone->Execute({after, after.GetData().GetCommandTrack(), CommandMode::Running, 1});
    EXPECT_EQ(TakeNotes(), "eye");
}

}  // namespace
}  // namespace qelScene
