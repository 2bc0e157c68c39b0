/*
 * Checks how many particles an effect emits, when and where it does so, what stops it, and which
 * forces, attractors, floors, bounds and cells its steps work out. Settings become a type through
 * Load, Play starts an instance, and Advance gives it time, after which the particles and the
 * level state are compared with worked values. Bursts at the start are there as soon as Play
 * returns, while intervals, triggers and stop conditions take effect in a later step. Several
 * cases write to the state between steps, and the next step takes up what was written.
 */
#include "core/math/Colors.h"
#include "core/math/Scalar.h"
#include "effects/Particle.h"
#include "tests/game/effects/GameEffectTest.h"

#include <cmath>
#include <functional>

namespace game {
namespace {

using namespace effectlevel;

using EmissionTest = GameEffectTest;

/// A quarter turn about x: local +z points along world -y.
Mat44 QuarterTurnAboutX(const Vec4& position)
{
    // The arguments say where local x, y and z end up: x stays, y turns to +z and z to -y.
    Mat44 m = MatrixFromAxes({1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0});
    m.SetTranslation(position);
    return m;
}

// The particles exist once the instance has started, so a case can count them or read their places
// before any time has passed.
Keywords BurstAtStart(int count)
{
    return Roomy().Bool("effect.EmitStart", true).Int("effect.EmitStart.TInitEmissions", count);
}

TEST_F(EmissionTest, PlacesParticlesInTheFrameOfTheEffect)
{
    const Vec4 position{10, 20, 30, 1};
    // With neither setting on, the particle is put at the effect's world position and its heading
    // is turned from +z to -y. EffectRelative leaves the position local, at the origin, but still
    // turns the heading. EffectRotRelative leaves both local, so the heading stays +z.
    const struct {
        const char* key;
        Vec4 where, heading;
    } cases[] = {
        {"effect.Unrelated", position, {0, -1, 0, 0}},
        {"effect.EffectRelative", {0, 0, 0, 1}, {0, -1, 0, 0}},
        {"effect.EffectRotRelative", {0, 0, 0, 1}, {0, 0, 1, 0}},
    };
    for (const auto& [key, where, heading] : cases) {
        EffectType& type = Load(key, BurstAtStart(1).Bool(key, true));
        const RefPtr<GameEffectInst> instance = Play(type, QuarterTurnAboutX(position));
        const Particle* particle = instance->GetEmitter().GetFirstParticle();
        ASSERT_NE(particle, nullptr) << key;
        EXPECT_EQ(particle->GetPosition(), where) << key;
        EXPECT_EQ(particle->GetVelocity(), heading) << key;
    }
}

TEST_F(EmissionTest, EveryEmissionKeepsWithinTheLimits)
{
    // The smallest limit wins: a burst of 3 with MaxEmissions 2 gives 2, and a burst of 5 with
    // MaxParticles 2 gives 2 as well. The burst of a thousand million must end at its four
    // particles. An instance that is not emitting gives none.
    const struct {
        Keywords settings;
        bool emitting;
        int count;
    } cases[] = {
        {BurstAtStart(3), true, 3},
        {BurstAtStart(3).Int("effect.MaxEmissions", 2), true, 2},
        {BurstAtStart(5).Int("effect.MaxParticles", 2), true, 2},
        {BurstAtStart(3), false, 0},
        {BurstAtStart(0), true, 0},
        {BurstAtStart(1000000000).Int("effect.MaxParticles", 4), true, 4},
    };
    int index = 0;
    for (const auto& [settings, emitting, count] : cases) {
        EffectType& type = Load("limits" + std::to_string(index++), settings);
        // Started by hand and not through Play, because emitting has to be switched before Start,
        // which is when the burst goes off.
        const RefPtr<GameEffectInst> instance(GameEffectInst::Cast(type.CreateInstance()));
        instance->Activate(false);
        instance->SetEmitting(emitting);
        instance->Start();
        EXPECT_EQ(instance->GetParticleCount(), count) << index;
    }
}

TEST_F(EmissionTest, IntervalsEmitAtTheirTimesAndASchedulePausesThem)
{
    EffectType& interval =
        Load("interval", Roomy()
                             .Bool("effect.EmitInterval", true)
                             .Floats("effect.EmitInterval.TEmitInterval", {0.25f, 0.25f})
                             .Int("effect.EmitInterval.TEmitIntervalCount", 2));
    const RefPtr<GameEffectInst> steady = Play(interval);
    EXPECT_EQ(steady->GetParticleCount(), 0) << "nothing at the start";
    // Three bursts of two fall within 0.9 s, and the fourth would be due at 1.0.
    Advance(*steady, 0.9f);
    EXPECT_EQ(steady->GetParticleCount(), 6) << "at 0.25, 0.5 and 0.75";

    // On for 0.35 s, off for 0.35 s: the bursts at 0.1, 0.2 and 0.3 come, those at 0.4, 0.5 and
    // 0.6 do not.
    EffectType& scheduled =
        Load("scheduled", Roomy()
                              .Bool("effect.EmitInterval", true)
                              .Floats("effect.EmitInterval.TEmitInterval", {0.1f, 0.1f})
                              .Bool("effect.EmitSchedule", true)
                              .Floats("effect.EmitSchedule.TEmitSchedOn", {0.35f, 0.35f})
                              .Floats("effect.EmitSchedule.TEmitSchedOff", {0.35f, 0.35f}));
    const RefPtr<GameEffectInst> paused = Play(scheduled);
    // The off time lasts from 0.35 to 0.7, so 0.65 is still inside it and the bursts of the next
    // on time cannot blur the count.
    Advance(*paused, 0.65f);
    EXPECT_EQ(paused->GetParticleCount(), 3);
}

TEST_F(EmissionTest, SchedulesOfNoTimeStillMoveOn)
{
    // Gives the burst interval, both halves of the schedule and the frame rate no usable length,
    // all at once. Taken as they stand, such lengths would let a step go on without its time
    // moving forward, so the step must both return and reach its full age.
    EffectType& type = Load("instant", Roomy()
                                           .Bool("effect.EmitInterval", true)
                                           .Floats("effect.EmitInterval.TEmitInterval", {0, 0})
                                           .Bool("effect.EmitSchedule", true)
                                           .Floats("effect.EmitSchedule.TEmitSchedOn", {0, 0})
                                           .Floats("effect.EmitSchedule.TEmitSchedOff", {-1, 0})
                                           .Bool("effect.BeamDraw", true)
                                           .Int("effect.BeamDraw.TBeamAnim", 2)
                                           .Floats("effect.BeamDraw.TBeamAnimRate", {0, 0}));
    const RefPtr<GameEffectInst> instance = Play(type);
    Advance(*instance, 0.5f);
    EXPECT_FLOAT_EQ(instance->GetEmitter().GetAge(), 0.5f);
    // Interval bursts come every 0.01 s, and the schedule turns every 0.01 s as well.
    EXPECT_GT(instance->GetParticleCount(), 0);
    // At one burst each 0.01 s, half a second would bring about 50 particles with no pause. Fewer
    // than that shows that the schedule's off times still hold some back.
    EXPECT_LT(instance->GetParticleCount(), 50);
}

TEST_F(EmissionTest, ShapesSampleTheirOwnRegion)
{
    const auto within = [](float value, float limit) { return std::abs(value) <= limit + 1e-4f; };
    // Each predicate gets the position and velocity of one particle. Sizes are full extents about
    // the effect, so a box of 2 by 4 by 6 reaches 1, 2 and 3 from its centre, and a line of 10
    // reaches 5 each way. The last case turns on both a sphere and a box: all points stay within
    // the sphere's radius of 1, although a box of 100 would reach out to 50.
    const struct {
        Keywords shape;
        std::function<bool(const Vec4& p, const Vec4& v)> holds;
    } cases[] = {
        {BurstAtStart(200)
             .Bool("effect.SphereEmitter", true)
             .Float("effect.SphereEmitter.TSphereRadius", 5),
         [&](const Vec4& p, const Vec4& v) {
             // Particles head straight out from the centre at unit speed: one at (3, 0, 4) moves
             // along (0.6, 0, 0.8).
             return within(Length(p), 5) && within(Length(Normalize(AsDirection(p)) - v), 1e-4f);
         }},
        {BurstAtStart(200)
             .Bool("effect.CircleEmitter", true)
             .Float("effect.CircleEmitter.TCircleRadius", 5),
         [&](const Vec4& p, const Vec4& v) {
             // The circle is flat, and its particles head along z wherever they lie on it.
             return within(Length(p), 5) && p.z == 0 && v == Vec4{0, 0, 1, 0};
         }},
        {BurstAtStart(200)
             .Bool("effect.BoxEmitter", true)
             .Float("effect.BoxEmitter.TBoxXSize", 2)
             .Float("effect.BoxEmitter.TBoxYSize", 4)
             .Float("effect.BoxEmitter.TBoxZSize", 6),
         [&](const Vec4& p, const Vec4& v) {
             return within(p.x, 1) && within(p.y, 2) && within(p.z, 3) && v == Vec4{0, 0, 1, 0};
         }},
        {BurstAtStart(200)
             .Bool("effect.RectEmitter", true)
             .Float("effect.RectEmitter.TRectXSize", 2)
             .Float("effect.RectEmitter.TRectYSize", 4),
         [&](const Vec4& p, const Vec4&) { return within(p.x, 1) && within(p.y, 2) && p.z == 0; }},
        {BurstAtStart(200)
             .Bool("effect.LineEmitter", true)
             .Float("effect.LineEmitter.TLineLength", 10),
         [&](const Vec4& p, const Vec4& v) {
             return within(p.x, 5) && p.y == 0 && p.z == 0 && v == Vec4{0, 0, 1, 0};
         }},
        {BurstAtStart(200)
             .Bool("effect.LineEmitter", true)
             .Float("effect.LineEmitter.TLineSpread", 30),
         [&](const Vec4& p, const Vec4& v) {
             // With no length set, all particles start at the origin. The spread turns their
             // heading within the y-z plane by up to 30 degrees, which is 0.5236 radians, so z
             // stays at or above about 0.866 while the speed stays 1.
             return p == Vec4{0, 0, 0, 1} && v.x == 0 && v.z >= std::cos(0.5236f) - 1e-4f &&
                    within(Length(v) - 1, 1e-4f);
         }},
        {BurstAtStart(200)
             .Bool("effect.SphereEmitter", true)
             .Float("effect.SphereEmitter.TSphereRadius", 1)
             .Bool("effect.BoxEmitter", true)
             .Float("effect.BoxEmitter.TBoxXSize", 100),
         [&](const Vec4& p, const Vec4&) { return within(Length(p), 1); }},
    };
    int index = 0;
    for (const auto& [shape, holds] : cases) {
        EffectType& type = Load("shape" + std::to_string(index), shape);
        const RefPtr<GameEffectInst> instance = Play(type);
        ASSERT_EQ(instance->GetParticleCount(), 200);
        int kept = 0;
        for (const Particle* particle = instance->GetEmitter().GetFirstParticle(); particle;
             particle = particle->GetNext()) {
            // Adds one for each particle that fits, so a bad shape fails once with its count and
            // not once per particle.
            kept += holds(particle->GetPosition(), particle->GetVelocity());
        }
        EXPECT_EQ(kept, 200) << "shape " << index;
        ++index;
    }
}

TEST_F(EmissionTest, StopsAtAnAgeOrWhenEmptyOrWhenTriggered)
{
    const auto stopAt = [](float age, bool emitOnly) {
        return Keywords()
            .Bool("effect.StopAtTime", true)
            .Float("effect.StopAtTime.TStopTime", age)
            .Bool("effect.StopAtTime.TTimeStopEmit", emitOnly);
    };
    // At the stop time the whole instance stops, though its emitter still reads as emitting. With
    // TTimeStopEmit it is the other way round: emission ends and the instance runs on. A stop time
    // of 0 takes effect in the first step. The last case has never had a particle, and
    // StopWhenEmpty must not take that for having run empty.
    const struct {
        Keywords settings;
        float time;
        bool running, emitting;
    } cases[] = {
        {stopAt(0.5f, false), 0.4f, true, true},
        {stopAt(0.5f, false), 0.6f, false, true},
        {stopAt(0.5f, true), 0.6f, true, false},
        {stopAt(0, false), 0.01f, false, true},
        {Keywords().Bool("effect.StopWhenEmpty", true), 1.0f, true, true},
    };
    int index = 0;
    for (const auto& [settings, time, running, emitting] : cases) {
        EffectType& type = Load("stop" + std::to_string(index++), settings);
        const RefPtr<GameEffectInst> instance = Play(type);
        Advance(*instance, time);
        EXPECT_EQ(instance->IsRunning(), running) << index;
        EXPECT_EQ(instance->GetEmitter().IsEmitting(), emitting) << index;
    }

    EffectType& empties = Load("empties", BurstAtStart(1).Bool("effect.StopWhenEmpty", true));
    const RefPtr<GameEffectInst> instance = Play(empties);
    Advance(*instance, 0.1f);
    // Emptying the emitter does not stop the instance by itself. The next step finds it empty,
    // which is why it is still running in between.
    instance->GetEmitter().KillAllParticles();
    ASSERT_TRUE(instance->IsRunning());
    Advance(*instance, 0.1f);
    EXPECT_FALSE(instance->IsRunning()) << "its particles have come and gone";
}

TEST_F(EmissionTest, ATriggerBurstsBeforeItStopsTheEmission)
{
    EffectType& type = Load("triggered", Roomy()
                                             .Bool("effect.EmitTrigger", true)
                                             .Int("effect.EmitTrigger.TTriggerEmissions", 4)
                                             .Bool("effect.StopOnTrigger", true));
    const RefPtr<GameEffectInst> instance = Play(type);
    Advance(*instance, 0.1f);
    EXPECT_EQ(instance->GetParticleCount(), 0);
    // The step that follows takes up the trigger, emits the four, ends the emission and clears the
    // flag. Were the emission ended first, the count would stay at 0.
    instance->GetState().m_triggered = true;
    Advance(*instance, 0.1f);
    EXPECT_EQ(instance->GetParticleCount(), 4);
    EXPECT_FALSE(instance->GetEmitter().IsEmitting());
    EXPECT_TRUE(instance->IsRunning());
    EXPECT_FALSE(instance->GetState().m_triggered) << "a trigger lasts one step";
}

TEST_F(EmissionTest, PreparesTheForcesOfEachStep)
{
    EffectType& type = Load("forces", Keywords()
                                          .Bool("effect.CommonGravity", true)
                                          .Floats("effect.CommonGravity.TGravity", {0, 0, -10})
                                          .Bool("effect.CommonResistance", true)
                                          .Float("effect.CommonResistance.TResistance", 5));
    const RefPtr<GameEffectInst> instance = Play(type);
    Advance(*instance, 0.2f);
    const EffectLevelState& state = instance->GetState();
    EXPECT_EQ(state.m_stepTime, 0.2f);
    // Gravity is scaled by the step: -10 * 0.2 = -2. The resistance of 5 is expected as 1 / 1.5,
    // which equals 1 / (1 + 5 * 0.2 / 2).
    EXPECT_FLOAT_EQ(state.m_gravityStep.z, -2.0f);
    EXPECT_FLOAT_EQ(state.m_resistanceStep, 1.0f / 1.5f);
}

TEST_F(EmissionTest, PlacesAttractorsAndFloorsFromTheEffect)
{
    // A quarter turn about z at (1, 2, 3): local +x points along world +y.
    Mat44 place = MatrixFromAxes({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0});
    place.SetTranslation({1, 2, 3, 1});
    const auto attractor = [](bool relative, bool rotationRelative) {
        return Keywords()
            .Bool("effect.Attractor", true)
            .Bool("effect.Attractor.TAttractorRel", relative)
            .Bool("effect.Attractor.TAttractorRelRot", rotationRelative)
            .Floats("effect.Attractor.TAttractor", {1, 0, 0})
            .Float("effect.Attractor.TAttractorRadius", 7);
    };
    // The offset is (1, 0, 0). Without TAttractorRel it is a world position, and the rotation
    // setting changes nothing. With both, the offset turns to +y before the effect's place is
    // added: (1, 2 + 1, 3). With TAttractorRel alone it is added unturned: (1 + 1, 2, 3).
    const struct {
        Keywords settings;
        Vec4 expected;
    } cases[] = {
        {attractor(false, true), {1, 0, 0, 1}},
        {attractor(true, true), {1, 3, 3, 1}},
        {attractor(true, false), {2, 2, 3, 1}},
    };
    int index = 0;
    for (const auto& [settings, expected] : cases) {
        EffectType& type = Load("attractor" + std::to_string(index++), settings);
        const RefPtr<GameEffectInst> instance = Play(type, place);
        Advance(*instance, 0.1f);
        EXPECT_EQ(instance->GetState().m_attractorPos, expected) << index;
        EXPECT_EQ(instance->GetState().m_attractorRadius, 7.0f);
    }

    EffectType& floor = Load("floor", Keywords()
                                          .Bool("effect.ZCollide", true)
                                          .Float("effect.ZCollide.TZFloor", 5)
                                          .Bool("effect.ZCollide.TZFloorRel", true));
    const RefPtr<GameEffectInst> instance = Play(floor, place);
    EXPECT_EQ(instance->GetState().m_floorZ, 5.0f) << "the floor follows the effect once it moves";
    Advance(*instance, 0.1f);
    // The effect stands at z 3, so the floor of 5 above it lies at 8. Before the first step the
    // state still holds the bare setting.
    EXPECT_EQ(instance->GetState().m_floorZ, 8.0f);

    EffectType& probed = Load("probed", Keywords()
                                            .Bool("effect.ZCollide", true)
                                            .Bool("effect.AutoZFloor", true)
                                            .Float("effect.AutoZFloor.TZFloorMax", 50));
    // The probe goes down 50 from the effect's z of 3. As it hits nothing, the floor is put at its
    // far end, 3 - 50 = -47, and this is done by the time Play returns.
    EXPECT_EQ(Play(probed, place)->GetState().m_floorZ, -47.0f) << "nothing below to hit";
}

TEST_F(EmissionTest, AnAutomaticBoundGrowsAndNeverShrinks)
{
    EffectType& type = Load("bounded", Keywords()
                                           .Bool("effect.BoundingVolume.TBoundAuto", true)
                                           .Float("effect.BoundingVolume.TBoundRadius", 10));
    const RefPtr<GameEffectInst> instance = Play(type);
    EffectLevelState& state = instance->GetState();
    // The extent is held squared: 400 gives a radius of 20, which replaces the 10 from the
    // settings. The second extent gives only 10, so 20 stays. Each step passes the radius on to
    // the drawable and sets the extent back to 0, so the next one is gathered afresh.
    for (const auto& [extentSq, radius] : {std::pair{400.0f, 20.0f}, {100.0f, 20.0f}}) {
        state.m_boundExtentSq = extentSq;
        Advance(*instance, 0.1f);
        EXPECT_EQ(state.m_boundRadius, radius);
        EXPECT_EQ(EmitterOf(*instance).GetDrawable().GetRadius(), radius);
        EXPECT_EQ(state.m_boundExtentSq, 0.0f);
    }
}

/// Two rooms side by side; the effect stops in the first, moves and starts again in the second,
/// all before the effect system carries out what the stop asked of the cells.
TEST_F(EmissionTest, TheCellsOfAnEffectAreThoseOfWhereItIsWhenTheyAreUpdated)
{
    support::CellGroupWriter lab("lab");
    const auto dark = support::RoomStyle::Plain(ColorBlack);
    lab.AddRoom("first", {{0, 0, 0}, {400, 400, 200}}, dark);
    lab.AddRoom("second", {{0, 400, 0}, {400, 800, 200}}, dark);
    const RefPtr<CellGroup> group = scene.LoadGroup(lab);
    ASSERT_NE(group, nullptr);
    // A radius of 10 keeps the bound well clear of the wall at y 400 that the rooms share, so the
    // lamp at y 200 or 600 is in exactly one cell.
    EffectType& type = Load("lamp", Keywords().Float("effect.BoundingVolume.TBoundRadius", 10));
    const RefPtr<GameEffectInst> lamp = Play(type, MatrixTranslation({200, 200, 100, 1}));
    Update();
    const EffectDrawable& drawable = EmitterOf(*lamp).GetDrawable();
    // Has to hold before front() is called, which is undefined on an empty list.
    ASSERT_EQ(drawable.GetCells().size(), 1u);
    EXPECT_EQ(drawable.GetCells().front(), &support::CellFixture::GetCell("first"));

    // No Update comes between these three calls, so what the stop asked for is still waiting when
    // the effect starts again in the other room. The Update that follows must go by the new place.
    lamp->Stop();
    lamp->SetMatrix(MatrixTranslation({200, 600, 100, 1}));
    lamp->Start();
    Update();
    ASSERT_EQ(drawable.GetCells().size(), 1u);
    EXPECT_EQ(drawable.GetCells().front(), &support::CellFixture::GetCell("second"));
    // Further frames show that the cell stays as it is and that no leftover request takes the
    // effect out of it or back to the first room.
    scene.RunFrames(2);
    ASSERT_EQ(drawable.GetCells().size(), 1u);
    EXPECT_EQ(drawable.GetCells().front(), &support::CellFixture::GetCell("second"));
}

}  // namespace
}  // namespace game
