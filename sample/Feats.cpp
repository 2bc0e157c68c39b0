#include "sample/Feats.h"

#include "collision/CollisionFlags.h"
#include "sample/Reels.h"
#include "sample/art/Shapes.h"
#include "sample/art/Sounds.h"
#include "sample/art/Textures.h"
#include "sample/places/Plan.h"
#include "sample/places/Props.h"
#include "sample/scripts/Scripts.h"
#include "scene/classes/EtpData.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

/// The name that the game's edge test looks for in the keywords of what the hero reaches for.
constexpr const char* kEdgeGrab = "EdgeGrab";
/// The heroes' spline registry takes splines of this name for rails.
constexpr const char* kRailSpline = "grotto_rail";

// The turret's bones, and where it holds its gunner and the rabbit.
enum TurretBone : uint16_t { kTurretRoot, kTurretYaw, kTurretPitch, kSeat, kMuzzle, kPerch };
constexpr float kTurretPivotHeight = 40;
constexpr float kBarrelLength = 46;

constexpr Colour kRockColour = Rgb(0.55f, 0.52f, 0.62f);
constexpr Colour kIron = Grey(0.32f);
constexpr Colour kPaint = Rgb(0.7f, 0.2f, 0.15f);
constexpr Colour kStraw = Rgb(0.9f, 0.8f, 0.4f);
constexpr Colour kBrass = Rgb(0.85f, 0.65f, 0.2f);
/// The hook's sphere, which the rabbit's blows strike.
constexpr int32_t kHookSphere = 1;

// The hero's animation states that the feats play.
struct FeatAnim {
    enum : int {
        kAirWhip = 16,
        kAirWhipAtTarget = 21,
        kHang = 65,
        kPullup = 66,
        kTugFirst = 106,
        kTugLast = 112,
        kTugFailAhead = 113,
        kTugFailBehind = 114,
    };
};
/// What the air whip's event calls, and the attack that it starts.
constexpr int kAttackEventFunction = 5;
constexpr int kWhipAttack = 3;

/// A block of rock whose top edge can be grabbed all round.
ModelSpec MakeShelf()
{
    const Vec4 size = kShelfMax - kShelfMin;
    const Mesh rock = Papered(Block(g_vecZero, size), 96).Painted(kRockColour);
    ModelWriter looks(ModelType::Rigid, ModelFlag::kUnlit);
    looks.Add({.mesh = rock, .textures = {textures::kRock}});
    return {.render = looks,
            .collision = SolidBox(g_vecZero, size),
            .attributes = Keywords().Bool(kEdgeGrab, true)};
}

/// A bar that the rail runs along, held up by a post at each end.
Mesh MakeRail()
{
    const Vec4 along = kRailLow - kRailHigh;
    const float length = Length(along);
    Mesh rail = Mesh::Cylinder(2, 2, length, 6).Painted(kIron);
    rail = Turned(rail, {0, 90 + RadiansToDegrees(std::asin(-along.z / length)), 90});
    rail = rail.Moved(kRailHigh);
    for (const Vec4& end : {kRailHigh, kRailLow}) {
        rail = rail.With(Mesh::Cylinder(4, 4, end.z, 6).Painted(kIron).Moved(WithZ(end, 0)));
    }
    return rail;
}

/// A ring of iron on a chain from the roof, which the rabbit catches by its ring.
ModelSpec MakeHook()
{
    const float roof = kGrotto.box.max.z - kHookSpot.z;
    const Mesh ring = Turned(Lathe({{12, -3}, {15, 0}, {12, 3}}, 12), {90, 0, 0});
    const Mesh looks =
        Mesh::Cylinder(1.5f, 1.5f, roof, 6).Painted(kIron).With(ring.Painted(kBrass));
    return {
        .render = ModelWriter().Add({.mesh = looks}),
        .collision = CollisionShape().AddSphere(
            {.centre = kOrigin, .radius = 30, .kinds = GeometryKind::kGetHit, .id = kHookSphere})};
}

