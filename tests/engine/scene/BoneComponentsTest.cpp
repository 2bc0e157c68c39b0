/*
 * Poses a small figure through trackers, modifiers and ribbons and reads the result from the
 * position of its head. At rest the head is at {5, 0, 10}, 5 units along X from the neck it turns
 * about, so expected positions follow from simple angles. Trackers and modifiers work on an
 * animation layer, and several tests check that the layer is left properly when its user ends.
 * Ribbons are components found by id, and are judged by the vertices they produce.
 */
#include "anim/AnimationInst.h"
#include "core/math/Colors.h"
#include "scene/components/BoneModifier.h"
#include "scene/components/BoneRibbon.h"
#include "scene/components/BoneTracker.h"
#include "tests/engine/scene/SceneTest.h"

namespace qelScene {
namespace {

struct BoneTest : SceneTest {
    static constexpr int32_t kBones[] = {kNeck};
    static constexpr float kWeights[] = {1};
    static constexpr int kWanted = 100;

    Creature& MakeFigure()
    {
        AddFigureClass();
        return Birth("figure");
    }

    Vec4 GetHeadAfter(float seconds)
    {
        // The animation has to run first, as trackers take effect there and the bone position is
        // read from the outcome.
        figure.RunAnimation(seconds);
        return figure.GetBonePosition(kHead);
    }

    uint32_t AddRibbon(float fade = 0)
    {
        return BoneRibbon::Append(
            figure, MakeComponent<BoneRibbon>(kNeck, ColorRed, kHead, ColorBlue, false, fade));
    }

