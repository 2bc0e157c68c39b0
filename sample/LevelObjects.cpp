/*
 * Builds the moving objects of one court and hands them to the writers for scripts, cells, classes
 * and region. An object is spread over these outputs and held together by names: its class name
 * serves for its model, its class record, its actor and, where it has one, its script. The
 * splines, the cogs and the signal volume's script are likewise tied to their users by name.
 * Native base classes are given starting values, so that classes derived from them here can stay
 * nearly empty. The wind and the signal volume are not cast as actors.
 */
#include "sample/LevelObjects.h"

#include "sample/Creatures.h"
#include "sample/art/Paint.h"
#include "sample/art/Shapes.h"
#include "sample/art/Sounds.h"
#include "sample/scripts/Scripts.h"
#include "scene/classes/EtpData.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/cells/MarkerInstance.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

// These names join outputs that are written apart, so a spelling that differed would still
// compile: `beltline` is in the belt model's attributes and on its spline, `updraught` in the
// wind's settings and on the other spline.
constexpr const char* kBeltSpline = "beltline";
constexpr const char* kWindSpline = "updraught";
constexpr const char* kWindScript = "draught";
constexpr const char* kSentryScript = "sentry";
constexpr const char* kLampScript = "lamp";
constexpr const char* kTorchScript = "torch";
constexpr const char* kTorchModel = "torchmodel";
constexpr const char* kCogPrefix = "cog";
constexpr const char* kParadeScript = "parade";
/// The court's path round the pond.
constexpr const char* kParadeSpline = "promenade";

constexpr Colour kRubber = Grey(0.18f);
constexpr Colour kBrass = Rgb(0.85f, 0.65f, 0.2f);
constexpr Colour kTimber = Rgb(0.62f, 0.42f, 0.22f);
constexpr Colour kSlate = Rgb(0.45f, 0.5f, 0.58f);

/// A class of that model, behaviour and script, whose class data, if any, are `tuning`.
void AddClass(BundleWriter& bundle, const char* name, const ModelSpec& model,
              const std::string& behavior, std::vector<EtpFlag> flags = {},
              const TuningWriter* tuning = nullptr)
{
    // One name is used under up to three tags: for the model, for the class whose single part
    // names that model, and for the tuning data. `tuning` is read only during the call, so a
    // caller may pass a local.
    bundle.Add(ModelManager::kTag, name, model.Payload());
    const CreatureClassWriter creature{.parts = {{name}},
                                       .behavior = behavior,
                                       .scriptClass = "native/zubcreaturescript",
                                       .flags = std::move(flags)};
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
    if (tuning) {
        bundle.Add("tunedata", name, tuning->GetPayload());
    }
}

/// A surface that the heroes ride: by its name in the surface table, and by its keyword.
Keywords Carrying(const char* surface)
{
    // `Platform`, for one, gives GameSurface = Platform and Platform = true. Both come from one
    // string, so they cannot disagree.
    return Keywords().Name(surfaces::kKey, surface).Bool(surface, true);
}

/// A platform box whose top, at z = 0, is a floor; it hangs below its origin.
ModelSpec MakeSlab(const Vec4& half, float thickness, const Colour& colour)
{
    // Only x and y of `half` are read, so callers leave out the rest. As the top is at the origin,
    // an actor's z is the height that riders stand at: the plank, cast at 24 and 4 thick, fills 20
    // to 24.
    return {
        .render = ModelWriter().Add(
            {.mesh =
                 Mesh::Box({-half.x, -half.y, -thickness}, {half.x, half.y, 0}).Painted(colour)}),
        .collision = CollisionShape().AddFloor({-half.x, -half.y, 0}, {half.x, half.y, 0}),
        .attributes = Carrying(surfaces::kPlatform)};
}