/// A gun on a yoke, which turns on its post and tilts its barrel.
ModelSpec MakeTurret()
{
    const std::vector<JointSpec> joints = {
        {kTurretRoot},
        {kTurretYaw, kTurretRoot},
        {kTurretPitch, kTurretYaw, {0, 0, kTurretPivotHeight}},
        {kSeat, kTurretYaw, {-34, 0, 0}},
        {kMuzzle, kTurretPitch, {kBarrelLength, 0, kTurretPivotHeight}},
        {kPerch, kTurretYaw, {-10, 18, kTurretPivotHeight + 14}},
    };
    const Mesh post = Mesh::Cylinder(10, 8, kTurretPivotHeight, 8).Painted(kIron);
    const Mesh barrel = Turned(Mesh::Cylinder(5, 4, kBarrelLength, 8), {0, 90, 0})
                            .Painted(kPaint)
                            .With(Ellipsoid({12, 12, 10}, 8).Painted(kIron))
                            .Moved({0, 0, kTurretPivotHeight});
    const Mesh seat = Mesh::Box({-40, -10, 0}, {-28, 10, 18}).Painted(kIron);
    ModelWriter looks(ModelType::Skinned);
    looks.Add({.mesh = post.With(seat).BoundTo(kTurretYaw).With(barrel.BoundTo(kTurretPitch))});
    return {looks.SetMargin(20), joints,
            CollisionShape().AddSphere({.centre = {0, 0, 20, 1}, .radius = 14})};
}

/// A straw man on a post.
ModelSpec MakeTarget()
{
    const Mesh looks = Mesh::Cylinder(3, 3, 70, 6)
                           .Painted(Rgb(0.45f, 0.3f, 0.15f))
                           .With(Ellipsoid({14, 10, 22}, 10).Painted(kStraw).Moved({0, 0, 70}))
                           .With(Ellipsoid({9, 9, 9}, 8).Painted(kStraw).Moved({0, 0, 100}));
    return {.render = ModelWriter().Add({.mesh = looks}),
            .collision = CollisionShape().AddSphere({.centre = {0, 0, 80, 1}, .radius = 20})};
}

/// A drum on a frame, with a rope wound on it.
ModelSpec MakeWinch()
{
    const Mesh frame = Mesh::Box({-20, -30, 0}, {20, -24, 60})
                           .With(Mesh::Box({-20, 24, 0}, {20, 30, 60}))
                           .Painted(Rgb(0.5f, 0.32f, 0.18f));
    const Mesh drum =
        Turned(Mesh::Cylinder(16, 16, 48, 12), {90, 0, 0}).Painted(kStraw).Moved({0, 24, 40});
    return {.render = ModelWriter().Add({.mesh = frame.With(drum)}),
            .collision = CollisionShape().AddSphere({.centre = {0, 0, 30, 1}, .radius = 30})};
}

void AddClass(BundleWriter& bundle, const char* name, const ModelSpec& model,
              const char* scriptClass)
{
    bundle.Add(ModelManager::kTag, name, model.Payload());
    const CreatureClassWriter creature{.parts = {{name}}, .scriptClass = scriptClass};
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
}

// The listings keep one statement of the script to a line.
// clang-format off

/// It follows its target while no one mans it, and takes the hero on as its gunner when the hero
/// comes to its seat. A shot that it fires with its target in its sights strikes the target.
void AssembleTurret(ScriptAssembler& scripts)
{
    AsmClass& turret = scripts.Class(classes::kTurret, "playerturret");
    turret.Member("sensor", "playersensor")
        .Member("target", "creature")
        .Member("shot", "sound", NativeName(sounds::kShot));
    turret.Body()
        .Self().Get("shot").CallOn("moverelative")
        .Call("creaturebyname", {classes::kTurretTarget}).Set("target")
        .Get("target").Call("trackcreatureflat")
        .Push(kMountRange).Get("sensor").CallOn("setrangecallback");
    turret.Event("onplayerinrange", {{"id", kInt}, {"distance", kFloat}})
        .Call("myself").Push(int(kSeat)).Push(int(kPerch)).Call("getplayer").CallOn("getscript").Cast("playerscript").CallOn("gointoturret");
    // One who has got off does not sit down again at once.
    turret.Event("onplayercontrolend").Get("sensor").CallOn("disable");
    turret.Event("onfire", {{"code", kInt}})
        .Get("shot").CallOn("startsound")
        .Call("istrackwithinconstraints").JumpIfFalse("missed")
        .Get("target").CallOn("getscript").Cast(classes::kTurretTarget).CallOn("struck")
        .Label("missed");
}

