/*
 * Builds the script classes of the sample's regions by chaining calls on a ScriptAssembler: each
 * helper declares one class with its members, functions and body, and the script itself runs
 * later. AssembleRegionScripts is the entry point. It selects a package and then calls the helpers
 * whose classes belong there, so a helper writes into whichever package was selected last. Many of
 * the creatures build on the figure script and use its legs and its appear function. Scripts that
 * act on one another meet through a creature's name, as the greeter does with the ray caster and
 * the greeting, or through a named signal box, as the lever does with the gate.
 */
#include "sample/Creatures.h"
#include "sample/Enemies.h"
#include "sample/Feats.h"
#include "sample/LevelObjects.h"
#include "sample/Motion.h"
#include "sample/Walkers.h"
#include "sample/art/Lettering.h"
#include "sample/art/Sounds.h"
#include "sample/art/Textures.h"
#include "sample/places/LevelEnd.h"
#include "sample/places/Plan.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/natives/NativeWorld.h"

namespace sample {
namespace {

/// A count of repeats that never runs out.
constexpr int kForEver = 0;

// How wide they are on the ground.
constexpr float kKeeperShadow = 88;
constexpr float kButterflyShadow = 60;

AsmValue TransparentTexture(const char* name)
{
    return NativeData([name](ChunkWriter& out) { out.Name(name).Name("transparent"); });
}

/// The initial value of a cell that has its neighbours, and their regions, loaded along with it.
AsmValue LinkedToNeighbours(size_t room)
{
    return NativeData([room](ChunkWriter& out) {
        std::vector<Room> neighbours;
        // For room 0, room - 1 wraps round to the largest size_t, so the single upper bound test
        // drops it as well as the index past the end. With five rooms, room 0 links to 1, room 2
        // to 1 and 3, and room 4 to 3.
        for (const size_t other : {room - 1, room + 1}) {
            if (other < kRooms.size()) {
                neighbours.push_back(kRooms[other]);
            }
        }
        // The count goes before the pairs and must equal the number written after it. Neighbours
        // are taken by their order in kRooms without regard to region, so a link can cross from
        // one region into the next; that is why each pair names the region first.
        out.Name(kRooms[room].name).U8(true).U8(neighbours.size());
        for (const Room& neighbour : neighbours) {
            out.Text(neighbour.region).Name(neighbour.name);
        }
    });
}

// Declares the region's script in the package selected by the caller, with one cell member for
// each room of that region. The class is returned so that a caller can go on adding to it, as
// AssembleDusk does for the garden.
AsmClass& AssembleRegionScript(ScriptAssembler& scripts, std::string_view region)
{
    AsmClass& script = scripts.Class("regionscript", "nativeregionscript");
    for (size_t room = 0; room < kRooms.size(); ++room) {
        if (kRooms[room].region == region) {
            script.Member(kRooms[room].name, "cell", LinkedToNeighbours(room));
        }
    }
    return script;
}

// The listings keep one statement of the script to a line.
// clang-format off

void AssembleFigure(ScriptAssembler& scripts)
{
    // This is the base of the greeter and of the circlers. Their own bodies call appear, each with
    // its own shadow width, before they use legs, because appear is what ties the controller to
    // the creature. The width is passed on twice, so the shadow is as deep as it is wide.
    AsmClass& figure = scripts.Class(kFigureScript, "creaturescript");
    figure.Member("legs", "creaturecontroller")
        .Member("shade", "texture", TransparentTexture(textures::kShade));
    figure.Function("appear", kVoid, {{"width", kFloat}})
        .Self().Get("legs").CallOn("setcreature")
        .Set("anim_ignoremotion", true)
        .Get("shade").Get("width").Get("width").Call("setuptextureshadow");
    figure.Body().Call("appear", {kKeeperShadow});
}

/// It goes round `centre` anticlockwise, once in `seconds`.
/// With a trail, that effect follows it.
void AssembleCircler(ScriptAssembler& scripts, const char* name, const char* move,
                     float shadowWidth, const Vec4& centre, float seconds,
                     const char* trail = nullptr)
{
    AsmClass& circler = scripts.Class(name, kFigureScript).Member("centre", "position", PositionOf(centre));
    AsmCode& body = circler.Body();
    // The members for the trail exist only in classes that ask for one. The effect is placed
    // relative to the creature before it is started, which is what makes it go along on the round.
    if (trail) {
        circler.Member("trail", "effect", NativeName(trail))
            .Member("near", "position")
            .Member("upright", "rotation", NativeFloats({0, 0, 0}));
        body.Self().Get("near").Get("upright").Get("trail").CallOn("moverelative")
            .Push(0.0).Get("trail").CallOn("starteffect");
    }
    // The animation and the turning run in blocks of their own, so neither waits for the other.
    // WaitOn holds the loop until a full turn is done, then the jump begins the next: 360 degrees
    // in 9 seconds is 40 degrees a second.
    body.Call("appear", {shadowWidth})
        .Parallel().Wait("playanimation", {move, kForEver}).EndBlock()
        .Parallel()
            .Label("round")
            .Push(360.0).Push(seconds).Get("centre").Get("legs").WaitOn("rotatezaround")
            .Jump("round")
        .EndBlock();
}

/// It waves, crosses the carpet, waves again and comes back. Its first wave outlasts the cinematic,
/// in which a double plays it.
void AssembleGreeter(ScriptAssembler& scripts)
{
    // The walk is played kPaces + 1 times to cover the turns too: half a second to turn, three
    // seconds for three paces at walking speed, and half a second to turn back make four. Change
    // the turning time or the paces and the two blocks of cross no longer end together, given a
    // walk that lasts one second.
    constexpr int kPaces = 3;

    AsmClass& greeter = scripts.Class("greeter", kFigureScript);
    greeter.Sequence("turn", {{"degrees", kFloat}})
        .Get("degrees").Push(0.5).Get("legs").WaitOn("rotatezby");
    // The side gives the direction: 1 turns by 90, moves by plus three paces and turns by -90,
    // while -1 reverses all three signs. One call of each therefore brings the greeter back to its
    // place and heading, so the loop in the body doesn't drift.
    greeter.Sequence("cross", {{"side", kFloat}})
        .Parallel().Wait("playanimation", {moves::kWalk, kPaces + 1}).EndBlock()
        .Parallel()
            .Get("side").Push(90.0).Multiply().Wait("turn")
            .Get("side").Push(kPaces * kWalkingSpeed).Multiply().Push(0.0).Push(0.0).Call("position")
            .Push(kWalkingSpeed).Get("legs").WaitOn("translateto")
            .Get("side").Push(-90.0).Multiply().Wait("turn")
        .EndBlock();
    greeter.Body()
        .Call("appear", {kKeeperShadow})
        .Label("again")
        .Wait("playanimation", {moves::kWave, 9})
        .Wait("cross", {1.0})
        .Wait("playanimation", {moves::kWave, 4})
        .Wait("cross", {-1.0})
        .Jump("again");
}

// Sets up what the texts share and leaves the body to the caller. The style function only copies
// the font, colour and scale into the text's fields, so a body has to call it before rebuild.
AsmClass& AssembleText(ScriptAssembler& scripts, const char* name, const Colour& colour, float scale)
{
    AsmClass& text = scripts.Class(name, "text3dscript");
    text.Member("font", "font", NativeName(kFontName))
        .Member("colour", "color", NativeFloats({colour.x, colour.y, colour.z, colour.w}));
    text.Function("style")
        .Get("font").Set("textfont")
        .Get("colour").Set("textcolor")
        .Set("scalewidth", scale)
        .Set("scaleheight", scale);
    return text;
}

/// The warden casts a ray at the greeter from above its head, and stops it now and then.
void AssembleRayCaster(ScriptAssembler& scripts)
{
    constexpr float kHeadHeight = 100;
    constexpr int kFramesOn = 150;
    constexpr int kFramesOff = 60;
    constexpr float kSpoutHeight = 90;

    AsmClass& caster = scripts.Class("raycaster", "stroller");
    // The ray starts from a point relative to the caster, but the spout and the chimney are fixed
    // places worked out from kFountain, so they stay put while the caster walks. The centre of its
    // round is not declared here: it comes from the stroller class.
    caster.Member("ray", "effect", NativeName(effects::kBeam))
        .Member("above", "position", PositionOf({0, 0, kHeadHeight}))
        .Member("upright", "rotation", NativeFloats({0, 0, 0}))
        .Member("target", "creature")
        .Member("end", "position")
        .Member("frames", kInt)
        .Member("fountain", "effect", NativeName(effects::kFountain))
        .Member("spout", "position", PositionOf(kFountain + Vec4{0, 0, kSpoutHeight}))
        .Member("smoke", "effect", NativeName(effects::kSmoke))
        .Member("chimney", "position", PositionOf(kFountain + Vec4{-300, 200, 0}))
        .Member("sparks", "effect", NativeName(effects::kSparks))
        .Member("chunks", "effect", NativeName(effects::kChunks));
    // Runs once a frame for count frames, following the greeter as it walks. The test comes after
    // the yield, so there is at least one pass: a count of 2 goes to 1, jumps back, goes to 0 and
    // ends. The height of the end point is set to kHeadHeight outright, not added to the greeter's
    // own. The last point stays in the end member for the body to use.
    caster.Sequence("aim", {{"count", kInt}})
        .Get("count").Set("frames")
        .Label("aim")
        .Call("creaturebyname", {actors::kGreeter}).Set("target")
        .Get("target").CallOn("getposition").Set("end")
        .Push(kHeadHeight).Get("end").CallOn("setz")
        .Get("end").Get("ray").CallOn("setbeamtarget")
        .Get("end").Get("upright").Get("sparks").CallOn("move")
        .Get("sparks").CallOn("triggerevent")
        .Yield()
        .Get("frames").Push(1).Subtract().Set("frames")
        .Get("frames").Push(1).Less().JumpIfFalse("aim");
    // The two blocks loop without end, so the code below them runs beside them. The ray is stopped
    // and reset before its next start. The chunks are moved to the end point, which is valid only
    // because aim has already run. Aim also runs while the ray is off, so the target and the
    // sparks keep up with the greeter and the ray is on the mark when it starts again.
    caster.Body()
        .Call("appear", {kKeeperShadow})
        .Parallel().Wait("playanimation", {moves::kWalk, kForEver}).EndBlock()
        .Parallel()
            .Label("round")
            .Push(360.0).Push(21.0).Get("centre").Get("legs").WaitOn("rotatezaround")
            .Jump("round")
        .EndBlock()
        .Get("spout").Get("upright").Get("fountain").CallOn("move")
        .Push(0.0).Get("fountain").CallOn("starteffect")
        .Get("chimney").Get("upright").Get("smoke").CallOn("move")
        .Push(0.0).Get("smoke").CallOn("starteffect")
        .Self().Get("above").Get("upright").Get("ray").CallOn("moverelative")
        .Label("again")
        .Push(0.0).Get("ray").CallOn("starteffect")
        .Push(0.0).Get("sparks").CallOn("starteffect")
        .Wait("aim", {kFramesOn})
        .Get("ray").CallOn("stop")
        .Get("ray").CallOn("reset")
        .Get("sparks").CallOn("stop")
        .Get("end").Get("upright").Get("chunks").CallOn("move")
        .Get("chunks").CallOn("reset")
        .Push(0.0).Get("chunks").CallOn("starteffect")
        .Wait("aim", {kFramesOff})
        .Jump("again");
}

/// The text that the greeter carries over its head. It tells how often the game has been started.
void AssembleGreeting(ScriptAssembler& scripts)
{
    constexpr float kHeight = 112;

    AsmClass& greeting = AssembleText(scripts, "greeting", Rgb(1, 0.9f, 0.55f), 0.5f);
    greeting.Member("state", "gamestate")
        .Member("mover", "creaturecontroller")
        .Member("bearer", "creature")
        .Member("place", "position");
    // The plain welcome is set first and replaced only if 1 is less than the count. One visit
    // jumps to the label and keeps "Welcome!"; a second goes on to the format that shows the
    // number.
    greeting.Function("compose")
        .Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").Field("visits").Set("value")
        .Set("positiveformat", "Welcome!")
        .Push(1).Get("value").Less().JumpIfFalse("first")
        .Set("positiveformat", "Visit %d: welcome back!")
        .Label("first");
    // The style and the wording are settled once, before the loop, so a later change to the visits
    // would not show. The bearer is also looked up once, but its position is read anew each frame.
    // Without the yield the loop would never let the frame end.
    greeting.Body()
        .Call("style")
        .Call("compose")
        .Self().Get("mover").CallOn("setcreature")
        .Call("creaturebyname", {actors::kGreeter}).Set("bearer")
        .Label("follow")
        .Get("bearer").CallOn("getposition").Set("place")
        .Push(kHeight).Get("place").CallOn("setz")
        .Get("place").Get("mover").CallOn("setposition")
        .Call("rebuild")
        .Yield()
        .Jump("follow");
}

void AssembleSignpost(ScriptAssembler& scripts)
{
    AssembleText(scripts, "signpost", Rgb(0.6f, 1, 0.8f), 1).Body()
        .Call("style")
        .Set("textkey", "Garden >")
        .Call("rebuild");
}

/// The sound is heard from the creature's place.
void AssembleSoundSource(ScriptAssembler& scripts, const char* sound)
{
    // One string serves as both the class name and the name of the sound, so a package can hold
    // one such class for each sound. The voice is placed at the creature before it plays.
    scripts.Class(sound, "creaturescript").Member("voice", "sound", NativeName(sound)).Body()
        .Call("disablesimcull")
        .Self().Get("voice").CallOn("moverelative")
        .Get("voice").WaitOn("play");
}

/// It lunges at the quintain before it every two seconds. Its hit data is made as the fist meets
/// the shield, which clanks.
void AssembleSparrer(ScriptAssembler& scripts)
{
    constexpr float kLungeSpeed = 48;
    constexpr float kDamage = 10;

    AsmClass& sparrer = scripts.Class(classes::kSparrer, "zubcreaturescript");
    sparrer.Member("legs", "creaturecontroller")
        .Member("clank", "sound", NativeName(sounds::kClank))
        .Member("blowstaken", kInt);
    // The way is an offset from where the creature stands, so a lunge of kFistReach followed by
    // one of -kFistReach brings it back. Each takes kFistReach / 48 seconds; with a reach of 24
    // that is half a second out, half a second back and one second asleep, two in all.
    sparrer.Sequence("lunge", {{"way", kFloat}})
        .Get("way").Push(0.0).Push(0.0).Call("position")
        .Push(kLungeSpeed).Get("legs").WaitOn("translateto");
    // The clank is part of making the hit data, so it sounds once for each call. FieldRef leaves a
    // reference for Store to write through, where Field, as the quintain uses it, reads the value.
    sparrer.Function("gethitdata", "hitdata").Local("hit", "hitdata")
        .Get("clank").CallOn("startsound")
        .Get("hit").FieldRef("damage").Push(kDamage).Store()
        .Get("hit").ReturnValue();
    sparrer.Event("onattack", {{"hit", "hitdata"}}).Increment("blowstaken");
    sparrer.Body()
        .Self().Get("legs").CallOn("setcreature")
        .Self().Get("clank").CallOn("moverelative")
        .Label("again")
        .Wait("lunge", {kFistReach})
        .Wait("lunge", {-kFistReach})
        .Sleep(1.0)
        .Jump("again");
}

/// It takes a blow that does damage, with a thud and sparks from its shield, once for each lunge.
void AssembleQuintain(ScriptAssembler& scripts)
{
    // Where the fist meets the face of the shield, in front of the post.
    constexpr Vec4 kShieldFace = {-8, 0, kShoulderHeight};

    AsmClass& quintain = scripts.Class(classes::kQuintain, "zubcreaturescript");
    quintain.Member("thud", "sound", NativeName(sounds::kThud))
        .Member("blows", kInt)
        .Member("sparks", "effect", NativeName(effects::kSparks))
        .Member("shield", "position", PositionOf(kShieldFace))
        .Member("upright", "rotation", NativeFloats({0, 0, 0}));
    // The blow is accepted only if 0 is less than its damage: the sparrer's 10 passes, 0 does not.
    // The count, the thud and the sparks come before that test and don't depend on it.
    quintain.Event("ongethit", {{"hit", "hitdata"}})
        .Increment("blows")
        .Get("thud").CallOn("startsound")
        .Push(0.0).Get("sparks").CallOn("starteffect")
        .Push(0.0).Get("hit").Field("damage").Less().Set("gethitaccepted");
    // The delay of 1.5 is shorter than the two seconds between lunges, so the next lunge counts as
    // a new blow. The thud and the sparks are placed here once, and the event then only has to
    // start them.
    quintain.Body()
        .Set("delaybetweenattacks", 1.5)
        .Self().Get("thud").CallOn("moverelative")
        .Self().Get("shield").Get("upright").Get("sparks").CallOn("moverelative");
}

/// A second after it starts, it pulls: the box of the courtyard gate hears it.
void AssembleLever(ScriptAssembler& scripts)
{
    AsmClass& lever = scripts.Class(classes::kLever, "zubcreaturescript");
    lever.Member("gatebox", "signalbox", NativeName("courtgate"));
    // The second of sleep leaves time for the gate's body to reach its call of listen. The name
    // sent must match the box that the gate holds. Pop takes the result of sendto off the stack,
    // as nothing uses it.
    lever.Body()
        .Sleep(1.0)
        .Push("courtgate").Push(1).Get("gatebox").CallOn("sendto").Pop();
}

/// It listens to the gate's box, and rises with a creak when it hears its first signal.
void AssembleGate(ScriptAssembler& scripts)
{
    constexpr float kRise = 40;
    constexpr float kRiseSpeed = 20;

    AsmClass& gate = scripts.Class(classes::kGate, "zubcreaturescript");
    gate.Member("legs", "creaturecontroller")
        .Member("gatebox", "signalbox", NativeName("courtgate"))
        .Member("creak", "sound", NativeName(sounds::kCreak))
        .Member("signals", kInt);
    gate.Event("onsignalbox", {{"box", kInt}, {"value", kInt}})
        .Increment("signals")
        .GoTo("rising");
    // Listening comes last, so that the legs and the creak are ready before a signal can send the
    // gate to its rising state, which uses both. The rise of 40 at a speed of 20 takes two
    // seconds.
    gate.Body()
        .Self().Get("legs").CallOn("setcreature")
        .Self().Get("creak").CallOn("moverelative")
        .Self().Get("gatebox").CallOn("listen");
    gate.State("rising").Body()
        .Get("creak").CallOn("startsound")
        .Push(0.0).Push(0.0).Push(kRise).Call("position")
        .Push(kRiseSpeed).Get("legs").WaitOn("translateto");
}

// clang-format on

}  // namespace

// clang-format off

/// Dusk falls over the screen for a moment as the abbey is left behind for the garden.
void AssembleDusk(AsmClass& garden)
{
    // Looks four times a second whether the abbey has been dumped, and goes on only once it has;
    // until then the screen is left alone. The colour animation is stopped explicitly after 2.5
    // seconds.
    garden.Member("abbey", "region", NativeName(kAbbey)).Member("render", "render2d");
    garden.Body()
        .Label("inabbey")
        .Sleep(0.25)
        .Get("abbey").CallOn("isdumped").JumpIfFalse("inabbey")
        .Push(0.0).Push(1.0).Push(0.5).Push(1.0).Push(0.9).Push(0.45).Push(0.2).Push(0.45)
        .Get("render").CallOn("startfullcoloranim")
        .Sleep(2.5)
        .Get("render").CallOn("stopfullcoloranim");
}

// clang-format on

void AssembleRegionScripts(ScriptAssembler& scripts)
{
    // The figure goes first, into the creature package, since scripts in the later packages build
    // on it. Package changes the state of the same assembler, so the plain calls that follow land
    // in the package it chose.
    AssembleFigure(scripts.Package(kCreaturePackage));
    AssembleWalkerBase(scripts);

    AssembleRegionScript(scripts.Package(kAbbey), kAbbey);
    AssembleGreeter(scripts);
    AssembleGreeting(scripts);
    AssembleSignpost(scripts);
    // The stroller must be in this package for the ray caster, which extends it. The ray caster's
    // own body repeats the 21 seconds as a literal, so a change here does not reach it.
    AssembleCircler(scripts, "stroller", moves::kWalk, kKeeperShadow, kFountain, 21);
    AssembleRayCaster(scripts);
    AssembleCircler(scripts, "flutterer", moves::kFly, kButterflyShadow, kFountain, 9,
                    effects::kTrail);
    AssembleSoundSource(scripts, sounds::kFountain);
    AssembleMotionScripts(scripts);

    AssembleRegionScript(scripts.Package(kLimbo), kLimbo);
    AssembleDusk(AssembleRegionScript(scripts.Package(kGarden), kGarden));
    // The names stroller and flutterer are used again here without a clash, because this is the
    // garden's package. These go round the pond, more slowly than their namesakes in the abbey,
    // and the flutterer has no trail.
    AssembleCircler(scripts, "stroller", moves::kWalk, kKeeperShadow, kPond, 34);
    AssembleCircler(scripts, "flutterer", moves::kFly, kButterflyShadow, kPond, 16);
    AssembleSoundSource(scripts, sounds::kCricket);
    AssembleSparrer(scripts);
    AssembleQuintain(scripts);
    AssembleLever(scripts);
    AssembleGate(scripts);
    AssembleWalkerScripts(scripts);
    AssembleLevelObjectScripts(scripts);
    AssembleFeatScripts(scripts);

    AssembleRegionScript(scripts.Package(kYard), kYard);
    AssembleYardScripts(scripts);
    AssembleLevelEndScripts(scripts);
}

}  // namespace sample