/// Its model names the spline that carries its riders, and the surface that they ride.
ModelSpec MakeBelt()
{
    // Half of 1540 - 1420 is 60. The model is centred on its origin in x and y, so its actor has
    // to be cast at the middle of the belt's line.
    const float half = (kBeltEnd.x - kBeltStart.x) / 2;
    constexpr float kWidth = 20;
    constexpr int kSlats = 8;
    Mesh looks = Mesh::Box({-half, -kWidth, 0}, {half, kWidth, kBeltStart.z}).Painted(kRubber);
    // One strip more than `kSlats`, so that both ends get one: nine strips, 15 apart, from x = -60
    // to 60. Each is 4 wide, so the outer two stick out by 2.
    for (int slat = 0; slat <= kSlats; ++slat) {
        const float x = -half + 2 * half * slat / kSlats;
        looks = looks.With(
            Mesh::Box({x - 2, -kWidth, kBeltStart.z}, {x + 2, kWidth, kBeltStart.z + 0.5f})
                .Painted(kBrass));
    }
    // The floor lies at the rubber's top, z = 6; the strips stand 0.5 above it for looks alone.
    ModelSpec belt{.render = ModelWriter().Add({.mesh = looks}),
                   .collision = CollisionShape().AddFloor({-half, -kWidth, kBeltStart.z},
                                                          {half, kWidth, kBeltStart.z})};
    belt.attributes = Carrying(surfaces::kConveyor).Name("ConveyorSpline", kBeltSpline);
    return belt;
}

/// A closed box from the origin to `size`, its faces outwards.
CollisionShape MakeBox(const Vec4& size)
{
    // Scales a corner given in zeros and ones: with the signal volume's size, (1, 1, 1) becomes
    // (80, 80, 150). The last component is 1 whatever `size` holds there.
    const auto at = [&](float x, float y, float z) {
        return Vec4(x * size.x, y * size.y, z * size.z, 1);
    };
    CollisionShape box;
    // The order of the corners turns each face outwards by the right-hand rule. Here the edges run
    // along +y and then +x, whose cross product points down, out of the bottom; the top runs +x,
    // then +y, and points up. Reversing the order would turn a face inwards.
    box.AddQuad(at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0));
    box.AddQuad(at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1));
    box.AddQuad(at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0));
    box.AddQuad(at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1));
    box.AddQuad(at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1));
    box.AddQuad(at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0));
    return box;
}

/// A hand lamp that looks along its x axis.
Mesh MakeTorch()
{
    return Mesh::Box({-10, -3, -3}, {6, 3, 3})
        .Painted(Grey(0.8f))
        .With(Mesh::Box({6, -4.5f, -4.5f}, {9, 4.5f, 4.5f}).Painted(Rgb(1, 1, 0.75f)));
}

/// A post with a lamp, that walks.
ModelSpec MakePatroller()
{
    const Mesh looks =
        Mesh::Cylinder(8, 6, 50, 8)
            .Painted(Rgb(0.3f, 0.35f, 0.4f))
            .With(Ellipsoid({8, 8, 8}, 8).Painted(Rgb(1, 0.85f, 0.3f)).Moved({0, 0, 56}));
    return {.render = ModelWriter().Add({.mesh = looks})};
}

/// A wheel with teeth about its z axis.
Mesh MakeCog()
{
    constexpr int kTeeth = 8;
    Mesh cog = Mesh::Cylinder(8, 8, 4, 12).Painted(kBrass);
    // The teeth are 360 / 8 = 45 degrees apart. Each starts at 7, within the hub's radius of 8, so
    // that no gap shows between them, and reaches out to 11.
    for (int tooth = 0; tooth < kTeeth; ++tooth) {
        cog = cog.With(Turned(Mesh::Box({7, -1.5f, 0}, {11, 1.5f, 4}).Painted(kBrass),
                              {0, 0, 360.0f * tooth / kTeeth}));
    }
    return cog;
}

/// A housing on which the cogs turn.
ModelSpec MakePress()
{
    // The sphere spans z = 0 to 60, the full height of the housing.
    return {.render = ModelWriter().Add(
                {.mesh = Mesh::Box({-35, -10, 0}, {35, 10, 60}).Painted(Rgb(0.5f, 0.25f, 0.2f))}),
            .collision = CollisionShape().AddSphere({.centre = {0, 0, 30, 1}, .radius = 30})};
}

