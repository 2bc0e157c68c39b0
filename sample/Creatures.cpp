/*
 * Makes the sample's creatures in code and puts them into bundles. Figures that move are first
 * built as a Body, whose mesh, joints and moves share one set of bone numbers, and
 * AddAnimatedClass turns that into a model, reels, an animation definition and a class. Simpler
 * creatures are a box or a mesh with one collision sphere. In each case the resources go in from
 * the bottom up, so that the class comes after the model, reels and textures it relies on, and
 * model and class share one name under different tags.
 */
#include "sample/Creatures.h"

#include "collision/CollisionFlags.h"
#include "sample/Motion.h"
#include "sample/Reels.h"
#include "sample/art/Shapes.h"
#include "sample/art/Textures.h"
#include "sample/scripts/Scripts.h"
#include "tests/support/anim/AnimDefWriter.h"
#include "tests/support/anim/ReelWriter.h"
#include "tests/support/effects/EffectWriter.h"
#include "tests/support/render/PixmapWriter.h"
#include "tests/support/scene/CreatureClassWriter.h"
#include "tests/support/world/CookedModelWriter.h"
#include "world/models/ModelManager.h"

// Creatures face along +x, and stand on the origin.

namespace sample {
namespace {

// The coats of keepers and walkers.
constexpr Colour kTeal = Rgb(0.15f, 0.68f, 0.72f);
constexpr Colour kPlum = Rgb(0.62f, 0.25f, 0.55f);

// A figure before it is packed. The vertices in `looks` are bound to bones by number and the moves
// turn those same bones, so a change to the numbering in `joints` has to reach all three.
struct Body {
    ModelWriter looks;
    Joints joints;
    std::vector<Move> moves;
};

// Builds the round automaton from painted ellipsoids. Trunk and head are modelled where they
// stand, while an arm and a leg are modelled once about their own joint and then moved to each
// side's pivot. Keeper and walker differ in the coat alone, so they share joints and moves.
Body MakeKeeper(const Colour& coat)
{
    // The values index `joints`, so both lists keep the same order. The arms also have to stay
    // before the legs, since the loop over the limbs tells them apart by `limb < kLeftLeg`.
    enum Bone : uint16_t { kRoot, kTrunk, kHead, kLeftArm, kRightArm, kLeftLeg, kRightLeg };
    constexpr Colour kEnamel = Rgb(1, 0.96f, 0.88f);
    constexpr Colour kCopper = Rgb(1, 0.55f, 0.22f);
    constexpr Colour kVisor = Rgb(0.06f, 0.07f, 0.12f);
    constexpr float kWaist = 26;

    // Pivots are in the model's space, not relative to the parent: the shoulders at 50 lie on a
    // trunk whose middle is at 39. Head and arms hang from the trunk and follow it, while the legs
    // hang from the root and do not.
    const Joints joints = {
        {kRoot},
        {kTrunk, kRoot, {0, 0, kWaist}},
        {kHead, kTrunk, {0, 0, 58}},
        {kLeftArm, kTrunk, {0, 18, 50}},
        {kRightArm, kTrunk, {0, -18, 50}},
        {kLeftLeg, kRoot, {0, 8, kWaist}},
        {kRightLeg, kRoot, {0, -8, kWaist}},
    };
    const auto ball = [](const Vec4& radii, const Vec4& centre, const Colour& colour,
                         int segments = 12) {
        return Ellipsoid(radii, segments).Painted(colour).Moved(centre);
    };

    const Mesh trunk = ball({16, 18, 20}, {0, 0, 39}, coat, 16)
                           .With(ball({9, 12, 13}, {8.5f, 0, 37}, kEnamel))
                           .With(ball({13, 14, 4}, {0, 0, 57}, kCopper));
    const Mesh head = ball({17, 20, 16}, {0, 0, 73}, kEnamel, 16)
                          .With(ball({10, 15, 10}, {8.5f, 0, 73}, kVisor, 16))
                          .With(ball({6, 23, 6}, {0, 0, 73}, kCopper))
                          .With(Lathe({{2, 87}, {1, 99}}, 5).Painted(kCopper));
    const Mesh arm = ball({4.5f, 4.5f, 12}, {0, 0, -8}, kEnamel, 8)
                         .With(ball({6, 6, 6}, {0, 0, -21}, kCopper, 8));
    // The foot's middle is 21 below the hip and its radius is 5. With the hip at 26 the sole comes
    // to 26 - 21 - 5 = 0, on the ground; a change to kWaist alone would lift or sink the figure.
    const Mesh leg = ball({4.5f, 4.5f, 13}, {0, 0, -10}, kEnamel, 8)
                         .With(ball({10, 6.5f, 5}, {3, 0, -21}, kCopper));
    Mesh shell = trunk.BoundTo(kTrunk).With(head.BoundTo(kHead));
    for (const Bone limb : {kLeftArm, kRightArm, kLeftLeg, kRightLeg}) {
        shell = shell.With((limb < kLeftLeg ? arm : leg).Moved(joints[limb].pivot).BoundTo(limb));
    }
    // Set just far enough forward to show: 6 to the side, the visor's front is at about 17.6, and
    // the eye reaches 16.4 + 2 = 18.4.
    const Mesh eye = ball({2, 2.6f, 4}, {16.4f, 0, 74}, Rgb(0.5f, 1, 1), 8);
    const Mesh lamps = eye.Moved({0, 6})
                           .With(eye.Moved({0, -6}))
                           .With(ball({4, 4, 4}, {0, 0, 102}, Rgb(1, 0.9f, 0.4f), 8));

    // The signs pair the left leg with the right arm and the right leg with the left arm, so
    // opposite limbs swing together. The last key works about kWaist, the trunk's own pivot
    // height, and moves head and arms with the trunk while the feet keep their height.
    const Move walk = {moves::kWalk,
                       {{RotationKey(kLeftLeg, kY), 0.5f},
                        {RotationKey(kRightLeg, kY), -0.5f},
                        {RotationKey(kLeftArm, kY), -0.6f},
                        {RotationKey(kRightArm, kY), 0.6f},
                        {RotationKey(kLeftArm, kX), 0, 0.3f},
                        {RotationKey(kRightArm, kX), 0, -0.3f},
                        {RotationKey(kTrunk, kX), 0.07f, 0, 1, 0.25f},
                        {TranslationKey(kTrunk, kZ), 1.5f, kWaist, 2, 0.25f}}};
    // The legs have no keys here, so the figure stands while it waves.
    const Move wave = {moves::kWave,
                       {{RotationKey(kRightArm, kX), 0.35f, -2.1f, 2},
                        {RotationKey(kLeftArm, kX), 0.05f, 0.35f},
                        {RotationKey(kHead, kX), 0.1f, 0.08f},
                        {RotationKey(kTrunk, kX), 0.04f, -0.05f}}};

    ModelWriter looks(ModelType::Skinned);
    // The lamps are a part of their own because being unlit is a flag of the whole part; bound to
    // the head, they still nod with it.
    looks.Add({.mesh = shell}).Add({.mesh = lamps.BoundTo(kHead), .flags = PartFlag::kUnlit});
    return {looks.SetMargin(16), joints, {walk, wave}};
}

// Builds a dark body and two flat wings that hinge on its midline, since each sheet starts at y =
// 0. The joints give no pivots of their own.
Body MakeButterfly()
{
    enum Bone : uint16_t { kRoot, kThorax, kLeftWing, kRightWing };
    constexpr float kSpan = 20;
    constexpr int kWingBeats = 4;

    const auto wing = [](float side) {
        // For a span of 20 the sheet runs from x = -12 to 12 and from the midline to y = 20 or
        // -20. The negative side also reverses the winding, which the two-sided part makes
        // harmless.
        const Mesh sheet =
            Mesh::Grid({-0.6f * kSpan, 0}, kAxisY * side * kSpan, kAxisX * 1.2f * kSpan);
        return sheet.Painted(Rgb(1, 0.7f, 0.2f));
    };
    ModelWriter looks(ModelType::Skinned, ModelFlag::kUnlit);
    looks.Add({.mesh = Ellipsoid({7, 1.5f, 1.5f}, 6).Painted(Grey(0.15f)).BoundTo(kThorax)})
        .Add({.mesh = wing(1).BoundTo(kLeftWing).With(wing(-1).BoundTo(kRightWing)),
              .textures = {textures::kWing},
              .material = Material::kAlphaTested | Material::kClamp,
              .twoSided = true});

    // Both numbers of the right wing are the left's negated, so that the wings beat as mirror
    // images.
    const Move fly = {moves::kFly,
                      {{RotationKey(kLeftWing, kX), 0.75f, 0.55f, kWingBeats},
                       {RotationKey(kRightWing, kX), -0.75f, -0.55f, kWingBeats},
                       {RotationKey(kThorax, kY), 0.15f, -0.4f},
                       {TranslationKey(kThorax, kZ), 6}}};
    return {looks.SetMargin(kSpan),
            {{kRoot}, {kThorax, kRoot}, {kLeftWing, kThorax}, {kRightWing, kThorax}},
            {fly}};
}

// Adds a Body as a class with its model, a reel for each move and the definition that plays them.
// The state keeps the move's bare name, so that "walk" can be asked of keeper and walker alike.
void AddAnimatedClass(BundleWriter& bundle, const std::string& name, const Body& body,
                      const char* script = kFigureScript)
{
    bundle.Add(ModelManager::kTag, name, ModelSpec{body.looks, body.joints}.Payload());

    CreatureClassWriter creature{.parts = {{name}}, .scriptClass = script};
    AnimDefSpec animations;
    for (const Move& move : body.moves) {
        // The class's name in front keeps "keeper/walk" and "walker/walk" apart when both are in
        // one bundle.
        const std::string reel = name + "/" + move.name;
        bundle.Add("animreel", reel, MakeReel(body.joints, move).Payload());
        animations.states.push_back(Playing(move.name, {.reel = reel, .blend = BlendSpec{0.25f}}));
        creature.requiredReels.push_back(reel);
    }
    bundle.Add("animatio", name, WriteAnimDef(animations));
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
}

/// Even a creature that shows no model needs one, to have bounds.
void AddPlainClass(BundleWriter& bundle, const std::string& name, std::vector<EtpFlag> flags,
                   const std::string& behavior = {})
{
    const ModelWriter box = ModelWriter().Add({Mesh::Box({-8, -8, 0}, {8, 8, 16})});
    bundle.Add(ModelManager::kTag, name, ModelSpec{box}.Payload());
    const CreatureClassWriter creature{.parts = {{name}},
                                       .behavior = behavior,
                                       .scriptClass = "native/creaturescript",
                                       .flags = std::move(flags)};
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
}

/// A model of looks and one sphere of collision, about a root on the ground.
void AddSphereClass(BundleWriter& bundle, const char* name, const Mesh& looks,
                    const CollisionSphere& sphere)
{
    // The sphere is not derived from the looks; callers have to give both the same place and size
    // if what is seen is to be what is hit.
    const ModelSpec model{.render = ModelWriter().Add({looks}),
                          .collision = CollisionShape().AddSphere(sphere)};
    bundle.Add(ModelManager::kTag, name, model.Payload());
    const CreatureClassWriter creature{.parts = {{name}},
                                       .scriptClass = "native/zubcreaturescript"};
    bundle.Add(EtpDataLoader::kTag, name, creature.GetPayload());
}

/// White, and opaque only towards its middle.
TextureWriter MakeRay()
{
    constexpr int kSize = 32;
    return TextureWriter(Image::Make(kSize, kSize, [](int x, int y) {
        // Sampled at the pixel's centre and scaled to run from -1 to 1: column 0 gives about
        // -0.97, column 31 about 0.97, so the ray is symmetrical.
        const float u = (x + 0.5f) / kSize * 2 - 1;
        const float v = (y + 0.5f) / kSize * 2 - 1;
        // In the corners the distance exceeds 1; without the clamp the root below would be taken
        // of a negative number.
        const float falloff = std::max(1 - std::sqrt(u * u + v * v), 0.0f);
        // The root keeps the ray fuller than a straight fade: halfway out, alpha is 180 instead of
        // 127.
        return Rgba{255, 255, 255, static_cast<uint8_t>(255 * std::sqrt(falloff))};
    }));
}

/// A flickering ray that the warden casts at the greeter.
void AddBeam(BundleWriter& bundle)
{
    bundle.Add("texture", effects::kRay, WritePixmap(MakeRay()));
    bundle.Add("effect", effects::kBeam,
               WriteEffect(Keywords()
                               .Int("effect.MaxParticles", 64)
                               .Bool("effect.BeamEmitter", true)
                               .Floats("effect.BeamEmitter.TBeamEmitDist", {40, 60})
                               .Float("effect.BeamEmitter.TBeamEmitOffset", 5)
                               .Floats("effect.BeamEmitter.TBeamEmitInterval", {0.08f, 0.15f})
                               .Bool("effect.BeamDraw", true)
                               .Name("effect.BeamDraw.TBeamSprite", effects::kRay)
                               .Floats("effect.BeamDraw.TBeamWidth", {16, 20})
                               .Int("effect.BeamDraw.TBeamDrawMode", 0)
                               .Int("effect.BeamDraw.TBeamBlend", 0)
                               .Floats("effect.BeamDraw.TBeamColor", {0.4f, 0.7f, 1, 1})));
}

}  // namespace

// Fist and shield share kShoulderHeight, so they meet when the boxer stands close enough. The
// fist's middle is 24 in front of its root and the radii add up to 24, so with the boxer facing
// the post they touch from a distance of 48 between the roots.
void AddSparringClasses(BundleWriter& bundle)
{
    constexpr float kFistRadius = 8;
    constexpr float kShieldRadius = 16;

    const Mesh sparrer =
        Ellipsoid({10, 12, 24}, 10)
            .Painted(Rgb(0.75f, 0.3f, 0.25f))
            .Moved(kAxisZ * 30)
            .With(Mesh::Box({0, -3, kShoulderHeight - 3}, {kFistReach, 3, kShoulderHeight + 3})
                      .Painted(Grey(0.8f)))
            .With(Ellipsoid({kFistRadius, kFistRadius, kFistRadius}, 8)
                      .Painted(Rgb(1, 0.8f, 0.3f))
                      .Moved({kFistReach, 0, kShoulderHeight}));
    AddSphereClass(bundle, classes::kSparrer, sparrer,
                   {.centre = {kFistReach, 0, kShoulderHeight, 1},
                    .radius = kFistRadius,
                    .kinds = GeometryKind::kAttack,
                    .id = 1});

    const Mesh quintain = Mesh::Cylinder(4, 3, 2 * kShoulderHeight, 6)
                              .Painted(Rgb(0.45f, 0.3f, 0.2f))
                              .With(Ellipsoid({3, kShieldRadius, kShieldRadius}, 10)
                                        .Painted(Rgb(0.7f, 0.72f, 0.8f))
                                        .Moved({-4, 0, kShoulderHeight}));
    AddSphereClass(bundle, classes::kQuintain, quintain,
                   {.centre = {0, 0, kShoulderHeight, 1},
                    .radius = kShieldRadius,
                    .kinds = GeometryKind::kGetHit,
                    .id = 1});
}

void AddSignalClasses(BundleWriter& bundle)
{
    constexpr float kPostHeight = 30;
    const Mesh lever =
        Mesh::Cylinder(3, 3, kPostHeight, 6)
            .Painted(Grey(0.5f))
            .With(
                Ellipsoid({6, 6, 6}, 8).Painted(Rgb(0.9f, 0.2f, 0.2f)).Moved(kAxisZ * kPostHeight));
    AddSphereClass(bundle, classes::kLever, lever,
                   {.centre = {0, 0, kPostHeight, 1}, .radius = 6, .kinds = GeometryKind::kGetHit});
    // The gate is 60 wide and 50 high, its sphere 50 across: it covers the full height in the
    // middle, but not the outer 5 units at each side.
    const Mesh gate = Mesh::Box({-30, -4, 0}, {30, 4, 50}).Painted(Rgb(0.35f, 0.5f, 0.85f));
    AddSphereClass(bundle, classes::kGate, gate,
                   {.centre = {0, 0, 25, 1}, .radius = 25, .kinds = GeometryKind::kGetHit});
}

void AddCreatureClasses(BundleWriter& bundle, const ScriptAssembler& scripts)
{
    // The wing texture has to be in before the butterfly, whose model names it.
    for (const char* texture : {textures::kShade, textures::kWing}) {
        bundle.Add("texture", texture, WritePixmap(GetTextures().at(texture)));
    }
    AddBeam(bundle);
    scripts.AddTo(bundle, kCreaturePackage);
    AddAnimatedClass(bundle, classes::kKeeper, MakeKeeper(kTeal));
    AddAnimatedClass(bundle, classes::kWalker, MakeKeeper(kPlum), kWalkerFigure);
    AddAnimatedClass(bundle, classes::kButterfly, MakeButterfly());
    AddPlainClass(bundle, classes::kSign, {});
    AddPlainClass(bundle, classes::kMarker, {EtpFlag::NeverDrawn});
    AddMotionClasses(bundle);
}

void AddPlanningClasses(BundleWriter& bundle)
{
    // The class's name is passed as its behaviour too, so renaming one of these constants also
    // changes which behaviour is asked for.
    for (const char* name : {classes::kPlanHelper, classes::kPlanHelperLine}) {
        AddPlainClass(bundle, name, {EtpFlag::NeverDrawn}, name);
    }
}

void AddLevelKeeperClass(BundleWriter& bundle)
{
    AddPlainClass(bundle, "levelkeeper", {EtpFlag::NeverDrawn});
}

}  // namespace sample