/// It sounds at each shot that strikes it, and sinks into the ground at the last.
void AssembleTarget(ScriptAssembler& scripts)
{
    AsmClass& target = scripts.Class(classes::kTurretTarget, "zubcreaturescript");
    target.Member("legs", "creaturecontroller")
        .Member("hits", kInt)
        .Member("struck", "sound", NativeName(sounds::kStruck))
        .Member("toppled", "sound", NativeName(sounds::kToppled));
    target.Body()
        .Self().Get("legs").CallOn("setcreature")
        .Self().Get("struck").CallOn("moverelative")
        .Self().Get("toppled").CallOn("moverelative");
    target.Function("struck")
        .Get("hits").Push(kTargetHits).Less().JumpIfFalse("over")
        .Increment("hits")
        .Get("struck").CallOn("startsound")
        .Get("hits").Push(kTargetHits).Equal().JumpIfFalse("standing")
        .GoTo("down")
        .Label("standing")
        .Label("over");
    target.State("down").Body()
        .Get("toppled").CallOn("startsound")
        .Push(0.0).Push(0.0).Push(-100.0).Call("position").Push(100.0).Get("legs").WaitOn("translateto");
}

/// It pulls the hero towards it, now weakly and now hard. A hero that holds out until the time is
/// up has won; one that is pulled in, or that pulls too hard, has lost.
void AssembleWinch(ScriptAssembler& scripts)
{
    AsmClass& winch = scripts.Class(classes::kWinch, "zubcreaturescript");
    winch.Member("sensor", "playersensor")
        .Member("pull", "tugofwardata")
        .Member("won", "sound", NativeName(sounds::kWon))
        .Member("lost", "sound", NativeName(sounds::kLost))
        .Member("clank", "sound", NativeName(sounds::kClank));
    const std::pair<const char*, double> settings[] = {
        {"minforce", 0.6}, {"maxforce", 1.4}, {"minhold", 1.5}, {"maxhold", 1.5},
        {"ascendtime", 1.0}, {"descendtime", 1.0}, {"forceperiod", 30.0},
        {"positivelimittime", 1.0}, {"negativelimittime", 1.0}, {"timelimit", kTugSeconds}};
    AsmCode& body = winch.Body();
    body.Self().Get("won").CallOn("moverelative")
        .Self().Get("lost").CallOn("moverelative")
        .Self().Get("clank").CallOn("moverelative")
        .Ref("pull").FieldRef("ismachine").Push(1).Store();
    for (const auto& [field, value] : settings) {
        body.Ref("pull").FieldRef(field).Push(value).Store();
    }
    body.Push(kMountRange).Get("sensor").CallOn("setrangecallback");
    winch.Event("onplayerinrange", {{"id", kInt}, {"distance", kFloat}})
        .Call("myself").Get("pull").Call("getplayer").CallOn("getscript").Cast("playerscript").CallOn("gointotugofwar");
    winch.Event("ontugofwarforcemax").Get("clank").CallOn("startsound");
    winch.Event("ontugofwarend", {{"outcome", kInt}})
        .Get("outcome").Push(2).Equal().JumpIfFalse("lost")
        .Get("won").CallOn("startsound")
        .Return()
        .Label("lost")
        .Get("lost").CallOn("startsound");
}