/// A post under a lamp, whose origin is the lamp.
ModelSpec MakeBeacon()
{
    // The post is as long as the lamp is high, 70, and is moved down by as much, so its foot meets
    // z = 0 when the actor stands at `kBeaconSpot`. Raising that spot lengthens the post too.
    const float height = kBeaconSpot.z;
    const Mesh looks = Mesh::Cylinder(4, 3, height, 8)
                           .Painted(Grey(0.25f))
                           .Moved({0, 0, -height})
                           .With(Ellipsoid({9, 7, 7}, 10).Painted(Rgb(1, 0.95f, 0.7f)));
    return {.render = ModelWriter().Add({.mesh = looks})};
}

/// A pole with a flag at its top, which turns.
ModelSpec MakeVane()
{
    constexpr float kPole = 90;
    // The flag takes the top 20 of the pole, z = 70 to 90, and sticks out to one side only, which
    // is what makes the turning show.
    const Mesh looks =
        Mesh::Cylinder(2, 2, kPole, 6)
            .Painted(Grey(0.6f))
            .With(Mesh::Box({0, -1, kPole - 20}, {30, 1, kPole}).Painted(Rgb(0.3f, 0.8f, 0.9f)));
    return {.render = ModelWriter().Add({.mesh = looks})};
}

TuningWriter MakePlankData()
{
    // Tilts up to 15 degrees at up to 30 a second, about its y axis only.
    TuningWriter tuning;
    tuning.Block().Floats({15, 30, 4, 0.2f, 2}).U32(1).Float(0);
    return tuning;
}

TuningWriter MakeSlabData()
{
    TuningWriter tuning;
    // The values carry no names, so their order is what gives them meaning: the shaking time comes
    // first, the time gone last.
    tuning.Block().Floats({kSlabShakeSeconds, 0, 1.5f, kSlabRegenerationSeconds});
    return tuning;
}

// The listings keep one statement of the script to a line.
// clang-format off

void AssembleBelt(ScriptAssembler& scripts)
{
    // Only the speed is set here; the path comes from the spline that the belt's model names.
    scripts.Class(classes::kBelt, "baseconveyorscript").Body()
        .Set("speed", kBeltSpeed);
}

/// The wind is a class of the region's package, whose object the heroes' spline registry makes as
/// the region loads; its settings are those that it inherits. The vane under it turns.
void AssembleWind(ScriptAssembler& scripts)
{
    scripts.Class(kWindScript, "basewindscript");
    AsmClass& vane = scripts.Class(classes::kVane, "zubcreaturescript");
    vane.Member("legs", "creaturecontroller");
    // The legs must be given their creature before they can turn it. A quarter turn takes a
    // second, so the vane goes round in 4; `WaitOn` holds the loop until each turn is done.
    vane.Body()
        .Self().Get("legs").CallOn("setcreature")
        .Label("turn")
        .Push(90.0).Push(1.0).Get("legs").WaitOn("rotatezby")
        .Jump("turn");
}

/// It goes up and down, carrying the crate, and is taken away after its trips.
void AssembleLift(ScriptAssembler& scripts)
{
    AsmClass& lift = scripts.Class(classes::kLift, "baseplatformscript");
    lift.Member("legs", "creaturecontroller").Member("trips", kInt);
    // Arguments are pushed first and the object last, so the first steps read as
    // legs.setcreature(self). The positions are offsets, +60 and then -60, so a trip ends where it
    // began. `kLiftRise` is pushed again as the speed, so each move takes a second whatever the
    // rise. `trips` goes up after a whole trip; at 60 the test fails and the lift is taken away,
    // after some 120 seconds.
    lift.Body()
        .Self().Get("legs").CallOn("setcreature")
        .Label("trip")
        .Push(0.0).Push(0.0).Push(kLiftRise).Call("position").Push(kLiftRise).Get("legs").WaitOn("translateto")
        .Push(0.0).Push(0.0).Push(-kLiftRise).Call("position").Push(kLiftRise).Get("legs").WaitOn("translateto")
        .Increment("trips")
        .Get("trips").Push(kLiftTrips).Less().JumpIfFalse("gone")
        .Jump("trip")
        .Label("gone")
        .Call("myself").Call("killcreature");
}

