/*
 * Follows players through their runs: when lists of commands fire, how loops, stops and skips end
 * a run, who is told, and what the camera does. Most tests use the notes "a", "b" and "c" at 0, 1
 * and 2 s and compare the collected text, in which listeners add "+", "~" and "-" for start, loop
 * and stop. The text therefore shows the order of commands and listeners together. Assigning
 * onNote lets a test act from inside a command or listener. The later tests look at the view,
 * whose camera preset is shared by the cinematics.
 */
#include "anim/graph/AnimEvent.h"
#include "tests/engine/cinematic/CinematicTest.h"

namespace qelScene {
namespace {

using namespace support;

class CinematicPlayback : public CinematicTest {
protected:
    class Listener final : public CinematicListener {
    public:
        explicit Listener(std::string name) : m_name(std::move(name)) {}

        void OnStart(CinematicPlayer&) override { Note("+" + m_name); }
        void OnLoop(CinematicPlayer&) override { Note("~" + m_name); }
        void OnStop(CinematicPlayer&) override { Note("-" + m_name); }

    private:
        std::string m_name;
    };

    static RefPtr<CinematicListener> Listen(const char* name)
    {
        return MakeRef<Listener>(AllocKind::RefCountObj, name);
    }

    /// Notes "a", "b" and "c" at 0, 1 and 2 seconds.
    static CinematicWriter Abc()
    {
        return CinematicWriter().At(0, {"note", "a"}).At(1, {"note", "b"}).At(2, {"note", "c"});
    }
};

TEST_F(CinematicPlayback, FiresEachListOnceAsItsTimePassesAndThenStops)
{
    CinematicPlayer& player = Play(Abc());
    // The second pass shows that a finished player is back at 0 and can start again with its lists
    // ready to fire.
    for (int run = 0; run < 2; ++run) {
        for (const char* expected : {"a", "b", "", "c"}) {
            EXPECT_TRUE(player.IsRunning());
            Run(0.5f);
            EXPECT_EQ(TakeNotes(), expected);
        }
        EXPECT_FALSE(player.IsRunning());
        EXPECT_EQ(player.GetTime(), 0);
        // After the second pass this begins a third run. With time paused it may not even fire the
        // list at 0 s.
        player.Start();
    }

    TimeGroups::Get().SetPaused(true);
    Run(1);
    EXPECT_EQ(TakeNotes(), "");
}

TEST_F(CinematicPlayback, GoingBackFiresEverythingFromTheStart)
{
    CinematicWriter scene = Abc();
    scene.Actor("walker").Key(0, {}).At(0.5f, {"note", "placed"});
    scene.Actor("ghost").At(0.5f, {"note", "pathless"});
    CinematicPlayer& player = Play(scene);

    player.SetTime(99);
    // The time is limited to the duration, which is that of the last list.
    EXPECT_EQ(player.GetTime(), 2);
    // The order goes by track before time: "placed" is due at 0.5 s but follows "c" from the
    // command track at 2 s.
    EXPECT_EQ(TakeNotes(), "a b c placed pathless");
    player.SetTime(1.5f);
    // Going back rewinds the command track and the walker. The track without a path is not
    // rewound, so "pathless" does not fire again.
    EXPECT_EQ(TakeNotes(), "a b placed");
}

TEST_F(CinematicPlayback, ALoopCarriesTheOvershootIntoTheNextPass)
{
    Manager().AddListener(Listen("all"));
    CinematicPlayer& player = Play(Abc().Loop());
    // A quarter of a step is left before the end. The next frame uses it up, and the other three
    // quarters carry into the new pass.
    player.SetTime(2 - kStep / 4);
    EXPECT_EQ(TakeNotes(), "+all a b");

    Run(kStep);
    EXPECT_EQ(TakeNotes(), "c ~all a");
    EXPECT_FLOAT_EQ(player.GetTime(), kStep * 3 / 4);

    player.Skip();
    // In the new pass "a" has already fired, so only the rest is skipped. A skip ends the
    // cinematic even though it loops.
    EXPECT_EQ(TakeNotes(), "b(skipped) c(skipped) -all");
    EXPECT_FALSE(player.IsRunning());
}

TEST_F(CinematicPlayback, ALoopIsToldWhileTheOldDoublesStillStand)
{
    CinematicWriter scene = Abc().Loop();
    scene.Actor("hero").Double("puppet").Key(0, {});
    CinematicPlayer& player = Play(scene);
    player.AddListener(Listen("own"));
    // The weak pointer does not keep the old double alive, so it can show that the restart has let
    // it go.
    const WeakPtr<Creature> first = &GetDouble(player);
    bool firstStoodAtLoop = false;
    onNote = [&](const std::string& text) {
        if (text == "~own") {
            firstStoodAtLoop = first.Get() == GetActor(player).GetDouble();
        }
    };
    // A seek to the very end fires "c" but does not loop yet. That happens in the next frame.
    player.SetTime(2);
    Run(kStep);
    // There is no "+own", because the listener was added after the start.
    EXPECT_EQ(TakeNotes(), "a b c ~own a");
    EXPECT_TRUE(firstStoodAtLoop);
    EXPECT_EQ(first.Get(), nullptr) << "the restart spawns a new double";
    EXPECT_NE(GetActor(player).GetDouble(), nullptr);
}

TEST_F(CinematicPlayback, ListenersAreToldNewestFirstAndThePlayersOwnBeforeTheManagers)
{
    const RefPtr<CinematicListener> twice = Listen("twice");
    const RefPtr<CinematicListener> own = Listen("own");
    CinematicPlayer& player = MakePlayer(Load(Abc()));
    // The player ignores a listener it already has, while the manager keeps it twice and tells it
    // twice.
    for (int i = 0; i < 2; ++i) {
        Manager().AddListener(twice);
        player.AddListener(own);
    }
    Manager().AddListener(Listen("late"));

    player.Start();
    // Only one player at a time can run a cinematic. The failed start tells no listener, as the
    // notes below show.
    EXPECT_FALSE(MakePlayer(player.GetData()).Start()) << "the cinematic is taken";
    player.Stop();
    EXPECT_EQ(TakeNotes(), "+own +late +twice +twice -own -late -twice -twice");
}

TEST_F(CinematicPlayback, ACommandMayStopOrSkipItsOwnCinematic)
{
    CinematicPlayer& player = Play(Abc().At(0.5f, {"note", "quit"}).Loop());

    onNote = [&](const std::string& text) { text == "quit" && player.Stop(); };
    player.SetTime(2);
    // The seek was bound for 2 s, so the lists that it had still to pass run in the stopped mode
    // and the loop does not begin again.
    EXPECT_EQ(TakeNotes(), "a quit b(stopped) c(stopped)");
    EXPECT_EQ(player.GetTime(), 0) << "the next run starts at the beginning";

    onNote = [&](const std::string& text) { text == "quit" && player.Skip(); };
    player.Start();
    Run(1);
    // The list that calls Skip is still running and counts as not yet fired, so "quit" runs once
    // more as skipped. Its text is then "quit(skipped)", which the callback does not match, and so
    // the skip is not repeated.
    EXPECT_EQ(TakeNotes(), "a quit quit(skipped) b(skipped) c(skipped)");
    EXPECT_FALSE(player.IsRunning());
}

TEST_F(CinematicPlayback, TheManagerSkipsTheNewestDirectedCinematic)
{
    CinematicPlayer& older = Play(Abc().Cut(0, "eye"));
    CinematicPlayer& newer = Play(Abc().Cut(0, "eye"));
    CinematicPlayer& ambient = Play(Abc());
    // A player that comes and goes does not hide the one that plays.
    MakeRef<CinematicPlayer>(AllocKind::Cinematic, newer.GetData());

    Manager().SkipPlaying();
    EXPECT_TRUE(older.IsRunning());
    EXPECT_FALSE(newer.IsRunning());
    EXPECT_FALSE(AnimEventsEnabled());

    Manager().SkipPlaying();
    // The first call ends the older directed one and the second finds none left. The ambient
    // cinematic is the newest of all and is passed over each time.
    Manager().SkipPlaying();
    EXPECT_FALSE(older.IsRunning());
    EXPECT_TRUE(ambient.IsRunning());
    EXPECT_FALSE(AnimEventsEnabled()) << "an ambient cinematic turns them off too";
    ambient.Stop();
    // Animation events return only when the last running cinematic has stopped.
    EXPECT_TRUE(AnimEventsEnabled());
}

TEST_F(CinematicPlayback, TheCameraFollowsTheSelectedActorInTheAnchorsSpace)
{
    // The anchor is turned by 90 degrees, so the x axis of the cinematic becomes the y axis of the
    // world.
    Spawn("stage", {1000, 0, 0}).SetTransform({1000, 0, 0}, {0, 0, kHalfPi});
    CinematicWriter scene;
    scene.Anchor("stage").Cut(0, "dolly").Cut(1, "crane").Fov(0, 60).Fov(2, 20);
    scene.Actor("dolly").Line(0, {}, 2, {200, 0, 0}).Roll(0, kHalfPi);
    scene.Actor("crane").Key(0, {0, 0, 150}).LookAt("dolly");
    CinematicPlayer& player = Play(scene);
    EXPECT_EQ(view.GetMode(), View::kCinematicMode);

    const Camera& camera = *view.GetCamera();
    Run(0.5f);
    // The dolly covers 100 units a second, and its 50 units along x are turned into y and added to
    // the anchor's 1000.
    EXPECT_TRUE(Near(camera.GetMatrix().GetTranslation(), {1000, 50, 0}, 0.01f));
    EXPECT_TRUE(Near(-camera.GetMatrix()[2], kAxisY)) << "it looks along its path";
    EXPECT_TRUE(Near(camera.GetMatrix()[1], kAxisX)) << "and has rolled to its right";
    Run(0.5f);
    // Halfway between 60 and 20 degrees.
    EXPECT_FLOAT_EQ(camera.GetFov(), DegreesToRadians(40));
    Run(0.5f);
    EXPECT_TRUE(Near(camera.GetMatrix().GetTranslation(), {1000, 0, 150}, 0.01f));
    // At 1.5 s the dolly is 150 units along y and the crane stands 150 above the anchor, so the
    // view points equally far forwards and down.
    EXPECT_TRUE(Near(-camera.GetMatrix()[2], Vec4{0, 1, -1} / std::sqrt(2.0f)));

    // The new origin takes the place of the anchor and is not added to it: the crane is at 150 + 7
    // above the world's origin.
    player.MoveRelative(MatrixTranslation({0, 0, 7}));
    Run(kStep);
    EXPECT_TRUE(Near(camera.GetMatrix().GetTranslation(), {0, 0, 157}));

    // This passes the end at 2 s, after which the view has its own field of view back.
    Run(0.5f);
    EXPECT_EQ(view.presets, 0);
    EXPECT_EQ(camera.GetFov(), view.GetFieldOfView());
    EXPECT_EQ(player.GetCameraName(), kEmptySymbol);
}

TEST_F(CinematicPlayback, CinematicsShareOnePresetWhichAnyOfThemPops)
{
    CinematicWriter ambient = CinematicWriter().Fov(0, 10).At(0, {"cameraselect", "eye"});
    ambient.Actor("eye").Line(0, {5, 5, 5}, 9, {});
    const Mat44 before = view.GetCamera()->GetMatrix();
    CinematicPlayer& player = Play(ambient);
    Run(kStep);
    // A selected camera and a field of view do not take over the view unless the cinematic has a
    // cut.
    EXPECT_EQ(view.GetCamera()->GetMatrix(), before);
    EXPECT_EQ(view.GetCamera()->GetFov(), view.GetFieldOfView());

    Play(Abc().Cut(0, "eye"));
    Play(Abc().Cut(0, "eye"));
    // The second directed cinematic does not push a preset of its own.
    EXPECT_EQ(view.presets, 1);
    // The ambient player never pushed the preset, yet its stop pops it while both directed ones
    // still run.
    player.Stop();
    EXPECT_EQ(view.presets, 0);
}

}  // namespace
}  // namespace qelScene
