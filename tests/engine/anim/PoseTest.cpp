/*
 * Checks the pose that comes out of layers, masks, blends, noise, skeletons and links between
 * instances. Most tests compare the hand's position with `HandAt`, using reels that hold the
 * shoulder straight or at a right angle, so that a blend weight or a mask shows directly as an
 * angle. Positions are computed on request, and a test steps only where time or the layers have to
 * move. Others damage skeleton data or count allocations.
 */
#include "anim/filter/TransitionFilter.h"
#include "core/memory/Heap.h"
#include "tests/engine/anim/AnimTest.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/files/Damage.h"

namespace qelAnim {
namespace {

class Poses : public AnimTest {
protected:
    Poses()
    {
        LoadPose("straight", 0);
        LoadPose("bent", kHalfPi);
    }

    void PlayReel(const ReelWriter& reel)
    {
        anim.LoadReel("reel", reel);
        Start({{Playing("reel", {"reel"})}});
    }

    const StateSpec straight = Playing("straight", {"straight"});
    const StateSpec bent = Playing("bent", {"bent"});
};

TEST_F(Poses, SkeletonLinksItsBones)
{
    // Each joint gives an id, the index of its parent, a position and flags.
    const auto tree =
        MakeSkeleton({{0, -1, {}, 0x40}, {0x1007, 0, {}, 0x80}, {3, 1}, {4, 1, {}, 0x200}});
    // Only the low part of the id 0x1007 counts in the search.
    const Bone& fork = *tree->FindBone(7);
    EXPECT_EQ(fork.flags, Bone::kScaleIsUndone);
    EXPECT_EQ(fork.firstChild, tree->FindBone(3));
    // This joint has no flags of its own. The bone's flags are worked out from the tree, not
    // copied, and the sibling, whose joint does carry one, ends up with none.
    EXPECT_EQ(fork.firstChild->flags, Bone::kUndoesParentScale);
    EXPECT_EQ(fork.firstChild->nextSibling->flags, 0u);
    EXPECT_EQ(tree->FindBone(5), nullptr);
    EXPECT_EQ(tree->FindBone(-1), nullptr);
    // Joints 1 and 2 name each other as parent, and a walk over them would not end, so no skeleton
    // is made.
    EXPECT_FALSE(MakeSkeleton({{0}, {1, 2}, {2, 1}}));
}

TEST_F(Poses, SkeletonsSurviveDamage)
{
    AnimationDef& definition = anim.LoadDef("def", {});
    ChunkWriter out;
    WriteJoints(out, std::vector<JointSpec>{{0}, {1, 0, {}, 0x40}, {2, 1}});
    // A count word, then 104 bytes for each of the three joints.
    EXPECT_EQ(out.GetSize(), 4 + 3 * 104u);
    ExpectSurvivesDamage(out, [&](ResourceInput& input) {
        Array<CookedJoint> joints;
        ReadCookedJoints(joints, input);
        const auto loaded = input.HasFailed() ? nullptr : Skeleton::Create(joints);
        // After a failed read this passes a null skeleton, and the instance must still offer one
        // to walk over. Asking for every matrix follows the parent links that damage may have
        // changed.
        const auto user = AnimationInst::Create(definition, loaded.get());
        for (const Bone& bone : user->GetSkeleton().GetBones()) {
            user->GetBoneMatrix(bone.ref);
        }
        return loaded != nullptr;
    });
}

TEST_F(Poses, BonesTurnAboutTheirJointsAndFollowTheWorldMatrix)
{
    PlayReel(ReelWriter(31)
                 .Ramp(RotationKey(kShoulder, kZ), 0, kPi)
                 .Constant({kShoulder, kRotationPart, kFlagAxis}, 0)
                 .Constant(TranslationKey(kShoulder, kZ), 5)
                 .Constant(ScaleKey(kShoulder, kX), 3));
    Step(0.5f);
    EXPECT_FALSE(inst->IsBoneCached(inst->FindBone(kHand)));
    EvaluateBoneTree(&skeleton->GetBone(0), *inst);
    EXPECT_TRUE(inst->IsBoneCached(inst->FindBone(kHand)));
    // The hand's offset of 1 is scaled to 3 and turned a quarter turn to (0, 3, 0), then placed at
    // the shoulder, which is at (1, 0, 5).
    EXPECT_TRUE(Near(PositionOf(kHand), {1, 3, 5}));

    // Each new matrix must also reach bones already cached. Scale 0 flattens them all to one
    // point, so the 3 after it cannot be derived from the old results.
    for (const float scale : {2.0f, 0.0f, 3.0f, 1.0f}) {
        inst->SetWorldMatrix(ComposeMatrix(g_vecOne * scale, {0, 0, kHalfPi}, {10, 0, 0}));
        EXPECT_TRUE(Near(PositionOf(kHand), Vec4{10, 0, 0} + Vec4{-3, 1, 5} * scale));
    }
    // An unknown bone id gives the origin of the instance.
    EXPECT_TRUE(Near(PositionOf(99), {10, 0, 0}));
}

TEST_F(Poses, AChildCanUndoItsParentsScale)
{
    skeleton = MakeSkeleton({{0}, {kShoulder, 0, {1, 0, 0}, 0x40}, {kHand, 1, {2, 0, 0}}});
    PlayReel(ReelWriter(31).Constant(ScaleKey(kShoulder, kX), 3));
    // Without the undoing, the scale of 3 about the shoulder at x = 1 would put the hand at x = 4.
    EXPECT_TRUE(
        NearMatrix(inst->GetBoneMatrix(inst->FindBone(kHand)), MatrixTranslation({2, 0, 0})));
}

TEST_F(Poses, TheRootsFlagMakesFramesHold)
{
    PlayReel(ReelWriter(91)
                 .Constant({0, kRotationPart, kFlagAxis}, 1)
                 .Ramp(TranslationKey(kHand, kY), 0, 90));
    Step(2.5f / 30);
    // The ramp rises by 1 for each frame, so 2.5 frames would interpolate to 2.5. The root's flag
    // keeps the value of frame 2.
    EXPECT_FLOAT_EQ(PositionOf(kHand).y, 2);
}

TEST_F(Poses, BlendsFollowTheirCurve)
{
    const struct {
        int curve;
        float weightAtHalf;
    } cases[] = {
        {0, 0.5f}, {1, (0.75f + 0.9375f) / 2}, {3, (0.03125f + 0.125f) / 2}, {5, 1}, {6, 0},
        {7, 0.5f}};
    for (const auto& [curve, weightAtHalf] : cases) {
        Start({{straight, Playing("blend", {.reel = "bent", .blend = BlendSpec{0.5f, curve}})}});
        Play("blend");
        // Right after the request, before any time has passed, the old pose has to show, even for
        // curve 5, which is complete by the middle.
        EXPECT_TRUE(Near(PositionOf(kHand), HandAt(0)));
        Step(0.25f);
        // Both reels are constant, so the angle shows the weight alone: curve 1 gives 0.84375 of
        // the right angle.
        EXPECT_TRUE(Near(PositionOf(kHand), HandAt(kHalfPi * weightAtHalf))) << curve;
        Step(0.3f);
        EXPECT_TRUE(Near(PositionOf(kHand), HandAt(kHalfPi)));
        EXPECT_FALSE(TransitionFilter::From(inst->GetFilterMgr().GetLayerFilter(0))->IsBlending());
    }
}

TEST_F(Poses, AStateOffersItsBlendToClipsThatHaveNone)
{
    StateSpec offering = straight;
    offering.defaultBlend = BlendSpec{0.5f};
    Start({{offering, bent, Playing("own", {.reel = "bent", .blend = BlendSpec{0.25f}})}});
    Play("bent");
    // The blend comes from the state being left, as the clip of "bent" has none. In the second
    // case the clip's own 0.25 wins.
    EXPECT_EQ(TimeOf(), -0.5f);
    Play("straight");
    Play("own");
    EXPECT_EQ(TimeOf(), -0.25f);
}

TEST_F(Poses, AKeptSnapshotServesTheNextBlendOnly)
{
    const ActionSpec blend = PlayAction({.reel = "bent", .blend = BlendSpec{0.5f}});
    const auto mode = [](int value) { return CallAction(kActionSetSnapshotMode, {value}); };
    Start({{straight, Doing("keep", {mode(1), blend}), Doing("reuse", {mode(2), blend}),
            Doing("again", {blend}), Doing("none", {mode(0), mode(2), blend})}});
    Play("keep");
    Step(0.75f);
    Play("reuse");
    // Mode 1 kept the straight pose from before the first blend. Mode 2 starts from it, although
    // the arm has been bent since.
    EXPECT_TRUE(Near(PositionOf(kHand), HandAt(0)));
    Play("again");
    Step(0);
    EXPECT_TRUE(Near(PositionOf(kHand), HandAt(kHalfPi))) << "the first blend used it up";
    // Mode 2 finds nothing kept here, so no old pose comes back.
    Play("none");
    Step(0);
    EXPECT_TRUE(Near(PositionOf(kHand), HandAt(kHalfPi)));
}

TEST_F(Poses, LoopingBlendsAllocateNothing)
{
    // One layer plays a cached reel, and the other a long one, which needs cursors.
    anim.LoadReel("long", ReelWriter(91).Cubic(RotationKey(kHand, kZ), {{91, {0, 1, 0, 0}}}));
    Start({{Playing("swing", {.reel = "bent", .out = 0.1f, .blend = BlendSpec{0.1f}}),
            Playing("wave", {.reel = "long",
                             .out = 0.2f,
                             .blend = BlendSpec{0.1f},
                             .mask = MaskSpec{.animatedBonesOnly = true}})}});
    Play("wave", 1);
    const auto runFrames = [&] {
        for (int frame = 0; frame < 30; ++frame) {
            Step(0.03f);
            PositionOf(kHand);
            AnimManager::Get().Update(0.03f);
        }
    };
    // A first run of 0.9 s takes both clips through several loops, so whatever is allocated once
    // is in place before the measurement.
    runFrames();
    const MemoryUse settled = MemoryUse::Measure();
    const uint32_t allocations = GetMainHeap().GetAllocCount();
    runFrames();
    // The count also catches memory that is allocated and freed again within the run, which the
    // comparison of use below would not show.
    EXPECT_EQ(GetMainHeap().GetAllocCount(), allocations);
    EXPECT_EQ(MemoryUse::Measure(), settled);
}

TEST_F(Poses, MasksShareTheBonesOutAmongLayers)
{
    anim.LoadReel("lift", ReelWriter(31).Constant(TranslationKey(kHand, kZ), 1));
    const Vec4 bentOnly = HandAt(kHalfPi);
    const struct {
        std::optional<MaskSpec> mask;
        // Without a mask the upper layer claims every bone, even the shoulder that its reel does
        // not move, and so straightens the arm. With -1 as default it claims none.
        Vec4 hand;
    } cases[] = {{std::nullopt, HandAt(0) + kAxisZ},
                 {MaskSpec{.defaultValue = -1}, bentOnly},
                 {MaskSpec{.animatedBonesOnly = true}, bentOnly + kAxisZ},
                 {MaskSpec{.name = "hand"}, bentOnly + kAxisZ},
                 {MaskSpec{.defaultValue = -1, .name = "unknown"}, HandAt(0) + kAxisZ}};
    for (const auto& [mask, hand] : cases) {
        Start({.states = {bent, Playing("lift", {.reel = "lift", .mask = mask})},
               .namedMasks = {{"hand", {-1, {-1, -1, 1}}}}});
        Play("lift", 1);
        EXPECT_TRUE(Near(PositionOf(kHand), hand));
        inst->PlaySequence(AnimationInst::kStopLayer, nullptr, 1);
        Step(0);
        EXPECT_TRUE(Near(PositionOf(kHand), bentOnly));
    }
}

TEST_F(Poses, NoiseMovesBonesByTheLayersClock)
{
    const BoneNoise waves{kHand, 0x321, {{0.5f, 9, 4}, {0.1f}, -g_vecOne, {1, -0.9f}, {2, 0}}};
    const BoneNoise wobble{kShoulder, 0, {{1, 0, 0}, {0, 7, 0}, -g_vecOne, g_vecOne, g_vecOne}};
    // The clip's end at 100 s keeps it from looping in the two seconds of the test.
    Start({{Playing("noisy", {.reel = "straight", .out = 100, .noise = {waves, wobble}})}});
    float travelled = 0;
    for (int frame = 0; frame < 100; ++frame) {
        const float before = LocalOf(kShoulder).rotation.x;
        Step(0.02f);
        const float change = std::fabs(LocalOf(kShoulder).rotation.x - before);
        // The wobble must be smooth, with small changes from frame to frame, but the sum below
        // shows that it does move.
        ASSERT_LT(change, 0.04f);
        travelled += change;
    }
    EXPECT_GT(travelled, 0.01f);
    // The offset of 7 on y has no effect where the amplitude is 0.
    EXPECT_EQ(LocalOf(kShoulder).rotation.y, 0);

    const float clock = inst->FindLayer(0)->GetClock();
    // On x this is amplitude 0.5, rate 2 and offset 0.1. On y the result is held at the upper
    // limit of -0.9.
    EXPECT_TRUE(Near(LocalOf(kHand).rotation, {0.5f * std::sin(2 * clock) + 0.1f, -0.9f, 0}));
    EXPECT_TRUE(Near(LocalOf(kHand).scale, {1, 1, 4}));
}

TEST_F(Poses, ANewSkeletonEndsBlendsAndKeepsPlaying)
{
    Start({{straight, Playing("blend", {.reel = "bent", .blend = BlendSpec{0.5f}})}});
    inst->SetSkeleton(nullptr);
    Play("blend", 1);
    inst->SetWorldMatrix(MatrixTranslation(kAxisZ));
    inst->SetSkeleton(skeleton.get());
    Step(0.1f);
    // After 0.1 s of a 0.5 s blend the arm is already fully bent, so the new skeleton ended the
    // blend. The world matrix set without a skeleton still applies.
    EXPECT_TRUE(Near(PositionOf(kHand), HandAt(kHalfPi) + kAxisZ));
}

TEST_F(Poses, ALinkedInstanceFollowsItsTargetWhileThatLives)
{
    Start({{bent}});
    RefPtr<AnimationInst> holder = inst;
    Start({{straight}});
    const Vec4 offset{1, 0, 0};
    inst->LinkToBone(*holder, kHand, 0, &offset);
    // The target's hand is at (1, 1, 0), turned a quarter turn, so the offset along x points along
    // y and puts the root at (1, 2, 0).
    EXPECT_TRUE(Near(PositionOf(0), {1, 2, 0}));
    EXPECT_TRUE(Near(PositionOf(kHand), {1, 4, 0}));

    const Vec4 turnBack{0, 0, -kHalfPi};
    inst->LinkToBone(*holder, kHand, kShoulder, nullptr, &turnBack);
    // Now the linked instance's shoulder sits on the target's hand, and the extra turn cancels the
    // quarter turn.
    EXPECT_TRUE(Near(PositionOf(kShoulder), {1, 1, 0}));
    EXPECT_TRUE(Near(PositionOf(kHand), {2, 1, 0}));

    // The link does not keep its target alive. Once that is gone, the matrix passed to the update
    // places the instance.
    holder = nullptr;
    inst->UpdateSkeleton(&g_identityMatrix);
    EXPECT_TRUE(Near(PositionOf(kHand), HandAt(0)));
}

TEST_F(Poses, ReelsCarryBoundsAndOtherTracks)
{
    ReelWriter reel(31);
    for (const uint8_t axis : {0, 1, 2, 4, 5, 6}) {
        // Each value equals its axis number, so a mix-up of axes would show.
        reel.Constant({0, kBoundsPart, axis}, axis);
    }
    // The top digit of the id picks the group and the low part the track within it, which sets
    // that bit in the group's mask.
    reel.Constant({0x1003, 8, 1}, 5).Constant({0x2001, 18, 0}, 6).Constant({0x3002, 16, 1}, 7);
    PlayReel(reel);
    Bounds bounds;
    ASSERT_TRUE(inst->HasAnimatedBounds() && inst->GetAnimatedBounds(kRootBone, bounds));
    EXPECT_TRUE(Near(bounds.centre, {0, 1, 2}));
    EXPECT_TRUE(Near(bounds.halfExtents, {4, 5, 6}));
    EXPECT_EQ(inst->GetTrackMasks().group1000, 1u << 3);
    EXPECT_EQ(inst->GetTrackMasks().group3000, 1u << 2);

    AnimFilter& filter = *inst->GetFilterMgr().GetLayerFilter(0);
    Group1000Values a;
    Group2000Values b;
    Group3000Values c;
    EXPECT_FALSE(filter.GetGroup1000({2}, a));
    EXPECT_TRUE(filter.GetGroup1000({3}, a) && filter.GetGroup2000({1}, b) &&
                filter.GetGroup3000({2}, c));
    EXPECT_TRUE(Near({a.second.y, b.second.x, c.pair[1]}, {5, 6, 7}));
    // A component without a track is marked, so it cannot be taken for a real 0.
    EXPECT_EQ(a.first.x, kNoValue);

    Start({{straight, Playing("reel", {"reel"})}});
    Play("reel", 1);
    // The same reel on layer 1, over a first layer without bounds, does not give the instance any.
    EXPECT_FALSE(inst->HasAnimatedBounds());
}

}  // namespace
}  // namespace qelAnim