/// It holds on to the lift, standing on it, and stays where it is when the lift is gone.
void AssembleCrate(ScriptAssembler& scripts)
{
    AsmClass& crate = scripts.Class(classes::kCrate, "attachableplat");
    // The offset is zero because the crate is cast at the lift's own spot.
    crate.Member("on", "position", PositionOf({0, 0, 0})).Member("upright", "rotation");
    // The lift is looked up by its actor's name, so it must be cast as `lift`.
    crate.Body()
        .Call("creaturebyname", {classes::kLift}).Get("on").Get("upright").Push(-1).Push(false).Call("attach");
}

/// It starts itself shaking a while after it starts and after each time it comes back, and sounds
/// as it shakes, falls apart and comes back.
void AssembleSlab(ScriptAssembler& scripts)
{
    AsmClass& slab = scripts.Class(classes::kSlab, "baseplatformscript");
    slab.Member("rumble", "sound", NativeName(sounds::kRumble))
        .Member("crumble", "sound", NativeName(sounds::kCrumble))
        .Member("rebuild", "sound", NativeName(sounds::kRebuild));
    slab.Event("onshaking").Get("rumble").CallOn("startsound");
    slab.Event("oncrumbling").Get("crumble").CallOn("startsound");
    // Going to `default` runs the body again from its start, which is what makes the slab shake
    // once more. Rest, shaking and absence add up to 2 + 1.45 + 2.05 = 5.5 seconds a round.
    slab.Event("onregenerating").Get("rebuild").CallOn("startsound").GoTo("default");
    // The body ends once the shaking has begun, and the events above see to the rest. The shaking
    // time passed here is the constant that the class data hold, so the two agree.
    slab.Body()
        .Self().Get("rumble").CallOn("moverelative")
        .Self().Get("crumble").CallOn("moverelative")
        .Self().Get("rebuild").CallOn("moverelative")
        .Sleep(kSlabRestSeconds)
        .Call("myself").Push(kSlabShakeSeconds).Call("startcrumbling");
}

/// It walks to and fro along its line with a torch held before it, testing the signal volumes as it
/// goes.
void AssemblePatroller(ScriptAssembler& scripts)
{
    // 200 units in 4 seconds give a speed of 50. The moves below use the difference in x alone, so
    // both ends must share y and z, as they do at 2715 and 0; of a slanted line only the x part
    // would be walked.
    const float speed = Distance(kPatrolStart, kPatrolEnd) / kPatrolSeconds;
    scripts.Class(kTorchScript, "flashlightscript");
    AsmClass& patroller = scripts.Class(classes::kPatroller, "walkerscript");
    patroller.Member("legs", "creaturecontroller")
        .Member("torch", kTorchScript)
        .Member("torchlook", "model", NativeName(kTorchModel));
    // The torch must exist before its field can be filled, and it gets its model before it is
    // attached and shown. `FieldRef` gives the place to store into, `Field` the value to call on.
    // Signal volumes are enabled before the first step. The moves are offsets of +200 and -200, so
    // each round ends at the start.
    patroller.Body()
        .New(kTorchScript).Set("torch")
        .Get("torch").FieldRef("flashlightmodel").Get("torchlook").Store()
        .Call("myself").Push(0).Push(-1).Push(14.0).Get("torch").CallOn("attachflashlighttocreature")
        .Push(true).Get("torch").Field("flashlightmodel").CallOn("show")
        .Call("enablesignalvolumecollision")
        .Self().Get("legs").CallOn("setcreature")
        .Label("patrol")
        .Push(kPatrolEnd.x - kPatrolStart.x).Push(0.0).Push(0.0).Call("position").Push(speed).Get("legs").WaitOn("translateto")
        .Push(kPatrolStart.x - kPatrolEnd.x).Push(0.0).Push(0.0).Call("position").Push(speed).Get("legs").WaitOn("translateto")
        .Jump("patrol");
}