    // Initialised from a member function, which works because the scene of the base class is set
    // up by then.
    Creature& figure = MakeFigure();
};

TEST_F(BoneTest, ATrackerSnapsToItsFirstTargetAndThenTurnsAtItsSpeed)
{
    BoneTracker tracker;
    tracker.Create(&figure, 1, kBones, kWeights, kWanted, kNoClaim);
    tracker.SetMaxSpeed(45);
    tracker.TrackPosition({0, 50, 10});
    // The speed limit does not hold for the first target: a turn of 90 degrees is complete after a
    // hundredth of a second.
    EXPECT_TRUE(Near(GetHeadAfter(0.01f), {0, 5, 10}, 0.05f));

    // The limit is on the angle between quaternions, which is half the turn.
    tracker.TrackPosition({50, 0, 10});
    const float diagonal = 5 * std::sqrt(0.5f);
    // Half a second at 45 allows 22.5 degrees between quaternions, hence a turn of 45, and the
    // head stops halfway between the Y and X axes.
    EXPECT_TRUE(Near(GetHeadAfter(0.5f), {diagonal, diagonal, 10}, 0.05f));

    tracker.Release();
    EXPECT_EQ(figure.GetAnimInst()->FindLayer(1), nullptr);
    EXPECT_TRUE(Near(GetHeadAfter(0.01f), {5, 0, 10}, 0.05f));
}

TEST_F(BoneTest, ATrackerKeepsToItsLimitsAndFadesOutWhenItsTargetDies)
{
    Creature& target = Birth({.position = {0, 50, 10, 1}});
    BoneTracker tracker;
    tracker.Create(&figure, 1, kBones, kWeights, kWanted, kNoClaim);
    tracker.LimitRotation(kNeck, {0, 0, -kPi / 6}, {0, 0, kPi / 6});
    tracker.TrackCreature(&target, 0);
    // The target asks for 90 degrees but the limit is 30, and 5 * sin(30) = 2.5.
    EXPECT_NEAR(GetHeadAfter(0.01f).y, 2.5f, 0.05f);

    tracker.GetHandle()->SetFadeRate(2);
    target.Destroy();
    GetHeadAfter(0.25f);
    // A rate of 2 per second takes away 0.5 in a quarter of a second. Another quarter brings the
    // weight to zero and the head back to rest.
    EXPECT_EQ(tracker.GetHandle()->GetWeight(), 0.5f);
    EXPECT_TRUE(Near(GetHeadAfter(0.25f), {5, 0, 10}, 0.05f));
}

TEST_F(BoneTest, ATrackerLeavesALayerThatWasTakenFromIt)
{
    BoneTracker tracker;
    tracker.Create(&figure, 1, kBones, kWeights, kWanted, kNoClaim);
    figure.GetAnimInst()->PlaySequenceByName("walk"_sym, &figure, 1);
    // The layer now plays a sequence, so neither this call nor the release may touch it.
    tracker.LimitRotation(kNeck, {}, {});
    tracker.Release();
    EXPECT_NE(figure.GetAnimInst()->FindLayer(1), nullptr);
}

TEST_F(BoneTest, TrackersAndModifiersIgnoreWhatCannotBe)
{
    const int32_t strays[] = {-1, 99, INT32_MAX};
    const float weights[] = {1, 1, 1};
    for (Creature* creature : {&figure, &Birth(), static_cast<Creature*>(nullptr)}) {
        // One layer below the range, one inside and one just past its end. Inside the range only
        // the bone numbers are wrong, so they are tested on their own.
        for (const int layer : {-1, 1, kLayerCount}) {
            BoneTracker tracker;
            tracker.Create(creature, layer, strays, weights, kWanted, kNoClaim);
            tracker.TrackPosition({0, 50, 0});
            EXPECT_TRUE(Near(GetHeadAfter(0.01f), {5, 0, 10}, 0.05f));
            BoneModifier modifier;
            modifier.Create(creature, layer, strays, kWanted, kNoClaim);
            modifier.SetTranslation(99, {1, 1, 1});
            EXPECT_TRUE(Near(GetHeadAfter(0.01f), {5, 0, 10}, 0.05f));
        }
    }
}

TEST_F(BoneTest, AModifierPosesABoneAndThoseBelowItWhileItLives)
{
    auto modifier = MakeComponent<BoneModifier>();
    modifier->Create(&figure, 2, kBones, kWanted, kNoClaim);
    EXPECT_TRUE(Near(figure.GetBonePosition(kHead), {5, 0, 10}, 0.01f));
    modifier->SetTransform(kNeck, {0, 0, 4}, {0, 0, kPi / 2}, {2, 2, 2});
    // The neck is raised by 4, and the head's offset of 5 is doubled and turned onto the Y axis: y
    // is 10 and z is 10 + 4.
    EXPECT_TRUE(Near(figure.GetBonePosition(kHead), {0, 10, 14}, 0.05f));
    modifier.reset();
    EXPECT_TRUE(Near(figure.GetBonePosition(kHead), {5, 0, 10}, 0.01f));
}

TEST_F(BoneTest, ARibbonTrailsTheLastEightSamplesAndFades)
{
    BoneRibbon& ribbon = *BoneRibbon::Find(figure, AddRibbon(2));
    ribbon.SetTexture(nullptr, 0.5f, 2);
    for (int sample = 0; sample < 12; ++sample) {
        figure.SetTransform({0, 1.0f * sample, 0}, {});
        ribbon.UpdateAll(figure, 1.0f / 30);
        // One sample alone makes no surface. From the second on, each adds a quad of four
        // vertices, up to eight quads or 32 vertices.
        ASSERT_EQ(ribbon.GetVertices().size(), 4u * std::min(sample, 8));
    }

    const std::span<const PrimitiveVertex> vertices = ribbon.GetVertices();
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        // Vertices run round the quad, two on the newer edge and two on the older. Vertex 5 has
        // age 1 at the neck and vertex 7 age 2 at the head. The newest sample was at y 11, so age
        // also gives the position.
        const uint32_t age = i / 4 + (i % 4 >= 2);
        const bool atHead = i % 4 == 0 || i % 4 == 3;
        const PrimitiveVertex& vertex = vertices[i];
        EXPECT_TRUE(
            Near({vertex.x, vertex.y, vertex.z}, {atHead ? 5.0f : 0, 11.0f - age, 10}, 0.01f));
        // Alpha loses 8 per step and is down to 191 at the oldest edge.
        EXPECT_EQ(vertex.colour, (255 - 8 * age) << 24 | (atHead ? 0x0000ff : 0xff0000)) << i;
        EXPECT_EQ(vertex.u, atHead ? 0.5f : 0);
        // The texture's 2 repeats are spread over eight quads, 0.25 each.
        EXPECT_EQ(vertex.v, 0.25f * age);
    }
}

TEST_F(BoneTest, RemovingARibbonKeepsTheOthers)
{
    const uint32_t ids[] = {AddRibbon(), AddRibbon(), AddRibbon(), AddRibbon()};
    // The second 0 names a ribbon that is already gone and must not remove another in its place.
    for (const int index : {0, 2, 0}) {
        BoneRibbon::Remove(figure, ids[index]);
    }
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(BoneRibbon::Find(figure, ids[index]) != nullptr, index % 2 == 1);
    }
}

}  // namespace
}  // namespace qelScene