/// It holds the rabbit that the whip throws at it for a while, and then lets go, flinging the hero
/// on; it may be caught again a little later. The hero's whip aims at it, and the rabbit strikes
/// only what asks to hear of it.
void AssembleHook(ScriptAssembler& scripts)
{
    enum Hold { kFree, kHolding, kLetGo };
    constexpr double kWatch = 0.1;
    const int holdTicks = FloatToInt(kHookSeconds / kWatch);
    constexpr int kRestTicks = 20;
    // The game knows a grapple point by this class, and tells the heroes when the whip is thrown
    // at one.
    AsmClass& hook = scripts.Class("grapplespherescript", "zubcreaturescript");
    hook.Member("hold", kInt).Member("ticks", kInt).Member("mark", "autotarget");
    hook.Body()
        .Set("wantbunnymessages", true)
        .Label("watch")
        .Sleep(kWatch)
        .Get("hold").Push(int(kFree)).Equal().Not().JumpIfFalse("watch")
        .Increment("ticks")
        .Get("hold").Push(int(kHolding)).Equal().JumpIfFalse("resting")
        .Get("ticks").Push(holdTicks).Less().JumpIfFalse("letgo")
        .Jump("watch")
        .Label("letgo")
        .Set("hold", int(kLetGo)).Set("ticks", 0)
        .Jump("watch")
        .Label("resting")
        .Get("ticks").Push(kRestTicks).Less().JumpIfFalse("free")
        .Jump("watch")
        .Label("free")
        .Set("hold", int(kFree)).Set("ticks", 0)
        .Jump("watch");
    hook.Function("isgrapplesphere", kBool, {{"id", kInt}})
        .Get("hold").Push(int(kFree)).Equal().JumpIfFalse("caught")
        .Set("hold", int(kHolding))
        .Label("caught")
        .Get("hold").Push(int(kHolding)).Equal().ReturnValue();
    scripts.Class(classes::kHook, "grapplespherescript");
}

// clang-format on

}  // namespace

std::span<const FeatTune> GetFeatTuning()
{
    static constexpr FeatTune kTuning[] = {
        {0x410, 0.5f},     // hanging this long before a held stick pulls up
        {0x418, 18},       // how far from the wall the hero hangs
        {0x41c, 200},      // how fast it moves into the hang, in units a second
        {0x420, 60},       // how far below the ledge's top it hangs
        {0x428, 12},       // how fast it turns to the wall, in radians a second
        {0x858, 3, true},  // the tug of war's bands of leaning, ahead and behind
        {0x85c, 3, true},
        // The rail: the speed on catching it, the least and the most, how much a slope speeds
        // it up or down, the share of the speed kept on leaving, and a jump off it.
        {0xa10, 200},
        {0xa14, 150},
        {0xa18, 500},
        {0xa1c, 1},
        {0xa20, 1},
        {0xa24, 1},
        {0xa28, 150},
        {0xa2c, 300},
    };
    return kTuning;
}

void AddFeatHeroStates(AnimDefSpec& animations, const std::string& prefix)
{
    const BlendSpec blend{0.15f};
    auto& states = animations.states;
    const auto play = [&](int state, ClipSpec clip) {
        states[state] = Playing("state" + std::to_string(state), std::move(clip));
    };
    // The air whip throws the rabbit as it starts, ahead or at a target.
    for (const int state : {FeatAnim::kAirWhip, FeatAnim::kAirWhipAtTarget}) {
        play(state, {.reel = prefix + "jump",
                     .events = {{.time = 0.05f,
                                 .function = kAttackEventFunction,
                                 .params = {kWhipAttack, 0}}},
                     .blend = blend});
    }
    play(FeatAnim::kHang, {.reel = prefix + "cling", .blend = blend});
    // The pull-up lifts the hero from the hang to stand on the ledge.
    play(FeatAnim::kPullup,
         {.reel = prefix + "crouch", .linearRoot = RootMotion{.translation = {26, 0, 62}}});
    for (int state = FeatAnim::kTugFirst; state <= FeatAnim::kTugLast; ++state) {
        play(state, {.reel = prefix + "trudge", .blend = blend});
    }
    for (const int state : {FeatAnim::kTugFailAhead, FeatAnim::kTugFailBehind}) {
        play(state, {.reel = prefix + "tumble", .blend = blend});
    }
}