/// The script of the signal volume across the patrol: it sounds as a creature comes in and goes.
void AssembleSentry(ScriptAssembler& scripts)
{
    AsmClass& sentry = scripts.Class(kSentryScript, "signalvolumescript");
    sentry.Member("in", "sound", NativeName(sounds::kTripIn))
        .Member("out", "sound", NativeName(sounds::kTripOut));
    sentry.Body().Set("m_enabled", true).Set("m_notifywalker", true);
    // The handlers declare the group and the creature that come with the event but read neither,
    // so the sound is the same whoever enters.
    sentry.Event("onenter", {{"group", kSymbol}, {"creature", "creature"}}).Get("in").CallOn("startsound");
    sentry.Event("onexit", {{"group", kSymbol}, {"creature", "creature"}}).Get("out").CallOn("startsound");
}

/// It turns for ever, holding its lamp, which follows it.
void AssembleBeacon(ScriptAssembler& scripts)
{
    AsmClass& lamp = scripts.Class(kLampScript, "lightbeamscript");
    // The beacon's own body makes the lamp, so the beacon is there by the time this looks it up.
    // `attachcreature` is set first because `creatureattached` is called without arguments.
    lamp.Body()
        .Call("creaturebyname", {classes::kBeacon}).Set("attachcreature")
        .Call("creatureattached");
    AsmClass& beacon = scripts.Class(classes::kBeacon, "zubcreaturescript");
    beacon.Member("legs", "creaturecontroller").Member("lamp", kLampScript);
    // The lamp is made once, ahead of the loop. A whole turn in 6 seconds is 60 degrees a second.
    beacon.Body()
        .New(kLampScript).Set("lamp")
        .Self().Get("legs").CallOn("setcreature")
        .Label("turn")
        .Push(360.0).Push(kBeaconTurnSeconds).Get("legs").WaitOn("rotatezby")
        .Jump("turn");
}

/// It finds its cogs, then shows them one a second, with a ratchet each.
void AssemblePress(ScriptAssembler& scripts)
{
    AsmClass& press = scripts.Class(classes::kPress, "breakablemachinescript");
    press.Member("cog", kInt).Member("ratchet", "sound", NativeName(sounds::kRatchet));
    // The cogs must be found before the loop reads `componentmodels`. As `cog` counts 0, 1, 2,
    // each pass waits a second, shows one and sounds; at 3 the test fails and the body ends. The
    // limit is the constant that also sets how many cogs are placed.
    press.Body()
        .Self().Get("ratchet").CallOn("moverelative")
        .Push(kCogPrefix).Call("findcomponents")
        .Label("next")
        .Get("cog").Push(kPressCogs).Less().JumpIfFalse("done")
        .Sleep(1.0)
        .Push(true).Get("componentmodels").Get("cog").At().CallOn("show")
        .Get("ratchet").CallOn("startsound")
        .Increment("cog")
        .Jump("next")
        .Label("done");
}

// clang-format on

}  // namespace

