#include "sample/Hero.h"

#include "collision/CollisionFlags.h"
#include "files/tuning/TuningDataLoader.h"
#include "sample/Feats.h"
#include "sample/HeroFight.h"
#include "sample/Reels.h"
#include "sample/art/Shapes.h"
#include "sample/scripts/Scripts.h"
#include "scene/classes/EtpData.h"
#include "tests/support/anim/AnimDefWriter.h"
#include "tests/support/files/TuningWriter.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

#include <cstring>
#include <map>

namespace sample {
namespace {

enum Bone : uint16_t { kRoot, kTrunk, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg };
constexpr float kHips = 22;

Joints MakeJoints()
{
    return {
        {kRoot},
        {kTrunk, kRoot, {0, 0, kHips}},
        {kHead, kTrunk, {0, 0, 46}},
        {kLeftArm, kTrunk, {0, 13, 40}},
        {kRightArm, kTrunk, {0, -13, 40}},
        {kLeftLeg, kRoot, {0, 7, kHips}},
        {kRightLeg, kRoot, {0, -7, kHips}},
        {kHeroChainBone, kTrunk, {-8, 0, 30}},
    };
}

ModelSpec MakeModel(const Joints& joints)
{
    constexpr Colour kCoat = Rgb(0.85f, 0.42f, 0.12f);
    constexpr Colour kSkin = Rgb(0.95f, 0.8f, 0.62f);
    constexpr Colour kBoots = Rgb(0.25f, 0.18f, 0.12f);
    const auto ball = [](const Vec4& radii, const Vec4& centre, const Colour& colour) {
        return Ellipsoid(radii, 10).Painted(colour).Moved(centre);
    };
    const Mesh trunk = ball({10, 12, 14}, {0, 0, 32}, kCoat)
                           .With(ball({11, 12, 3}, {0, 0, 24}, kBoots))
                           .With(ball({4, 4, 4}, {-8, 0, 30}, Grey(0.7f)));
    const Mesh head =
        ball({10, 10, 10}, {0, 0, 54}, kSkin).With(ball({3, 8, 3}, {8, 0, 56}, kBoots));
    const Mesh arm = ball({3.5f, 3.5f, 10}, {0, 0, -8}, kCoat);
    const Mesh leg =
        ball({4, 4, 11}, {0, 0, -10}, kCoat).With(ball({7, 5, 3}, {2, 0, -20}, kBoots));
    Mesh shell = trunk.BoundTo(kTrunk).With(head.BoundTo(kHead));
    for (const Bone limb : {kLeftArm, kRightArm, kLeftLeg, kRightLeg}) {
        shell = shell.With((limb < kLeftLeg ? arm : leg).Moved(joints[limb].pivot).BoundTo(limb));
    }
    ModelWriter looks(ModelType::Skinned);
    looks.Add({.mesh = shell});
    // The foes' blows strike it.
    const CollisionSphere body{.centre = {0, 0, 24, 1},
                               .radius = 16,
                               .kinds = GeometryKind::kSolid | GeometryKind::kGetHit};
    return {looks.SetMargin(12), joints, CollisionShape().AddSphere(body)};
}

/// A stride whose legs and arms swing by `reach` radians, `beats` steps a loop, with a bob.
Move Stride(const char* name, float reach, int beats, float lean = 0)
{
    return {name,
            {{RotationKey(kLeftLeg, kY), reach, 0, beats},
             {RotationKey(kRightLeg, kY), -reach, 0, beats},
             {RotationKey(kLeftArm, kY), -reach, 0, beats},
             {RotationKey(kRightArm, kY), reach, 0, beats},
             {RotationKey(kTrunk, kY), 0.02f, lean, 2 * beats},
             {TranslationKey(kTrunk, kZ), 1 + reach, kHips, 2 * beats, 0.25f}}};
}

/// Held still in a pose: limbs at these angles, the hips at that height.
Move Pose(const char* name, float legs, float arms, float hips, float spin = 0)
{
    Move move{name,
              {{RotationKey(kLeftLeg, kY), 0.05f, legs, 1},
               {RotationKey(kRightLeg, kY), 0.05f, legs, 1, 0.5f},
               {RotationKey(kLeftArm, kX), 0.05f, arms, 1},
               {RotationKey(kRightArm, kX), 0.05f, -arms, 1},
               {TranslationKey(kTrunk, kZ), 0.5f, hips, 1}}};
    if (spin != 0) {
        move.swings.push_back({RotationKey(kTrunk, kY), spin, 0, 1});
    }
    return move;
}

std::vector<Move> MakeMoves()
{
    return {
        Pose("idle", 0, 0.1f, kHips),
        Stride("walk", 0.35f, 1),
        Stride("run", 0.6f, 2, 0.12f),
        Stride("sprint", 0.8f, 2, 0.25f),
        Pose("jump", -0.5f, 1.2f, kHips + 2),
        Pose("flip", -0.9f, 1.6f, kHips + 4, 3.1f),
        Pose("glide", 0.1f, 2.6f, kHips + 4),
        Pose("land", -0.4f, 0.5f, kHips - 6),
        Pose("crouch", -0.7f, 0.3f, kHips - 9),
        Stride("crouchwalk", 0.3f, 2, 0.4f),
        Stride("trudge", 0.25f, 1, 0.2f),
        Pose("tumble", -1.2f, 1.0f, kHips - 10, 3.1f),
        Pose("cling", 0.3f, 2.2f, kHips),
        Stride("scurry", 0.3f, 3, 0.1f),
        // The attacks: the arm that swings the chain out, both arms over the head, a turn.
        {"whip", {{RotationKey(kRightArm, kY), 1.3f, -1.0f, 1, 0.75f}}},
        {"smash",
         {{RotationKey(kLeftArm, kY), 1.5f, -1.5f, 1, 0.75f},
          {RotationKey(kRightArm, kY), 1.5f, -1.5f, 1, 0.75f}}},
        Pose("spin", -0.2f, 1.5f, kHips, 0.4f),
    };
}

/// The numbered states that the behaviours play, and the move that shows each. The others show
/// the idle move.
const std::map<int, const char*>& GetStateMoves()
{
    static const std::map<int, const char*> moves = {
        {1, "idle"},        {2, "run"},         {3, "glide"},   {5, "jump"},    {8, "land"},
        {11, "crouchwalk"}, {12, "crouch"},     {13, "trudge"}, {20, "land"},   {23, "tumble"},
        {26, "flip"},       {59, "sprint"},     {69, "walk"},   {78, "land"},   {79, "land"},
        {80, "crouch"},     {81, "crouchwalk"}, {88, "cling"},  {89, "scurry"}, {130, "idle"},
    };
    return moves;
}
constexpr int kStateCount = 131;

AnimDefSpec MakeAnimations(const std::string& prefix)
{
    AnimDefSpec animations;
    const auto& moves = GetStateMoves();
    for (int state = 0; state < kStateCount; ++state) {
        const auto found = moves.find(state);
        const std::string move = found != moves.end() ? found->second : "idle";
        animations.states.push_back(Playing("state" + std::to_string(state),
                                            {.reel = prefix + move, .blend = BlendSpec{0.15f}}));
    }
    AddFeatHeroStates(animations, prefix);
    for (const AttackState& attack : GetAttackStates()) {
        const ClipSpec clip = {.reel = prefix + attack.move,
                               .speed = attack.speed,
                               .events = attack.events,
                               .blend = BlendSpec{0.1f}};
        if (attack.state < 0) {
            animations.states.push_back(Playing(GetAttackStateName(attack), clip));
        } else {
            animations.states[static_cast<size_t>(attack.state)] =
                Playing("state" + std::to_string(attack.state), clip);
        }
    }
    animations.initialState = 130;
    return animations;
}

/// The hero's tune block, written by offset: what the behaviours read of it.
class HeroTuning {
public:
    HeroTuning& Float(uint32_t offset, float value) { return Put(offset, value); }
    HeroTuning& Int(uint32_t offset, int32_t value) { return Put(offset, value); }
    /// A motion block: its mass on, the acceleration, the share of the speed lost each step
    /// and the factor by which braking raises it.
    HeroTuning& Motion(uint32_t offset, float acceleration, float resistance, float brake = 4)
    {
        return Int(offset + 0x0c, 1)
            .Float(offset + 0x1c, acceleration)
            .Float(offset + 0x20, resistance)
            .Float(offset + 0x24, brake);
    }
    /// An animation block: turn rates in degrees a second between two speeds.
    HeroTuning& Turning(uint32_t offset, float speedLow, float speedHigh, float rateLow,
                        float rateHigh)
    {
        return Float(offset, speedLow)
            .Float(offset + 4, speedHigh)
            .Float(offset + 8, rateLow)
            .Float(offset + 12, rateHigh);
    }