void SetFeatSettings(const NativePackages& natives)
{
    // The swing's launches, up and along, by how the swing stands at the release; how hard the
    // stick pumps it.
    natives.GetNativeClass("playerscript")
        .SetInitial("m_grapplelowupvel", 250.0)
        .SetInitial("m_grapplelowspeed", 250.0)
        .SetInitial("m_grappledefaultupvel", 450.0)
        .SetInitial("m_grappledefaultspeed", 450.0)
        .SetInitial("m_grapplehighupvel", 650.0)
        .SetInitial("m_grapplehighspeed", 600.0)
        .SetInitial("m_grappleswingscaler", 1.0);
    natives.GetNativeClass("playerturret")
        .SetInitial("m_maxsideangle", 50.0)
        .SetInitial("m_maxupangle", 20.0)
        .SetInitial("m_maxdownangle", 10.0)
        .SetInitial("m_sideanglelimited", true)
        .SetInitial("m_maxsidespeed", 60.0)
        .SetInitial("m_maxupspeed", 30.0)
        .SetInitial("m_maxdownspeed", 30.0)
        .SetInitial("m_sideaccel", 240.0)
        .SetInitial("m_upaccel", 120.0)
        .SetInitial("m_downaccel", 120.0)
        .SetInitial("m_minrange", 100.0)
        .SetInitial("m_maxrange", 600.0)
        .SetInitial("m_maxidlespeed", 2.0)
        .SetInitial("m_reloadtime", double(kTurretReload))
        .SetInitial("m_postfiretime", 0.2)
        .SetInitial("m_boneyaw", int(kTurretYaw))
        .SetInitial("m_bonepitch", int(kTurretPitch))
        .SetInitial("m_bonedorskattach", int(kSeat))
        .SetInitial("m_boneprojectilespawn", int(kMuzzle))
        .SetInitial("m_bonepelloryattach", int(kPerch));
}

void AddFeatGeometry(CellGroupWriter& garden, CellSpec& grotto)
{
    garden.AddInstance(grotto, {"shelf", garden.AddModel(MakeShelf()), kShelfMin});
    garden.AddInstance(grotto,
                       {"rail",
                        garden.AddModel({.render = ModelWriter(ModelType::Rigid, ModelFlag::kUnlit)
                                                       .Add({.mesh = MakeRail()})}),
                        kOrigin});
    garden.AddSpline(SplineSpec::Through(kRailSpline, {kRailHigh, kRailLow}));
}

void AddFeatClasses(BundleWriter& bundle)
{
    AddFeatSounds(bundle);
    AddClass(bundle, classes::kTurret, MakeTurret(), "native/playerturret");
    AddClass(bundle, classes::kTurretTarget, MakeTarget(), "native/zubcreaturescript");
    AddClass(bundle, classes::kWinch, MakeWinch(), "native/zubcreaturescript");
    AddClass(bundle, classes::kHook, MakeHook(), "native/zubcreaturescript");
}

void AssembleFeatScripts(ScriptAssembler& scripts)
{
    AssembleTurret(scripts);
    AssembleTarget(scripts);
    AssembleWinch(scripts);
    AssembleHook(scripts);
}

void CastFeats(RegionWriter& region)
{
    const auto cast = [&](const char* name, const Vec4& position, float yaw) {
        ActorRecordWriter& actor = region.Actor(name, name, position);
        actor.groupName = name;
        actor.rotation = {0, 0, yaw};
    };
    cast(classes::kTurret, kTurretSpot, kHalfPi);
    cast(classes::kTurretTarget, kTurretTargetSpot, -kHalfPi);
    cast(classes::kWinch, kWinchSpot, kPi);
    // Its x axis, along which it flings, points north.
    cast(classes::kHook, kHookSpot, 0);
}

}  // namespace sample