// The values go to the native base classes, so another wind, beam or parade would start with the
// same ones unless its own class set others.
void SetLevelObjectSettings(const NativePackages& natives)
{
    // The sound surface type is the eighth field of a surface's definition.
    const auto surface = [](int soundType) { return ListOf({0, 0, 0, 0, 0, 0, 0, soundType}); };
    // `surface(2)` is a list of seven zeros and then 2. The keys are the same constants that
    // `Carrying` writes into the models, so a model's surface finds its entry here.
    natives.GetNativeClass("basesurfacescript")
        .SetInitial("m_surfaceinfo", EntriesOf({{surfaces::kStone, surface(1)},
                                                {surfaces::kPlatform, surface(2)},
                                                {surfaces::kConveyor, surface(3)}}));
    natives.GetNativeClass("basewindscript")
        .SetInitial("spline", kWindSpline)
        .SetInitial("radius", 60.0)
        .SetInitial("accel", 1400.0)
        .SetInitial("resist", 0.5)
        .SetInitial("taperstart", 0.7)
        .SetInitial("type", 0);
    natives.GetNativeClass("flashlightscript").SetInitial("translation", PositionOf({0, 0, 40}));
    // Six segments of 30 make a beam 180 long. The fourth number of the colour falls from 0.55 at
    // the start to 0 at the end.
    natives.GetNativeClass("lightbeamscript")
        .SetInitial("aimfrombone", 0)
        .SetInitial("aimtobone", -1)
        .SetInitial("startoffset", 8.0)
        .SetInitial("startradius", 5.0)
        .SetInitial("beamangle", 14.0)
        .SetInitial("startcolor", NativeFloats({1, 0.95f, 0.6f, 0.55f}))
        .SetInitial("endcolor", NativeFloats({1, 0.9f, 0.5f, 0}))
        .SetInitial("britebeam", true)
        .SetInitial("on", true)
        .SetInitial("docollision", true)
        .SetInitial("beamsegmentlength", 30.0)
        .SetInitial("beamsegmentcount", 6)
        .SetInitial("beamdivisions", 3)
        .SetInitial("camerafacealphafadestop", 0.3)
        .SetInitial("camerafacefadeangle", 30.0)
        .SetInitial("vsegmentinc", 0.25);
    // The spawner is raw data of three names in order: the creature's class, then two left empty.
    natives.GetNativeClass("splinetracker")
        .SetInitial("spawner", NativeData([](ChunkWriter& out) {
                        out.Name(classes::kButterfly).Name("").Name("");
                    }))
        .SetInitial("spline", kParadeSpline)
        .SetInitial("spacing", 0.0)
        .SetInitial("offset", NativeFloats({0, 0, kParadeHeight}))
        .SetInitial("useyaw", true)
        .SetInitial("maxcreatures", 4)
        .SetInitial("initialoffset", 0.0)
        .SetInitial("motionrange", 0.99)
        .SetInitial("mode", 1)
        .SetInitial("speed", 90.0);
}

// The class adds nothing of its own: its table is the one that `SetLevelObjectSettings` puts on
// the base class.
void AssembleSurfaceTable(ScriptAssembler& scripts)
{
    scripts.Package(kTunePackage).Class("surfacescript", "basesurfacescript");
}

void AddLevelObjectGeometry(CellGroupWriter& group, CellSpec& court)
{
    // The box runs from its origin, so it is placed by a corner: x 1530 to 1610 and y 2675 to
    // 2755, about the patrol's middle at (1570, 2715). It starts 20 below the ground, so a walker
    // at z = 0 is inside it and not on its bottom face. `GroupName` ties the volume to its script
    // class.
    ModelSpec sentry{.collision = MakeBox(kSentrySize)};
    sentry.attributes.Int("SignalVolume", 1).Name("GroupName", kSentryScript);
    group.AddInstance(court, {"sentrybox", group.AddModel(sentry), kSentryCorner});

    const int32_t cog = group.AddModel({.render = ModelWriter().Add({.mesh = MakeCog()})});
    // The marker with the bare prefix holds the number of cogs; the numbered ones place the cogs,
    // which share one model.
    group.AddMarker(court,
                    {.name = kCogPrefix, .flags = MarkerInstance::kFindable, .value = kPressCogs});
    for (int number = 1; number <= kPressCogs; ++number) {
        // Numbers start at 1 and follow a fixed zero: cog01, cog02, cog03. A tenth would come out
        // as cog010, so the pattern holds for up to nine.
        const std::string name = kCogPrefix + std::string("0") + std::to_string(number);
        // The cogs stand at x = 1240, 1260 and 1280, 44 above the ground. The quarter turn about x
        // lays their upright axis level.
        group.AddMarker(court, {.name = name,
                                .model = cog,
                                .position = kPressSpot + Vec4{-20.0f + 20 * number, 0, 44},
                                .angles = {kHalfPi, 0, 0},
                                .flags = MarkerInstance::kFindable,
                                .thirdName = "cog"});
    }
    // The order of the points sets the direction: swapped, they would carry riders from the far
    // end back.
    group.AddSpline(SplineSpec::Through(kBeltSpline, {kBeltStart, kBeltEnd}));
    group.AddSpline(
        SplineSpec::Through(kWindSpline, {kWindFoot, kWindFoot + Vec4{0, 0, kWindHeight}}));
}

