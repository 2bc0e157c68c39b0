/*
 * Builds the ball, the pebble and the floor mark in three separate steps: their models and
 * creature classes go into a bundle, their scripts into a package and their actors into a region.
 * The steps are tied together by names alone, so a class or script name must be the same in each
 * of them. A mover's script makes its physics body, tunes it, ties it to the creature and then
 * gives it one velocity; from there on the body's settings govern the motion.
 */
#include "sample/Motion.h"

#include "sample/art/Paint.h"
#include "sample/art/Shapes.h"
#include "sample/scripts/Scripts.h"
#include "scene/classes/EtpData.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

constexpr Colour kBallColour = Rgb(0.2f, 0.45f, 0.95f);
constexpr Colour kPebbleColour = Grey(0.55f);
constexpr Colour kMarkColour = Rgb(0.9f, 0.08f, 0.06f);

/// A ball, solid to the world, about a point `lift` above its origin. One that rolls turns about
/// its origin, which must then be its middle.
ModelSpec MakeRound(float radius, float lift, const Colour& colour)
{
    // The ball has a lift of 0 and so is centred on its origin. The pebble's lift equals its
    // radius of 6, so it reaches from 0 to 12 above its origin.
    const Vec4 middle{0, 0, lift};
    const CollisionSphere body{.centre = AsPoint(middle), .radius = radius};
    return {.render =
                ModelWriter().Add({.mesh = Mesh::Sphere(radius).Moved(middle).Painted(colour)}),
            .collision = CollisionShape().AddSphere(body)};
}

// The model and the creature class go by the same name under different tags; the creature's one
// part finds its model by that name.
void AddClass(BundleWriter& bundle, const char* name, const ModelSpec& model,
              std::vector<EtpFlag> flags = {})
{
    bundle.Add(ModelManager::kTag, name, model.Payload());
    const CreatureClassWriter creature{
        .parts = {{name}}, .scriptClass = "native/zubcreaturescript", .flags = std::move(flags)};
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
}

// The listings keep one statement of the script to a line.
// clang-format off

}  // namespace

// The code is returned open, so that a caller can add settings or replace one: a later Set of the
// same name runs after those here and wins, as the walkers' body does with "grabgrounddist".
AsmCode& AssembleBody(ScriptAssembler& scripts, const char* name, float bounce)
{
    AsmClass& body = scripts.Class(name, "creaturephysicsscript");
    body.Member("pull", "position", PositionOf({0, 0, -kGravity}));
    return body.Function("tune")
        .Get("pull").Set("gravityaccel")
        .Set("simtickseconds", 0.01f)
        .Set("maxspeed", 3000.0f)
        .Set("inertiafactor", 1.0f)
        .Set("groundresistence", 0.04f)
        .Set("airresistence", 0.0f)
        .Set("grabgrounddist", 4.0f)
        .Set("bouncereduction", bounce)
        .Set("stopspeed", 12.0f)
        .Set("mindamagespeed", 200.0f);
}

namespace {

/// Its body comes from the class `body`, and says in the log where it meets the floor.
AsmCode& BeginMover(AsmClass& mover, const char* body)
{
    // "tune" belongs to the class `body` itself, hence the cast before the call. Callers add the
    // velocity last, when the body is tuned and has its creature.
    return mover.Body()
        .New(body).Set("physics")
        .Get("physics").Cast(body).CallOn("tune")
        .Call("myself").Get("physics").CallOn("setcreature")
        .Push(true).Get("physics").CallOn("printairgroundinfo");
}

void AssembleBall(ScriptAssembler& scripts)
{
    AssembleBody(scripts, "ballbody", 0.3f)
        .Set("rolls", true)
        .Set("rollradius", kBallRadius)
        .Set("minrollspeed", 8.0f);
    AsmClass& ball = scripts.Class("bouncer", "zubcreaturescript");
    // Sideways only. From a height of 120 the ball's middle falls 104 units before the ball
    // touches the floor, which takes about 0.46 seconds at 980, so it first lands some 120 units
    // along y.
    ball.Member("kick", "position", PositionOf({0, 260, 0}));
    BeginMover(ball, "ballbody")
        .Get("kick").Get("physics").CallOn("applyvel");
}

/// The pebble aims itself: the solver gives the higher of the two arcs that reach the mark.
void AssemblePebble(ScriptAssembler& scripts)
{
    AssembleBody(scripts, "pebblebody", 0.2f);
    AsmClass& pebble = scripts.Class("lobber", "zubcreaturescript");
    pebble.Member("aim", "trajectorymath")
        .Member("mark", "position", PositionOf(kMark))
        .Member("launch", "position");
    // The solver gets gravity as a positive size, the body as a pull down z. Both come from
    // kGravity, since an arc solved for another pull would miss the mark.
    BeginMover(pebble, "pebblebody")
        .Call("myself").Get("mark").Push(900.0f).Push(kGravity).Push(false)
        .Get("aim").CallOn("getlobinitvelgivenworldposandmaxdist").Set("launch")
        .Get("launch").Get("physics").CallOn("applyvel");
}

// clang-format on

}  // namespace

void AddMotionClasses(BundleWriter& bundle)
{
    AddClass(bundle, classes::kBall, MakeRound(kBallRadius, 0, kBallColour));
    AddClass(bundle, classes::kPebble, MakeRound(kPebbleRadius, kPebbleRadius, kPebbleColour));
    // Raised half a unit, so that it does not share a plane with the floor and flicker. It is
    // given no collision shape.
    const ModelSpec mark{.render = ModelWriter().Add(
                             {.mesh = Roundel(20).Moved({0, 0, 0.5f}).Painted(kMarkColour)})};
    AddClass(bundle, classes::kMark, mark);
}

void AssembleMotionScripts(ScriptAssembler& scripts)
{
    AssembleBall(scripts);
    AssemblePebble(scripts);
}

void CastMotion(RegionWriter& region)
{
    // The name of the script class travels in the actor's group name and must be one that
    // AssembleMotionScripts defines.
    const auto cast = [&](const char* className, const char* script, const char* name,
                          const Vec4& position) {
        region.Actor(className, name, position).groupName = script;
    };
    cast(classes::kBall, "bouncer", "bouncingball", kBallDrop);
    cast(classes::kPebble, "lobber", "lobbedpebble", kPebbleStart);
    region.Actor(classes::kMark, "floormark", kMark);
}

}  // namespace sample
