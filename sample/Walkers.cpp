#include "sample/Walkers.h"

#include "sample/Creatures.h"
#include "sample/Motion.h"
#include "sample/art/Textures.h"
#include "sample/scripts/Scripts.h"

namespace sample {
namespace {

/// A count of repeats that never runs out.
constexpr int kForEver = 0;
constexpr float kShadowWidth = 88;
/// Degrees a second.
constexpr float kTurnSpeed = 270;
/// Up, in units a second: a hop of some forty units.
constexpr float kLeapSpeed = 300;
constexpr double kSetOutSeconds = 0.5;
constexpr float kGrabGround = 40;
/// How long the wanderer and the fleer go on before they stop and hop, and how long they rest.
constexpr double kRoamSeconds = 4;
constexpr double kRestSeconds = 1;
/// The besiegers close in from within this.
constexpr float kCombatRange = 300;

const char* const kBase = kWalkerFigure;
const char* const kBody = "hopbody";

// The listings keep one statement of the script to a line.
// clang-format off

/// The start of a walker's body: it walks on the spot, casts a shadow and takes over its Mover. It
/// sets out once the garden's planning data is complete, which it is not yet when the region has
/// just been born. The rest of the body is a block beside the animation's, which the caller ends.
AsmCode& SetOut(AsmClass& walker, float speed)
{
    return walker.Body()
        .Set("anim_ignoremotion", true)
        .Call("disablesimcull")
        .Sleep(kSetOutSeconds)
        .Parallel().Wait("playanimation", {moves::kWalk, kForEver}).EndBlock()
        .Parallel()
        .Get("shade").Push(kShadowWidth).Push(kShadowWidth).Call("setuptextureshadow")
        .Call("myself").Get("mover").CallOn("walkcreature")
        .Push(speed).Get("mover").CallOn("setmovegoalspeed")
        .Push(kTurnSpeed).Get("mover").CallOn("setturngoalspeed");
}

/// Hops once the event says that the move got there.
void HopOnSuccess(AsmClass& walker, const char* event)
{
    walker.Event(event, {{"result", kBool}})
        .Get("result").JumpIfFalse("missed")
        .Call("hop")
        .Label("missed");
}

void AssembleTrekker(ScriptAssembler& scripts)
{
    AsmClass& trekker = scripts.Class("trekker", kBase);
    trekker.Member("goal", "position", PositionOf(kTrekkerGoal));
    SetOut(trekker, 90)
        .Get("goal").Get("mover").CallOn("movetopos")
        .EndBlock();
    HopOnSuccess(trekker, "onmovetoposfinish");
}

/// It goes after the gardener on his round until it has caught up with him.
void AssembleFollower(ScriptAssembler& scripts)
{
    AsmClass& follower = scripts.Class("follower", kBase);
    follower.Member("quarry", "creature");
    follower.Function("follow")
        .Get("quarry").Push(false).Get("mover").CallOn("moveturntocreature");
    SetOut(follower, 120)
        .Call("creaturebyname", {"gardener"}).Set("quarry")
        .Call("follow")
        .EndBlock();
    follower.Event("onmovetocreaturefinish", {{"result", kBool}})
        .Get("result").JumpIfFalse("lost")
        .Call("hop")
        .Return()
        .Label("lost")
        .Call("follow");
}

/// It wanders, or flees `threat` when there is one; after a while it stops, hops, rests and goes
/// on.
void AssembleRoamer(ScriptAssembler& scripts, const char* name, const char* threat, float speed)
{
    AsmClass& roamer = scripts.Class(name, kBase);
    roamer.Member("threat", "creature");
    AsmCode& body = SetOut(roamer, speed);
    if (threat) {
        body.Call("creaturebyname", {threat}).Set("threat");
    }
    body.Label("again");
    if (threat) {
        body.Get("threat").Get("mover").CallOn("fleecreature");
    } else {
        body.Get("mover").CallOn("wander");
    }
    body.Sleep(kRoamSeconds)
        .Push(true).Get("mover").CallOn("stopmoving")
        .Call("hop")
        .Sleep(kRestSeconds)
        .Jump("again")
        .EndBlock();
}

void AssembleBesieger(ScriptAssembler& scripts)
{
    AsmClass& besieger = scripts.Class("besieger", kBase);
    besieger.Member("quarry", "creature");
    SetOut(besieger, 100)
        .Push(kSurroundDistance).Get("mover").CallOn("setdesiredcombatdistance")
        .Push(kCombatRange).Get("mover").CallOn("setmaxcombatdistance")
        .Call("creaturebyname", {"quarry"}).Set("quarry")
        .Get("quarry").Get("mover").CallOn("surroundcreature")
        .EndBlock();
    // It stays where it has got to, so that the hop is not carried along.
    besieger.Event("onsurroundcreaturefinish", {{"result", kBool}})
        .Get("result").JumpIfFalse("missed")
        .Push(true).Get("mover").CallOn("stopmoving")
        .Call("hop")
        .Label("missed");
}

/// It stands and waves.
void AssembleIdler(ScriptAssembler& scripts)
{
    scripts.Class("idler", kFigureScript).Body()
        .Call("appear", {kShadowWidth})
        .Wait("playanimation", {moves::kWave, kForEver});
}

// clang-format on

}  // namespace

// clang-format off

void AssembleWalkerBase(ScriptAssembler& scripts)
{
    // It reaches far for the ground, so that it lands even at ten frames a second.
    AssembleBody(scripts, kBody, 0.2f).Set("grabgrounddist", kGrabGround);
    AsmClass& walker = scripts.Class(kBase, "walkerscript");
    walker.Member("mover", "mover")
        .Member("shade", "texture", NativeData([](ChunkWriter& out) {
            out.Name(textures::kShade).Name("transparent");
        }))
        .Member("leap", "position", PositionOf({0, 0, kLeapSpeed}))
        .Member("hopped", kBool);
    // Once only: its body tells the log where it comes down.
    walker.Function("hop")
        .Get("hopped").JumpIfFalse("first")
        .Return()
        .Label("first")
        .Set("hopped", true)
        .New(kBody).Set("physics")
        .Get("physics").Cast(kBody).CallOn("tune")
        .Call("myself").Get("physics").CallOn("setcreature")
        .Push(true).Get("physics").CallOn("printairgroundinfo")
        .Get("leap").Get("physics").CallOn("applyvel");
}

// clang-format on

void AssembleWalkerScripts(ScriptAssembler& scripts)
{
    AssembleTrekker(scripts);
    AssembleFollower(scripts);
    AssembleRoamer(scripts, "wanderer", nullptr, 70);
    AssembleRoamer(scripts, "fleer", "apprentice", 110);
    AssembleBesieger(scripts);
    AssembleIdler(scripts);
}

void CastWalkers(RegionWriter& region)
{
    const auto cast = [&](const char* className, const char* script, const std::string& name,
                          const Vec4& position, float yaw = 0) {
        ActorRecordWriter& actor = region.Actor(className, name, position);
        actor.groupName = script;
        actor.rotation = {0, 0, yaw};
    };
    cast(classes::kWalker, "trekker", "trekker", kTrekkerStart, kHalfPi);
    cast(classes::kWalker, "follower", "follower", kFollowerStart);
    cast(classes::kWalker, "wanderer", "wanderer", kWandererStart);
    cast(classes::kWalker, "fleer", "fleer", kFleerStart);
    cast(classes::kKeeper, "idler", "quarry", kQuarrySpot, kHalfPi);
    // Bunched together east of the keeper, so that they have to spread out.
    for (int i = 0; i < 3; ++i) {
        cast(classes::kWalker, "besieger", "besieger" + std::to_string(i),
             kQuarrySpot + Vec4{200.0f + 30 * (i % 2), 50.0f * (i - 1), 0, 0}, kPi);
    }
}

}  // namespace sample