// Classes with an empty behaviour leave any movement to their scripts. The plank is the reverse: a
// behaviour with tuning data and no script.
void AddLevelObjectClasses(BundleWriter& bundle)
{
    AddPlatformSounds(bundle);
    AddClass(bundle, classes::kBelt, MakeBelt(), "", {EtpFlag::Static});
    AddClass(bundle, classes::kVane, MakeVane(), "");
    const TuningWriter plank = MakePlankData();
    AddClass(bundle, classes::kPlank, MakeSlab({60, 14}, 4, kTimber), "teeter_plat", {}, &plank);
    AddClass(bundle, classes::kLift, MakeSlab({34, 34}, 6, kSlate), "platform");
    // Unlike the slabs, the crate rises from its origin, with its floor at its top, 24. Cast at
    // the lift's spot, it therefore stands on the lift's floor.
    const ModelSpec crate = {.render = ModelWriter().Add(
                                 {.mesh = Mesh::Box({-12, -12, 0}, {12, 12, 24}).Painted(kTimber)}),
                             .collision = CollisionShape().AddFloor({-12, -12, 24}, {12, 12, 24}),
                             .attributes = Carrying(surfaces::kPlatform)};
    AddClass(bundle, classes::kCrate, crate, "attachable_plat");
    const TuningWriter slab = MakeSlabData();
    AddClass(bundle, classes::kSlab, MakeSlab({30, 30}, 5, kSlate), "crumble_plat", {}, &slab);
    AddClass(bundle, classes::kPatroller, MakePatroller(), "");
    // The torch is a model without a class, since the patroller's script names the model itself.
    bundle.Add(ModelManager::kTag, kTorchModel,
               ModelSpec{.render = ModelWriter().Add({.mesh = MakeTorch()})}.Payload());
    AddClass(bundle, classes::kBeacon, MakeBeacon(), "");
    AddClass(bundle, classes::kPress, MakePress(), "");
}

void AssembleLevelObjectScripts(ScriptAssembler& scripts)
{
    AssembleBelt(scripts);
    AssembleWind(scripts);
    AssembleLift(scripts);
    AssembleCrate(scripts);
    AssembleSlab(scripts);
    AssemblePatroller(scripts);
    AssembleSentry(scripts);
    AssembleBeacon(scripts);
    AssemblePress(scripts);
    // The parade needs no body: its spline, spacing and creatures are all inherited settings.
    scripts.Class(kParadeScript, "splinetracker");
}

void CastLevelObjects(RegionWriter& region)
{
    // Class and actor share a name, and scripts rely on it: the crate and the lamp look up `lift`
    // and `beacon`. An empty script, as for the plank, leaves the actor without one.
    const auto cast = [&](const char* name, const char* script, const Vec4& position) {
        region.Actor(name, name, position).groupName = script;
    };
    // Halfway is (1480, 2560, 6). The 6 is taken off because the model already has its floor at
    // that height; left in, it would count twice.
    cast(classes::kBelt, classes::kBelt,
         Lerp(kBeltStart, kBeltEnd, 0.5f) - Vec4{0, 0, kBeltStart.z});
    cast(classes::kVane, classes::kVane, kWindFoot);
    cast(classes::kPlank, "", kPlankSpot);
    cast(classes::kLift, classes::kLift, kLiftSpot);
    cast(classes::kCrate, classes::kCrate, kLiftSpot);
    cast(classes::kSlab, classes::kSlab, kSlabSpot);
    cast(classes::kPatroller, classes::kPatroller, kPatrolStart);
    cast(classes::kBeacon, classes::kBeacon, kBeaconSpot);
    cast(classes::kPress, classes::kPress, kPressSpot);
    // The parade has no body of its own to show, so a marker carries its script.
    region.Actor(classes::kMarker, kParadeScript, kParadeSpot).groupName = kParadeScript;
}

}  // namespace sample
