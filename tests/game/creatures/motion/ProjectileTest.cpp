/*
 * Throws projectiles in lobs, flat flights and boomerang flights, and checks their velocities,
 * landings, bounces and catches. A launch native sets the velocity of the pebble's single point
 * mass and gives the projectile a flight path, which steers it as frames run. Tests of a launch
 * read the velocity at once, before a frame can change it; tests of a flight run frames until a
 * counter in the pebble's or the thrower's script goes up. Those counters are never reset, so a
 * second event in the same test shows as a count of 2.
 */
#include "game/creatures/projectiles/Projectile.h"
#include "tests/game/creatures/motion/MotionFixture.h"

namespace game {
namespace {

// A positive strength, as the launch natives take it, though it pulls downwards.
constexpr float kGravity = 980;

class Projectiles : public MotionFixture {
protected:
    Projectiles()
    {
        AddFloor();
        AsmClass& pebble = world.Class("pebble", "projectile");
        pebble.Member("stops", kInt).Member("touches", kInt);
        pebble.Event("onstop").Increment("stops");
        pebble.Event("onterraincollide", {{"normal", "position"}}).Increment("touches");

        AsmClass& thrower = world.Class("thrower", "zubcreaturescript");
        // The "pebble" member is typed with the class defined above, which is why that class comes
        // first. With "relaunches" set, the return event throws the pebble again, flat at speed
        // 50, while its catch is still being reported.
        thrower.Member("returns", kInt).Member("pebble", "pebble").Member("relaunches", kBool);
        // clang-format off
        thrower.Event("onboomerangreturn", {{"at", "position"}, {"velocity", "position"}})
            .Increment("returns")
            .Get("relaunches").JumpIfFalse("done")
            .Push(50.0f).Push(0.0f).Get("pebble").CallOn("launchforwardflat")
            .Label("done");
        // clang-format on
    }

    Creature& BirthPebble(const Vec4& position, const Vec4& rotation = {})
    {
        return Birth({.position = position, .rotation = rotation, .model = sphere.Get()}, "pebble");
    }
    static Projectile& ProjectileOf(const Creature& pebble)
    {
        // Valid for creatures from BirthPebble, whose script class derives from "projectile"; a
        // thrower or a target must not be passed.
        return static_cast<Projectile&>(*pebble.GetScriptObject());
    }
    static PointMass& MassOf(const Creature& pebble)
    {
        // The body is there from birth, so a test may set a velocity before any launch. The flight
        // path, by contrast, is null until a launch succeeds.
        return ProjectileOf(pebble).GetBody()->GetMass(0);
    }
    static int Count(const Creature& creature, const char* member)
    {
        return Member<int>(*creature.GetScriptObject(), member);
    }

    /// Runs until the pebble first touches the floor; returns where its centre was then.
    Vec4 RunToFirstTouch(const Creature& pebble, int frames = 600)
    {
        // Works once per pebble, as the count stays above 0 after the first touch. If there is no
        // touch within `frames`, the caller still gets a position, wherever the pebble is by then.
        for (int frame = 0; frame < frames && Count(pebble, "touches") == 0; ++frame) {
            scene.RunFrame();
        }
        return ProjectileOf(pebble).GetRestPoint();
    }

