#include "sample/Enemies.h"

#include "collision/CollisionFlags.h"
#include "sample/Motion.h"
#include "sample/Reels.h"
#include "sample/art/Shapes.h"
#include "sample/art/Textures.h"
#include "sample/scripts/Scripts.h"
#include "scene/classes/EtpData.h"
#include "tests/support/anim/AnimDefWriter.h"
#include "tests/support/natives/NativeWorld.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

namespace sample {
namespace {

/// The spheres of every foe's collision model: its body, which the hero's attacks strike, and its
/// fist (or teeth), which strikes only while the foe's script switches it on.
constexpr uint32_t kBodySphere = 1;
constexpr uint32_t kFistSphere = 2;
/// The code of the rabbit's hit data while it juggles (see the heroes' fight scripts).
constexpr int kJuggleCode = 4;

/// A count of repeats that never runs out.
constexpr int kForEver = 0;

namespace moves {
constexpr const char* kIdle = "idle";
constexpr const char* kWalk = "walk";
constexpr const char* kSwing = "swing";
constexpr const char* kReel = "reel";
}  // namespace moves

enum Bone : uint16_t { kRoot, kTrunk, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg };

/// How a kind of foe is built and how it fights. Lengths are those of a brute; an imp is a brute
/// made smaller.
struct FighterKind {
    const char* name;
    float scale;
    Colour hide;
    Colour plates;
    float health;
    float speed;      ///< Units a second.
    float wakeRange;  ///< It stirs when the hero comes this near...
    float leash;      ///< ...and gives up the chase beyond this.
    float reach;      ///< It strikes from this near.
    float windUp;     ///< Seconds into its swing before the fist strikes.
    float rest;       ///< Seconds between swings.
    float damage;
    int reaction;    ///< 0 the hero reels, 1 it is knocked down.
    float cooldown;  ///< Seconds for which the hero takes no other hit.
};

constexpr FighterKind kBruteKind = {
    .name = classes::kBrute,
    .scale = 1,
    .hide = Rgb(0.45f, 0.16f, 0.12f),
    .plates = Rgb(0.35f, 0.36f, 0.42f),
    .health = kBruteHealth,
    .speed = 150,
    .wakeRange = 450,
    .leash = 760,
    .reach = 62,
    .windUp = 0.5f,
    .rest = 1.2f,
    .damage = 12,
    .reaction = 1,
    .cooldown = 1.2f,
};

constexpr FighterKind kImpKind = {
    .name = classes::kImp,
    .scale = 0.55f,
    .hide = Rgb(0.25f, 0.5f, 0.2f),
    .plates = Rgb(0.8f, 0.7f, 0.2f),
    .health = kImpHealth,
    .speed = 200,
    .wakeRange = 240,
    .leash = 520,
    .reach = 40,
    .windUp = 0.2f,
    .rest = 0.9f,
    .damage = 4,
    .reaction = 0,
    .cooldown = 0.8f,
};

constexpr float kWaist = 24;

Joints MakeJoints(float scale)
{
    const auto at = [scale](float x, float y, float z) { return Vec4{x, y, z} * scale; };
    return {
        {kRoot},
        {kTrunk, kRoot, at(0, 0, kWaist)},
        {kHead, kTrunk, at(4, 0, 50)},
        {kLeftArm, kTrunk, at(0, 26, 44)},
        {kRightArm, kTrunk, at(0, -26, 44)},
        {kLeftLeg, kRoot, at(0, 10, kWaist)},
        {kRightLeg, kRoot, at(0, -10, kWaist)},
    };
}

/// Hunched and broad, with a horned helmet and heavy fists.
ModelSpec MakeFighterModel(const FighterKind& kind, const Joints& joints)
{
    const float s = kind.scale;
    const auto ball = [s](const Vec4& radii, const Vec4& centre, const Colour& colour) {
        return Ellipsoid(radii * s, 10).Painted(colour).Moved(centre * s);
    };
    constexpr Colour kEyes = Rgb(1, 0.85f, 0.2f);
    const Mesh trunk = ball({20, 26, 22}, {0, 0, 40}, kind.hide)
                           .With(ball({16, 22, 10}, {6, 0, 50}, kind.plates))
                           .With(ball({14, 18, 6}, {0, 0, 26}, Grey(0.2f)));
    const Mesh horn = Lathe({{4 * s, 0}, {0, 16 * s}}, 6).Painted(Grey(0.9f));
    const Mesh head = ball({15, 15, 13}, {4, 0, 76}, kind.plates)
                          .With(ball({3, 3, 3}, {17, 6, 76}, kEyes))
                          .With(ball({3, 3, 3}, {17, -6, 76}, kEyes))
                          .With(Turned(horn, {-40, 0, 0}).Moved(Vec4{2, 10, 86} * s))
                          .With(Turned(horn, {40, 0, 0}).Moved(Vec4{2, -10, 86} * s));
    const Mesh arm =
        ball({7, 7, 16}, {0, 0, -12}, kind.hide).With(ball({11, 11, 11}, {4, 0, -28}, kind.plates));
    const Mesh leg =
        ball({8, 8, 12}, {0, 0, -10}, kind.hide).With(ball({12, 8, 5}, {4, 0, -21}, Grey(0.2f)));
    Mesh shell = trunk.BoundTo(kTrunk).With(head.BoundTo(kHead));
    for (const Bone limb : {kLeftArm, kRightArm, kLeftLeg, kRightLeg}) {
        shell = shell.With((limb < kLeftLeg ? arm : leg).Moved(joints[limb].pivot).BoundTo(limb));
    }
    ModelWriter looks(ModelType::Skinned);
    looks.Add({.mesh = shell});
    const CollisionSphere body{.centre = {0, 0, 42 * s, 1},
                               .radius = 28 * s,
                               .kinds = GeometryKind::kSolid | GeometryKind::kGetHit,
                               .id = kBodySphere};
    const CollisionSphere fist{.centre = {40 * s, 0, 40 * s, 1},
                               .radius = 16 * s,
                               .kinds = GeometryKind::kAttack,
                               .id = kFistSphere};
    // The camera passes through foes: in a crowd, one between the hero and the eye would pull the
    // chase camera in behind the hero's head.
    return {looks.SetMargin(20 * s), joints, CollisionShape().AddSphere(body).AddSphere(fist),
            Keywords().Bool("NoCameraCollide", true)};
}

std::vector<Move> MakeFighterMoves(float scale)
{
    return {
        {moves::kIdle,
         {{RotationKey(kTrunk, kY), 0.05f, 0.25f},
          {RotationKey(kLeftArm, kY), 0.1f, -0.3f},
          {RotationKey(kRightArm, kY), 0.1f, -0.3f, 1, 0.5f},
          {TranslationKey(kTrunk, kZ), 1.5f * scale, kWaist * scale, 1}}},
        {moves::kWalk,
         {{RotationKey(kLeftLeg, kY), 0.6f},
          {RotationKey(kRightLeg, kY), -0.6f},
          {RotationKey(kLeftArm, kY), -0.5f, -0.3f},
          {RotationKey(kRightArm, kY), 0.5f, -0.3f},
          {RotationKey(kTrunk, kY), 0.05f, 0.3f, 2},
          {TranslationKey(kTrunk, kZ), 2 * scale, kWaist * scale, 2, 0.25f}}},
        // The right fist comes over and down, and strikes half-way through.
        {moves::kSwing,
         {{RotationKey(kRightArm, kY), 1.4f, -1.2f, 1, 0.75f},
          {RotationKey(kTrunk, kY), 0.3f, 0.3f, 1, 0.75f},
          {RotationKey(kTrunk, kZ), 0.25f, 0, 1, 0.75f}}},
        {moves::kReel,
         {{RotationKey(kTrunk, kY), 0.35f, -0.3f, 1, 0.5f},
          {RotationKey(kHead, kX), 0.3f, 0, 2},
          {RotationKey(kLeftArm, kX), 0.6f, 0.6f},
          {RotationKey(kRightArm, kX), -0.6f, -0.6f}}},
    };
}

void AddAnimatedClass(BundleWriter& bundle, const std::string& name, const ModelSpec& model,
                      const Joints& joints, const std::vector<Move>& moves, const char* script)
{
    bundle.Add(ModelManager::kTag, name, model.Payload());
    CreatureClassWriter creature{.parts = {{name}}, .scriptClass = script};
    AnimDefSpec animations;
    for (const Move& move : moves) {
        const std::string reel = name + "/" + move.name;
        bundle.Add("animreel", reel, MakeReel(joints, move).Payload());
        animations.states.push_back(Playing(move.name, {.reel = reel, .blend = BlendSpec{0.15f}}));
        creature.requiredReels.push_back(reel);
    }
    bundle.Add("animatio", name, WriteAnimDef(animations));
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
}

void AddFighterClass(BundleWriter& bundle, const FighterKind& kind)
{
    const Joints joints = MakeJoints(kind.scale);
    AddAnimatedClass(bundle, kind.name, MakeFighterModel(kind, joints), joints,
                     MakeFighterMoves(kind.scale), kind.name);
}

/// A hooded figure with a lantern, on the top of its tower.
void AddLookoutClass(BundleWriter& bundle)
{
    const Joints joints = {{kRoot}, {kTrunk, kRoot, {0, 0, 10}}, {kHead, kTrunk, {0, 0, 44}}};
    const Mesh robe =
        Lathe({{22, 0}, {18, 20}, {12, 44}, {0, 50}}, 10).Painted(Rgb(0.3f, 0.2f, 0.45f));
    const Mesh hood =
        Ellipsoid({13, 13, 14}, 10).Painted(Rgb(0.25f, 0.15f, 0.38f)).Moved({0, 0, 8});
    const Mesh eye = Ellipsoid({2.5f, 2.5f, 2.5f}, 6).Painted(Rgb(1, 0.3f, 0.9f));
    const Mesh lamp = Ellipsoid({6, 6, 6}, 8).Painted(Rgb(1, 0.5f, 1)).Moved({16, 10, 30});
    ModelWriter looks(ModelType::Skinned);
    looks.Add({.mesh = robe.BoundTo(kTrunk).With(hood.BoundTo(kHead))})
        .Add({.mesh = eye.Moved({11, 4, 8}).With(eye.Moved({11, -4, 8})).BoundTo(kHead).With(lamp),
              .flags = PartFlag::kUnlit});
    const CollisionSphere body{.centre = {0, 0, 36, 1},
                               .radius = 36,
                               .kinds = GeometryKind::kSolid | GeometryKind::kGetHit,
                               .id = kBodySphere};
    const ModelSpec model{looks.SetMargin(16), joints, CollisionShape().AddSphere(body)};
    const std::vector<Move> moves = {
        {moves::kIdle,
         {{RotationKey(kTrunk, kZ), 0.4f, 0, 1},
          {RotationKey(kHead, kY), 0.15f, 0.1f, 2},
          {TranslationKey(kTrunk, kZ), 2, 10, 1}}},
        {moves::kReel, {{RotationKey(kTrunk, kY), 0.4f, -0.2f, 2}, {RotationKey(kHead, kX), 0.3f}}},
    };
    AddAnimatedClass(bundle, classes::kLookout, model, joints, moves, "native/zubcreaturescript");
}

/// A stone post with a lamp that lights when the hero has come to it.
void AddBeaconClass(BundleWriter& bundle)
{
    const Mesh post = Lathe({{16, 0}, {12, 12}, {7, 70}, {14, 78}, {0, 80}}, 8).Painted(Grey(0.6f));
    const Mesh lamp = Ellipsoid({9, 9, 9}, 8).Painted(Rgb(0.5f, 0.9f, 1)).Moved({0, 0, 90});
    const ModelWriter looks =
        ModelWriter().Add({.mesh = post}).Add({.mesh = lamp, .flags = PartFlag::kUnlit});
    bundle.Add(ModelManager::kTag, classes::kWaymark, ModelSpec{looks}.Payload());
    const CreatureClassWriter creature{.parts = {{classes::kWaymark}},
                                       .scriptClass = "native/zubcreaturescript"};
    bundle.Add(EtpDataLoader::kTag, classes::kWaymark, creature.GetPayload());
}

AsmValue TransparentTexture(const char* name)
{
    return NativeData([name](ChunkWriter& out) { out.Name(name).Name("transparent"); });
}

// The listings keep one statement of the script to a line.
// clang-format off

/// What every foe shares: its health, its target for the hero's aim, and what it does when hit.
void AddFoeParts(AsmClass& foe, float health)
{
    foe.Member("health", kFloat, health)
        .Member("aim", "autotarget")
        .Member("hero", "creature")
        .Member("sparks", "effect", NativeName(effects::kSparks))
        .Member("chest", "position", PositionOf({0, 0, 40}))
        .Member("upright", "rotation", NativeFloats({0, 0, 0}));
    foe.Function("ready")
        .Set("wantbunnymessages", true)
        .Set("delaybetweenattacks", 0.35)
        .Push(static_cast<int>(kBodySphere)).Get("aim").CallOn("addsphere")
        .Self().Get("chest").Get("upright").Get("sparks").CallOn("moverelative");
    // Whether the hero is this near; without a hero, it is as far as the origin of the world.
    foe.Function("heronear", kBool, {{"range", kFloat}})
        .Call("getplayer").Set("hero")
        .Call("myself").CallOn("getposition").Get("hero").CallOn("getposition").Call("distancebetween")
        .Get("range").Less().ReturnValue();
    // The blow is taken, and lowers the health; true when none is left.
    foe.Function("takeblow", kBool, {{"hit", "hitdata"}})
        .Set("gethitaccepted", true)
        .Get("health").Get("hit").Field("damage").Subtract().Set("health")
        .Push(0.0).Get("sparks").CallOn("starteffect")
        .Get("health").Push(0.0).LessEqual().ReturnValue();
    // Blows that come while it falls change nothing.
    foe.State("dying").Event("ongethit", {{"hit", "hitdata"}});
    foe.State("dying").Body()
        .Get("aim").CallOn("disable")
        .Wait("playanimation", {moves::kReel, 1})
        .Call("myself").Call("killcreature");
    foe.State(AsmClass::kDefaultState);
}

/// A foe that guards its spot, chases the hero when it comes near and strikes it with its fist.
void AssembleFighter(ScriptAssembler& scripts, const FighterKind& kind)
{
    constexpr float kTurnSpeed = 300;
    constexpr double kWatchInterval = 0.25;
    constexpr double kSetOutSeconds = 0.5;
    constexpr double kChaseInterval = 0.2;
    constexpr double kStrikeTime = 0.3;
    constexpr float kFlingSpeed = 520;
    const auto fist = static_cast<int>(kFistSphere);
    const float shadow = 90 * kind.scale;

    AsmClass& foe = scripts.Class(kind.name, "walkerscript");
    AddFoeParts(foe, kind.health);
    foe.Member("mover", "mover")
        .Member("shade", "texture", TransparentTexture(textures::kShade))
        .Member("fling", "position", PositionOf({0, 0, kFlingSpeed}))
        .Member("flung", kBool)
        .Member("goal", "position");
    foe.Function("gethitdata", "hitdata").Local("hit", "hitdata")
        .Get("hit").FieldRef("damage").Push(kind.damage).Store()
        .Get("hit").FieldRef("reaction").Push(kind.reaction).Store()
        .Get("hit").FieldRef("cooldown").Push(kind.cooldown).Store()
        .Get("hit").FieldRef("push").Call("myself").Get("hero").Push(150.0).Push(140.0).Call("calchitvel").Store()
        .Get("hit").ReturnValue();
    // A juggle throws it up; its body tells the log where it comes down.
    foe.Function("throwup")
        .Get("flung").JumpIfFalse("first")
        .Get("fling").Get("physics").CallOn("applyvel")
        .Return()
        .Label("first")
        .Set("flung", true)
        .New("flungbody").Set("physics")
        .Get("physics").Cast("flungbody").CallOn("tune")
        .Call("myself").Get("physics").CallOn("setcreature")
        .Push(true).Get("physics").CallOn("printairgroundinfo")
        .Get("fling").Get("physics").CallOn("applyvel");
    foe.Function("sheathe")
        .Push(fist).Push(false).Call("toggleattacksphere")
        .Push(false).Get("mover").CallOn("stopmoving");
    foe.Event("ongethit", {{"hit", "hitdata"}})
        .Get("hit").Call("takeblow").JumpIfFalse("standing")
        .Call("sheathe")
        .GoTo("dying")
        .Label("standing")
        .Get("hit").Field("code").Push(kJuggleCode).Equal().JumpIfFalse("reels")
        .Call("throwup")
        .Label("reels")
        .GoTo("reeling");

    foe.Body()
        .Set("anim_ignoremotion", true)
        .Call("disablesimcull")
        .Call("ready")
        .Get("shade").Push(shadow).Push(shadow).Call("setuptextureshadow")
        .Push(fist).Push(false).Call("toggleattacksphere")
        // The yard's planning data is complete only a moment after its birth.
        .Sleep(kSetOutSeconds)
        .Call("myself").Get("mover").CallOn("walkcreature")
        .Push(kind.speed).Get("mover").CallOn("setmovegoalspeed")
        .Push(kTurnSpeed).Get("mover").CallOn("setturngoalspeed")
        .Push(kind.reach * 0.6f).Get("mover").CallOn("setreachedgoaldist")
        .GoTo("guarding");
    // Each state plays its animation in one child and goes about its business in another.
    foe.State("guarding").Body()
        .Parallel().Wait("playanimation", {moves::kIdle, kForEver}).EndBlock()
        .Parallel()
            .Label("watch")
            .Sleep(kWatchInterval)
            .Push(kind.wakeRange).Call("heronear").JumpIfFalse("watch")
            .GoTo("chasing")
        .EndBlock();
    foe.State("chasing").Body()
        .Parallel().Wait("playanimation", {moves::kWalk, kForEver}).EndBlock()
        .Parallel()
            .Label("near")
            .Get("hero").CallOn("getposition").Set("goal")
            .Get("goal").Get("mover").CallOn("movetoposwithoutpathing")
            .Sleep(kChaseInterval)
            .Push(kind.reach).Call("heronear").JumpIfFalse("far")
            .GoTo("striking")
            .Label("far")
            .Push(kind.leash).Call("heronear").JumpIfFalse("giveup")
            .Jump("near")
            .Label("giveup")
            .Call("sheathe")
            .GoTo("guarding")
        .EndBlock();
    foe.State("striking").Body()
        .Push(false).Get("mover").CallOn("stopmoving")
        .Get("hero").Get("mover").CallOn("turntocreature")
        .Parallel().Wait("playanimation", {moves::kSwing, 1}).EndBlock()
        .Parallel()
            .Sleep(kind.windUp)
            .Push(fist).Push(true).Call("toggleattacksphere")
            // A hero that stands still makes no contact with the fist: the blow lands on one
            // still in reach all the same.
            .Push(kind.reach).Call("heronear").JumpIfFalse("missed")
            .Get("hero").Push(kind.damage).Push(kind.reaction).Call("attackcreature")
            .Label("missed")
            .Sleep(kStrikeTime)
            .Push(fist).Push(false).Call("toggleattacksphere")
            .Sleep(kind.rest)
            .GoTo("chasing")
        .EndBlock();
    foe.State("reeling").Body()
        .Call("sheathe")
        .Wait("playanimation", {moves::kReel, 1})
        .GoTo("chasing");
}

/// From the top of its tower it casts a bolt at the hero below, now and then. Only the rabbit's
/// whip reaches it there.
void AssembleLookout(ScriptAssembler& scripts)
{
    constexpr float kRange = 280;
    constexpr double kInterval = 2.5;
    constexpr double kBoltTime = 0.5;
    constexpr float kDamage = 8;
    constexpr float kHeroMiddle = 40;

    AsmClass& lookout = scripts.Class(classes::kLookout, "zubcreaturescript");
    AddFoeParts(lookout, kLookoutHealth);
    lookout.Member("bolt", "effect", NativeName(effects::kBeam))
        .Member("lamp", "position", PositionOf({16, 10, 30}))
        .Member("end", "position");
    lookout.Function("gethitdata", "hitdata").Local("hit", "hitdata")
        .Get("hit").FieldRef("cooldown").Push(0.6).Store()
        .Get("hit").FieldRef("push").Call("myself").Get("hero").Push(120.0).Push(120.0).Call("calchitvel").Store()
        .Get("hit").ReturnValue();
    lookout.Event("ongethit", {{"hit", "hitdata"}})
        .Get("hit").Call("takeblow").JumpIfFalse("standing")
        .Get("bolt").CallOn("stop")
        .GoTo("dying")
        .Label("standing");
    lookout.Body()
        .Call("ready")
        .Self().Get("lamp").Get("upright").Get("bolt").CallOn("moverelative")
        .Parallel().Wait("playanimation", {moves::kIdle, kForEver}).EndBlock()
        .Parallel()
            .Label("watch")
            .Sleep(kInterval)
            .Push(kRange).Call("heronear").JumpIfFalse("watch")
            .Get("hero").CallOn("getposition").Set("end")
            .Push(kHeroMiddle).Get("end").CallOn("setz")
            .Get("end").Get("bolt").CallOn("setbeamtarget")
            .Push(0.0).Get("bolt").CallOn("starteffect")
            .Sleep(kBoltTime)
            .Get("bolt").CallOn("stop")
            .Get("bolt").CallOn("reset")
            .Get("hero").Push(kDamage).Push(0).Call("attackcreature")
            .Jump("watch")
        .EndBlock();
}

/// The checkpoint: the first time the hero comes to it, its lamp flares and the game is saved
/// with the hero's place there.
void AssembleBeacon(ScriptAssembler& scripts)
{
    constexpr float kReach = 90;
    constexpr double kInterval = 0.2;

    AsmClass& waymark = scripts.Class(classes::kWaymark, "zubcreaturescript");
    waymark.Member("state", "gamestate")
        .Member("at", "position", PositionOf(kCheckpoint))
        .Member("facing", "rotation", PositionOf(kFacingNorth))
        .Member("flare", "effect", NativeName(effects::kMotes))
        .Member("lamp", "position", PositionOf({0, 0, 90}))
        .Member("upright", "rotation", NativeFloats({0, 0, 0}));
    waymark.Body()
        .Self().Get("lamp").Get("upright").Get("flare").CallOn("moverelative")
        .Label("wait")
        .Sleep(kInterval)
        .Call("getplayer").Call("isplayer").JumpIfFalse("wait")
        .Call("getplayer").CallOn("getposition").Get("at").Call("distancebetween").Push(kReach).Less().JumpIfFalse("wait")
        .Get("at").Get("facing").Push(kYard).Get("state").CallOn("getplayerglobals").Cast("playerglobalscript").CallOn("savecheckpoint")
        .Push(0.0).Get("flare").CallOn("starteffect");
}

// clang-format on

}  // namespace

void AddYardClasses(BundleWriter& bundle)
{
    AddFighterClass(bundle, kBruteKind);
    AddFighterClass(bundle, kImpKind);
    AddLookoutClass(bundle);
    AddBeaconClass(bundle);
}

void AssembleYardScripts(ScriptAssembler& scripts)
{
    // A foe that a juggle throws up comes down soon, and lands even at ten frames a second.
    AssembleBody(scripts, "flungbody", 0.2f).Set("grabgrounddist", 40.0f);
    AssembleFighter(scripts, kBruteKind);
    AssembleFighter(scripts, kImpKind);
    AssembleLookout(scripts);
    AssembleBeacon(scripts);
}

void CastYard(RegionWriter& region)
{
    const auto cast = [&](const char* className, const std::string& name, const Vec4& position,
                          float yaw) {
        ActorRecordWriter& actor = region.Actor(className, name, position);
        actor.groupName = className;
        actor.rotation = {0, 0, yaw};
    };
    cast(classes::kWaymark, "checkpoint", kCheckpoint + Vec4{-90, 0, 0, 0}, 0);
    for (size_t i = 0; i < std::size(kBruteSpots); ++i) {
        cast(classes::kBrute, "brute" + std::to_string(i), kBruteSpots[i], -kHalfPi);
    }
    for (int i = 0; i < kImpCount; ++i) {
        const Vec4 spot = kImpPen + Vec4{48.0f * (i % 8) - 168, 40.0f * (i / 8) - 20, 0, 0};
        cast(classes::kImp, "imp" + std::to_string(i), spot, -kHalfPi);
    }
    cast(classes::kLookout, classes::kLookout, kLookoutPerch, kPi);
}

}  // namespace sample