    /// The run thresholds follow the block, and its word at 0x8e8 points at them.
    ChunkWriter GetPayload(const std::vector<float>& runThresholds) const
    {
        TuningWriter writer;
        // The hero's companions stay loaded for as long as its class is.
        writer.Reference(TuningReference::CreatureClass, classes::kChainLink);
        writer.Reference(TuningReference::CreatureClass, classes::kRabbit);
        writer.Block().Raw(m_bytes.data(), m_bytes.size());
        writer.PointHere(kRunThresholds);
        writer.Block().Floats(runThresholds);
        return writer.GetPayload();
    }

    static constexpr uint32_t kRunThresholds = 0x8e8;

private:
    template <class T>
    HeroTuning& Put(uint32_t offset, T value)
    {
        std::memcpy(m_bytes.data() + offset, &value, sizeof value);
        return *this;
    }

    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(0xa40);
};

ChunkWriter MakeTuning()
{
    // A resistance r loses that share of the speed every hundredth of a second, so that an
    // acceleration a gives a top speed of a / (100 r).
    constexpr float kRunResistance = 0.08f;
    constexpr float kRunAcceleration = kHeroRunSpeed * 100 * kRunResistance;
    constexpr float kAirResistance = 0.02f;
    constexpr float kAirAcceleration = 1200;
    constexpr float kGravity = 1800;

    HeroTuning tune;
    tune.Float(0x000, 980)  // the pull along which slopes push
        .Float(0x004, 30)   // slopes this steep (degrees) push the hero down
        .Float(0x008, 50)   // and this steep they are too steep to stand on
        .Int(0x300, 21)     // chain links
        .Float(0x304, 4)    // their shortest and longest lengths
        .Float(0x308, 6)
        .Int(0x314, 1)  // collision passes of the chain, in play and in cinematics: every moved
                        // link is probed each frame, so that it lies on the floor at any rate
        .Int(0x318, 2)
        .Float(0x33c, 180)  // climbing: turn rate, lift, hit time
        .Float(0x340, 10)
        .Float(0x348, 0.5f)
        .Motion(0x34c, 1200, 0.2f)
        .Float(0x374, 40)  // ducking: speed, fast speed, timers and their hysteresis
        .Float(0x378, 140)
        .Float(0x37c, 0.4f)
        .Float(0x380, 0.3f)
        .Float(0x384, 8)
        .Motion(0x388, 1200, 0.1f)
        .Motion(0x3b0, 2400, 0.1f)
        .Turning(0x3d8, 0, 200, 540, 270)
        .Float(0x3f8, 30)  // the edge test: reach, height, facing, slope, ledge depth, room
        .Float(0x3fc, 50)
        .Float(0x400, 0.6f)
        .Float(0x404, 0.5f)
        .Float(0x408, 8)
        .Float(0x40c, 30)
        .Float(0x414, 0.5f)  // no new grab this long after dropping from one
        .Float(0x42c, 60)
        .Motion(0x458, kAirAcceleration, kAirResistance)
        .Turning(0x480, 0, 300, 360, 180)
        .Float(0x55c, 620)  // take-off speeds: a jump, a fall that still rises
        .Float(0x560, 60)
        .Float(0x564, kGravity)
        .Float(0x568, kGravity * 0.6f)  // while jump is held
        .Float(0x56c, 0.15f)            // a jump this soon after walking off an edge still counts
        .Float(0x570, 0.1f)             // the double-jump window
        .Float(0x574, 0.6f)
        .Float(0x578, kGravity)
        .Float(0x58c, 560)
        .Float(0x590, 0.1f)
        .Float(0x594, 0.6f)
        .Float(0x598, 0.25f)  // a double jump may glide after this long
        .Float(0x59c, 700)    // the jump from a duck, or a scripted one
        .Motion(0x5a0, kAirAcceleration, kAirResistance)
        .Turning(0x5c8, 0, 300, 360, 180)
        .Turning(0x628, 0, 300, 180, 90)
        .Float(0x68c, 45)  // scurrying: the steering cone, the reach, the pause between
        .Float(0x690, 40)
        .Float(0x694, 40)
        .Float(0x698, 0.5f)
        .Motion(0x69c, 1600, 0.1f)
        .Float(0x6c4, 2)  // sliding
        .Float(0x6c8, 90)
        .Float(0x6cc, 40)
        .Float(0x6d0, 200)
        .Motion(0x6e0, 900, 0.02f)
        .Turning(0x708, 0, 300, 180, 90)
        .Float(0x718, 300)  // gliding: gravity, longest glide, the rabbit's rotor rate
        .Float(0x71c, 3)
        .Float(0x720, 720)
        .Motion(0x724, 900, kAirResistance)
        .Turning(0x74c, 0, 300, 180, 120)
        .Float(0x86c, 40)  // tumbling: stop speed, deceleration, entry speed
        .Float(0x870, 300)
        .Float(0x874, 200)
        .Motion(0x878, 0, 0.01f)
        .Float(0x8a4, 600)    // how hard the hero turns its velocity onto the stick
        .Float(0x8ac, 0.04f)  // the run ladder's hysteresis
        .Motion(0x8b0, kRunAcceleration, kRunResistance)
        .Float(0x8cc, kRunAcceleration)
        .Turning(0x8d8, 0, kHeroRunSpeed, 720, 360)
        .Int(0x8ec, 4);
    for (const FeatTune& entry : GetFeatTuning()) {
        entry.isInt ? tune.Int(entry.offset, FloatToInt(entry.value))
                    : tune.Float(entry.offset, entry.value);
    }
    // Landings slow the hero before it runs on.
    for (const uint32_t landing : {0x08cu, 0x0fcu, 0x134u, 0x1ecu, 0x224u, 0x25cu, 0x294u}) {
        tune.Motion(landing, kRunAcceleration / 2, kRunResistance);
    }
    for (const uint32_t landing :
         {0x0b4u, 0x0ecu, 0x124u, 0x15cu, 0x214u, 0x24cu, 0x284u, 0x2bcu}) {
        tune.Turning(landing, 0, kHeroRunSpeed, 360, 180);
    }
    // The run ladder by speed in units of 300 a second: walk, run, sprint, each with a spare.
    return tune.GetPayload({0.1f, 0, 0.6f, 0, 1.1f, 0, 0, 0});
}

/// A bead of the chain; the chain's own behaviour moves it.
void AddChainLinkClass(BundleWriter& bundle)
{
    const ModelWriter bead = ModelWriter().Add({Mesh::Sphere(2.5f, 6).Painted(Grey(0.75f))});
    bundle.Add(ModelManager::kTag, classes::kChainLink, ModelSpec{bead}.Payload());
    const CreatureClassWriter link{.parts = {{classes::kChainLink}}, .behavior = "chain"};
    bundle.Add(EtpDataLoader::kTag, classes::kChainLink, link.GetPayload());
}

/// The small round rabbit at the chain's other end, held there by the same bone as the hero.
void AddRabbitClass(BundleWriter& bundle)
{
    enum RabbitBone : uint16_t { kRabbitRoot, kRabbitBody, kLeftEar, kRightEar };
    constexpr Colour kFur = Rgb(0.92f, 0.9f, 0.86f);
    const Joints joints = {
        {kRabbitRoot},
        {kRabbitBody, kRabbitRoot, {0, 0, 10}},
        {kLeftEar, kRabbitBody, {2, 3, 20}},
        {kRightEar, kRabbitBody, {2, -3, 20}},
        {kHeroChainBone, kRabbitBody, {-8, 0, 10}},
    };
    const Mesh body = Ellipsoid({9, 8, 9}, 10).Painted(kFur).Moved({0, 0, 10});
    const Mesh ear = Ellipsoid({1.5f, 1.5f, 6}, 6).Painted(Rgb(1, 0.75f, 0.8f));
    ModelWriter looks(ModelType::Skinned);
    looks.Add({.mesh = body.BoundTo(kRabbitBody)
                           .With(ear.Moved({2, 3, 26}).BoundTo(kLeftEar))
                           .With(ear.Moved({2, -3, 26}).BoundTo(kRightEar))});
    const CollisionSphere sphere{.centre = {0, 0, 10, 1}, .radius = 9};
    // It strikes only while the chain attacks.
    const CollisionSphere striking{.centre = {0, 0, 10, 1},
                                   .radius = 16,
                                   .kinds = GeometryKind::kAttack,
                                   .id = kRabbitStrikingSphere};
    bundle.Add(ModelManager::kTag, classes::kRabbit,
               ModelSpec{looks.SetMargin(6), joints,
                         CollisionShape().AddSphere(sphere).AddSphere(striking)}
                   .Payload());
    const Move hop = {"hop",
                      {{TranslationKey(kRabbitBody, kZ), 2, 10, 2},
                       {RotationKey(kLeftEar, kX), 0.2f, 0.1f, 2},
                       {RotationKey(kRightEar, kX), -0.2f, -0.1f, 2}}};
    const std::string reel = std::string(classes::kRabbit) + "/hop";
    bundle.Add("animreel", reel, MakeReel(joints, hop).Payload());
    bundle.Add("animatio", classes::kRabbit,
               WriteAnimDef({.states = {Playing("hop", {.reel = reel})}}));
    const CreatureClassWriter rabbit{
        .parts = {{classes::kRabbit}}, .requiredReels = {reel}, .scriptClass = kRabbitScript};
    bundle.Add(EtpDataLoader::kTag, classes::kRabbit, rabbit.GetPayload());
}

/// The two glows that the hero keeps loaded for its effects.
void AddGlows(BundleWriter& bundle)
{
    constexpr int kSize = 16;
    const auto glow = [](const Colour& colour) {
        return TextureWriter(Image::Make(kSize, kSize, [&](int x, int y) {
            const float u = (x + 0.5f) / kSize * 2 - 1;
            const float v = (y + 0.5f) / kSize * 2 - 1;
            const float falloff = std::max(1 - std::sqrt(u * u + v * v), 0.0f);
            Rgba pixel = ToRgba(colour);
            pixel.alpha = static_cast<uint8_t>(255 * falloff);
            return pixel;
        }));
    };
    bundle.Add("texture", "$objects/particle/textures/glows/glow_green",
               WritePixmap(glow(Rgb(0.3f, 1, 0.4f))));
    bundle.Add("texture", "$objects/particle/textures/glows/glow_blue",
               WritePixmap(glow(Rgb(0.3f, 0.5f, 1))));
}

/// A small grey box, never drawn.
void AddMouseClass(BundleWriter& bundle)
{
    const ModelWriter box =
        ModelWriter().Add({Mesh::Box({-4, -4, 0}, {4, 4, 6}).Painted(Grey(0.5f))});
    bundle.Add(ModelManager::kTag, classes::kMouse, ModelSpec{box}.Payload());
    const CreatureClassWriter mouse{.parts = {{classes::kMouse}},
                                    .scriptClass = "native/creaturescript",
                                    .flags = {EtpFlag::NeverDrawn}};
    bundle.Add(EtpDataLoader::kTag, classes::kMouse, mouse.GetPayload());
}

}  // namespace

void AddHeroClass(BundleWriter& bundle)
{
    AddMouseClass(bundle);
    AddChainLinkClass(bundle);
    AddRabbitClass(bundle);
    AddGlows(bundle);
    const Joints joints = MakeJoints();
    bundle.Add(ModelManager::kTag, classes::kHero, MakeModel(joints).Payload());

    const std::string prefix = std::string(classes::kHero) + "/";
    CreatureClassWriter creature{.parts = {{classes::kHero}},
                                 .propertyName = classes::kHero,
                                 .behavior = "player",
                                 .scriptClass = kHeroScript};
    for (const Move& move : MakeMoves()) {
        const std::string reel = prefix + move.name;
        bundle.Add("animreel", reel, MakeReel(joints, move).Payload());
        creature.requiredReels.push_back(reel);
    }
    bundle.Add("animatio", classes::kHero, WriteAnimDef(MakeAnimations(prefix)));
    bundle.Add(TuningDataLoader::kTag, classes::kHero, MakeTuning());
    bundle.Add(EtpDataLoader::kTag, classes::kHero, creature.GetPayload());
}

}  // namespace sample