    const RefPtr<Model> sphere = LoadSphereModel("pebble", 5);
};

TEST_F(Projectiles, ALobLandsOnItsMark)
{
    // The mark is on the floor; the pebble's centre comes down at its radius above it. A contact is
    // resolved straight out of the floor, so it may lie up to one frame's travel past the mark.
    const struct {
        Vec4 mark;
        bool flat;
    } cases[] = {{{400, 0, 5, 1}, false}, {{0, -300, 5, 1}, true}, {{250, 250, 5, 1}, false}};
    for (const auto& [mark, flat] : cases) {
        Creature& pebble = BirthPebble({0, 0, 100, 1});
        ScriptOf(pebble).Call("launchlob", mark, 900, kGravity, flat, 0);
        // Taken right after the launch. The slack is one frame's travel but at least 5, so that a
        // steep, slow lob is not held to a tighter bound than the pebble's own radius.
        const float frameTravel = Length(Horizontal(MassOf(pebble).velocity)) * kFrameTime;
        const Vec4 landing = RunToFirstTouch(pebble);
        EXPECT_LT(Distance(Horizontal(landing), Horizontal(mark)), std::max(5.0f, frameTravel))
            << landing;
        // The next case needs a new pebble with its touch count at 0.
        pebble.Destroy();
    }
}

TEST_F(Projectiles, LaunchesSetTheirVelocities)
{
    // Turned by 90 degrees, so "forward" is +y. No frame is run in this test: the pebble stays at
    // its birth point, and each launch simply replaces the velocity of the one before.
    Creature& pebble = BirthPebble({0, 0, 100, 1}, {0, 0, kHalfPi});
    const Probe script = ScriptOf(pebble);
    const Vec4 target{300, 40, 0, 1};
    script.Call("launchlob", target, 900, kGravity, true, 0);
    const Vec4 lob = MassOf(pebble).velocity;
    script.Call("launchlobatworldposgivenmaxdist", target, 900, kGravity, true, 0);
    // Exactly equal, since this target is near enough for the distance limit to make no
    // difference.
    EXPECT_EQ(MassOf(pebble).velocity, lob);
    script.Call("launchforwardlob", 300, 900, kGravity, false, 0);
    const Vec4 forward = MassOf(pebble).velocity;
    EXPECT_NEAR(forward.x, 0, 1e-3f);
    EXPECT_GT(forward.y, 0) << "along its facing, +y";

    // The target is level with the pebble and straight along x, so the whole speed of 50 goes into
    // x, whatever the pebble's facing.
    script.Call("launchflat", Vec4{100, 0, 100, 1}, 50, 0);
    EXPECT_TRUE(Near(MassOf(pebble).velocity, {50, 0, 0, 0})) << "no deflection, straight on";
    // Repeated to catch a deflection that differs between launches. It may turn the velocity by up
    // to 10 degrees but must not change the speed.
    for (int i = 0; i < 20; ++i) {
        script.Call("launchforwardflat", 50, 10);
        const float angle = AngleBetweenVectors(MassOf(pebble).velocity, kAxisY);
        EXPECT_LE(angle, DegreesToRadians(10) + 1e-4f);
        EXPECT_NEAR(Length(MassOf(pebble).velocity), 50, 1e-3f);
    }
    script.Call("launchlobforward", 490, kGravity, 0);
    // The square root of 490 * 980 is about 693, and the whole of it goes along the facing, with
    // nothing upwards.
    EXPECT_TRUE(Near(MassOf(pebble).velocity, {0, std::sqrt(490 * kGravity), 0, 0}, 1e-2f));
    // On level ground a throw at 45 degrees reaches v * v / g. For 100 units that makes v * v =
    // 98000, and either component is the root of half of it, about 221.
    script.Call("launchlobatworldposgivenpitch", Vec4{100, 0, 100, 1}, kPi / 4, 0, kGravity, 0);
    EXPECT_TRUE(Near(MassOf(pebble).velocity,
                     {std::sqrt(kGravity * 50), 0, std::sqrt(kGravity * 50), 0}, 1e-2f));
}

TEST_F(Projectiles, ABounceDropsWhatIsTooSlowAndStopIsToldOnce)
{
    Creature& pebble = BirthPebble({0, 0, 100, 1});
    const Probe script = ScriptOf(pebble);
    // The bounce keeps 0.5 of the speed along the normal and 0.8 of the rest: 0.1 becomes 0.05,
    // which is dropped, and 10 becomes 8.
    MassOf(pebble).velocity = {10, 0, -0.1f, 0};
    script.Call("bounce", Vec4{0, 0, 1, 0}, 0.5f, 0.8f);
    EXPECT_TRUE(Near(MassOf(pebble).velocity, {8, 0, 0, 0})) << "0.05 along the normal is dropped";
    // Now 8 * 0.01 = 0.08 is left along the floor, which is dropped as well.
    script.Call("bounce", Vec4{0, 0, 1, 0}, 0.5f, 0.01f);
    EXPECT_EQ(MassOf(pebble).velocity, g_vecZero);

    // Speed 3 is slow enough to count as stopped and speed 30 is not. The pebble therefore moves
    // again before the last launch, at speed 1, which would tell of a second stop if the event
    // could repeat.
    script.Call("launchforwardflat", 3, 0);
    scene.RunFrames(2);
    EXPECT_EQ(Count(pebble, "stops"), 1);
    script.Call("launchforwardflat", 30, 0);
    scene.RunFrames(2);
    script.Call("launchforwardflat", 1, 0);
    scene.RunFrames(2);
    EXPECT_EQ(Count(pebble, "stops"), 1) << "once in its life";
}

TEST_F(Projectiles, ALobAtRestOnItsRestPointStays)
{
    Vec4 anchor{10, 10, 0, 1};
    // A copy, because the path moves `anchor` itself.
    const Vec4 rest = anchor;
    PointMassSystem body(anchor, 1, 0.01f);
    LobFlightPath path(body, anchor, rest);
    path.Update(0.05f);
    EXPECT_EQ(anchor, rest);
    // Still on the rest point, but no longer at rest: a tiny sideways speed is enough for gravity
    // to act again.
    body.GetMass(0).velocity = {0.0002f, 0, 0, 0};
    path.Update(0.05f);
    EXPECT_LT(body.GetMass(0).velocity.z, 0) << "any speed and it falls";
}

TEST_F(Projectiles, ABoomerangGoesOutTurnsAndIsCaught)
{
    Creature& thrower = Birth({.position = {0, 0, 50, 1}}, "thrower");
    Creature& target = Birth({.position = {300, 0, 50, 1}});
    // Thrown from in front of the thrower: level with it, it would turn back at once.
    Creature& pebble = BirthPebble({10, 0, 50, 1});
    Member<ScriptRef<ScriptObject>>(*thrower.GetScriptObject(), "pebble") =
        pebble.GetScriptObject();
    const Probe script = ScriptOf(pebble);
    script.Call("launchboomerang", &thrower, Vec4{}, &target, Vec4{}, 30, 300, 300, 180, 600, true,
                0.1f);
    // The cast relies on the launch above having succeeded. The reference stays good to the end of
    // the test because nothing replaces the path.
    auto& path = static_cast<BoomerangFlightPath&>(*ProjectileOf(pebble).GetFlightPath());
    float farthest = 0;
    for (int frame = 0; frame < 600 && Count(thrower, "returns") == 0; ++frame) {
        scene.RunFrame();
        farthest = std::max(farthest, pebble.GetPosition().x);
    }
    EXPECT_EQ(Count(thrower, "returns"), 1);
    EXPECT_TRUE(path.IsReturning() && path.IsLocked());
    // Without this, a pebble caught straight after the throw would pass as well.
    EXPECT_GT(farthest, 100) << "it went out first";
    EXPECT_LT(Distance(pebble.GetPosition(), thrower.GetPosition()), 60);
    scene.RunFrames(30);
    EXPECT_EQ(Count(thrower, "returns"), 1) << "told once";

    script.Call("launchboomerang", nullptr, Vec4{}, &target, Vec4{}, 0, 300, 300, 180, 600, true,
                0.1f);
    // The refused launch leaves the earlier path in place instead of clearing it.
    EXPECT_EQ(ProjectileOf(pebble).GetFlightPath(), &path) << "nothing without a thrower";
}

TEST_F(Projectiles, ABoomerangOutlivesItsTargetAndItsThrower)
{
    Creature& thrower = Birth({.position = {0, 0, 50, 1}}, "thrower");
    Creature& pebble = BirthPebble({10, 0, 50, 1});
    {
        Creature& target = Birth({.position = {300, 0, 50, 1}});
        ScriptOf(pebble).Call("launchboomerang", &thrower, Vec4{}, &target, Vec4{}, 30, 300, 300,
                              180, 600, true, 0.1f);
        // Dies between the throw and the first frame, so the aim point has to be known from the
        // launch itself.
        target.Destroy();
        scene.RunFrame();
        const auto& path = static_cast<BoomerangFlightPath&>(*ProjectileOf(pebble).GetFlightPath());
        EXPECT_EQ(Distance(path.GetAimPoint(), Vec4{300, 0, 50, 1}), 0)
            << "gone before its first update: the aim stays where the target was at the throw";
    }
    // Back in front of the thrower, as at the first throw.
    pebble.SetPosition({10, 0, 50, 1});
    {
        Creature& target = Birth({.position = {300, 0, 50, 1}});
        ScriptOf(pebble).Call("launchboomerang", &thrower, Vec4{}, &target, Vec4{}, 30, 300, 300,
                              180, 600, true, 0.1f);
        // This time the path has followed the living target for a few frames before losing it.
        scene.RunFrames(5);
        target.Destroy();
    }
    for (int frame = 0; frame < 600 && Count(thrower, "returns") == 0; ++frame) {
        scene.RunFrame();
    }
    EXPECT_EQ(Count(thrower, "returns"), 1) << "it steers for where the target was, and back";

    Creature& target = Birth({.position = {300, 0, 50, 1}});
    ScriptOf(pebble).Call("launchboomerang", &thrower, Vec4{}, &target, Vec4{}, 30, 300, 300, 180,
                          600, true, 0.1f);
    scene.RunFrames(5);
    // With nobody to return to, the path stops steering. The vertical part of the velocity is left
    // out of the comparison.
    thrower.Destroy();
    const Vec4 velocity = MassOf(pebble).velocity;
    scene.RunFrames(5);
    EXPECT_EQ(Horizontal(MassOf(pebble).velocity), Horizontal(velocity)) << "no more steering";
}

TEST_F(Projectiles, ACatchMayRelaunchTheBoomerang)
{
    Creature& thrower = Birth({.position = {0, 0, 50, 1}}, "thrower");
    Creature& target = Birth({.position = {300, 0, 50, 1}});
    Creature& pebble = BirthPebble({10, 0, 50, 1});
    Member<ScriptRef<ScriptObject>>(*thrower.GetScriptObject(), "pebble") =
        pebble.GetScriptObject();
    // Makes the catch event replace the flight path while the boomerang's catch is being handled.
    Member<bool>(*thrower.GetScriptObject(), "relaunches") = true;
    ScriptOf(pebble).Call("launchboomerang", &thrower, Vec4{}, &target, Vec4{}, 30, 300, 300, 180,
                          600, true, 0.1f);
    for (int frame = 0; frame < 600 && Count(thrower, "returns") == 0; ++frame) {
        scene.RunFrame();
    }
    ASSERT_EQ(Count(thrower, "returns"), 1);
    // The path from the event has to survive the rest of that update, and so does its speed, the
    // 50 that the event pushes.
    EXPECT_TRUE(dynamic_cast<FlatFlightPath*>(ProjectileOf(pebble).GetFlightPath()));
    EXPECT_NEAR(Length(MassOf(pebble).velocity), 50, 1e-3f);
}

TEST_F(Projectiles, GunkFitsOnlyOnAnOpenFlatPatch)
{
    AddWall(30);
    Creature& pebble = BirthPebble({0, 0, 1, 1});
    const Probe script = ScriptOf(pebble);
    const Vec4 up{0, 0, 1, 0};
    // A patch of 10 stays clear of the wall at 30, while one of 40 would reach past it.
    EXPECT_TRUE(script.Call<bool>("cancreategunk", up, 10, 30));
    EXPECT_FALSE(script.Call<bool>("cancreategunk", up, 40, 30)) << "the wall is in the way";
    // The normal leans 45 degrees away from up. The size is the one that fitted above, so the
    // slope alone can refuse it.
    EXPECT_FALSE(script.Call<bool>("cancreategunk", Normalize(Vec4{1, 0, 1, 0}), 10, 30))
        << "too steep";

    EXPECT_EQ(script.Call<NTRotation>("computegunkspawneuler", up), Vec4{});
    // A surface facing +y needs a quarter turn in pitch and another in yaw, whereas the floor's
    // normal needs no turn.
    EXPECT_TRUE(Near(script.Call<NTRotation>("computegunkspawneuler", Vec4{0, 1, 0, 0}),
                     {0, kHalfPi, kHalfPi, 0}));

    // "die" destroys the creature by the end of the next frame, so `pebble` must not be used after
    // it; the weak pointer can still be asked.
    const WeakPtr<Creature> watched = &pebble;
    script.Call("die");
    scene.RunFrame();
    EXPECT_FALSE(watched);
}

TEST_F(Projectiles, EveryNativeToleratesMissingCreatures)
{
    Creature& pebble = BirthPebble({0, 0, 50, 1});
    const Probe script = ScriptOf(pebble);
    script.Call("launchboomerang", nullptr, Vec4{}, nullptr, Vec4{}, 0, 1, 1, 1, 1, false, 1);
    // No launch has succeeded so far, so there is no path at all.
    EXPECT_EQ(ProjectileOf(pebble).GetFlightPath(), nullptr);
    script.Call("launchflat", Vec4{}, 10, 5);
    // The target is straight below the pebble, so there is no horizontal direction to throw in.
    // The calls after it pass a gravity of 0 or a normal of no length. Nothing is checked but that
    // the calls and the frames after them run through.
    script.Call("launchlobatworldposgivenpitch", Vec4{}, 1, 100, kGravity, 5);
    script.Call("launchlobatforwarddistgivenpitch", 100, 1, 100, 0, 5);
    script.Call("launchlobforward", 100, 0, 0);
    script.Call("bounce", Vec4{}, 1, 1);
    scene.RunFrames(3);

    world.Class("homer", "projectilescript");
    Creature& homer = Birth({}, "homer");
    Creature& target = Birth({.position = {100, 0, 0, 1}});
    const Probe flights = ScriptOf(homer);
    flights.Call("flytowardscreature", &target, 50, 90, true);
    target.Destroy();
    scene.RunFrames(3);
    EXPECT_TRUE(flights.IsWaiting()) << "flying on without its target";
    // Dies while its script still waits for the flight, and the next frames have to cope with
    // that.
    homer.Destroy();
    scene.RunFrames(3);
}

}  // namespace
}  // namespace game
