/*
 * Covers things that follow something else in the scene: pivots and their listeners, a pivot on a
 * creature's bone, named sim groups and drawables with a transform. Notifications are checked as a
 * string of letters, one for each call, so both their order and their number count. The tests that
 * need live creatures or frames use the shared scene fixture.
 */
#include "scene/AttrDrawable.h"
#include "scene/SimGroup.h"
#include "scene/pivot/CreatureBonePivot.h"
#include "tests/engine/scene/SceneTest.h"

namespace qelScene {
namespace {

using FollowerTest = SceneTest;

/// Writes its letter whenever its parent moves.
struct Echo : MatrixPivot {
    Echo(char letter, std::string& log) : letter(letter), log(log) {}

    // Logs before calling the base, so a parent's letter comes before those of its own listeners.
    void OnParentChanged() override
    {
        log += letter;
        MatrixPivot::OnParentChanged();
    }

    char letter;
    std::string& log;
};

TEST(Pivot, TellsItsListenersDepthFirstAndTheNewestFirst)
{
    std::string log;
    MatrixPivot top({1, 2, 3}, {});
    Echo a('a', log), c('c', log);
    auto b = std::make_unique<Echo>('b', log);
    EXPECT_TRUE(top.AttachListener(a) && top.AttachListener(*b) && b->AttachListener(c));
    // Refused in turn: c already has a parent, top is an ancestor of c and would close a loop, and
    // c hangs from b, not directly from top.
    EXPECT_FALSE(a.AttachListener(c));
    EXPECT_FALSE(c.AttachListener(top));
    EXPECT_FALSE(top.DetachListener(c));

    top.SetRotation({0, 0, 1});
    EXPECT_EQ(log, "bca");
    EXPECT_TRUE(Near(top.GetMatrix()->GetTranslation(), {1, 2, 3}));

    // Destroying b unhooks it from top and leaves c without a parent, so the next move adds only
    // the letter of a.
    b.reset();
    top.SetPosition(kOrigin);
    EXPECT_EQ(log, "bcaa");
    EXPECT_EQ(c.GetParent(), nullptr);
}

TEST_F(FollowerTest, ABonePivotMovesWithEachUpdateAndOutlivesItsCreature)
{
    AddFigureClass({.behavior = "spy"});
    Creature& figure = Birth("figure");
    figure.SetUpdateInterval(0);
    static_cast<Spy*>(figure.GetBehavior())->step = kAxisY;
    const auto pivot = MakeRef<CreatureBonePivot>(AllocKind::Game, figure, kHead);
    std::string log;
    Echo listener('m', log);
    pivot->AttachListener(listener);

    RunFrames(3);
    // Setting a position by hand neither notifies the listener nor moves the pivot off its bone.
    pivot->SetPosition(kOrigin);
    KillCreature(&figure);
    RunFrames(3);
    EXPECT_EQ(log, "mmm");
    // The head rests at (5, 0, 10) and three updates of one unit along y make (5, 3, 10), which
    // remains after the creature is gone.
    EXPECT_TRUE(Near(pivot->GetMatrix()->GetTranslation(), {5, 3, 10}, 0.01f));
}

TEST_F(FollowerTest, ASimGroupIsSharedByNameAndEndsWithItsLastLink)
{
    const WeakPtr<SimGroup> watch = [&] {
        const RefPtr<SimGroup> group = FindOrCreateSimGroup("water"_sym);
        EXPECT_EQ(FindOrCreateSimGroup("water"_sym), group);
        EXPECT_NE(FindOrCreateSimGroup("fire"_sym), group);
        group->Start();
        // The strong reference ends with the lambda, so the test itself no longer keeps the group
        // alive; from here it only watches.
        return group;
    }();
    Creature* members[] = {&Birth(), &Birth()};
    for (Creature* member : members) {
        watch->Link(member->GetThread());
    }
    for (Creature* member : members) {
        ASSERT_TRUE(watch);
        member->Destroy();
    }
    EXPECT_FALSE(watch);
    EXPECT_FALSE(FindOrCreateSimGroup("water"_sym)->IsRunning());
}

TEST_F(FollowerTest, AnAttrDrawableIsPlacedOnceItHasGoneFarEnough)
{
    struct Prop : AttrDrawable {
        void Draw(int32_t) override {}
    } prop;
    Mat44 matrix = MatrixTranslation({70, 0, 0});
    prop.SetTransform(&matrix);
    prop.GetAttr(true);
    RunFrames(6);
    EXPECT_FALSE(prop.IsInList());

    // The matrix is changed in place, with no second SetTransform, so the prop has to read it
    // through the pointer it was given.
    matrix.SetTranslation({73, 0, 0});
    RunFrames(6);
    EXPECT_TRUE(prop.IsInList());
}

}  // namespace
}  // namespace qelScene
