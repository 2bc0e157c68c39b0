/*
 * Parks chains of reference-counted links in a ReleaseSet and checks when they are deleted. While
 * a set is pushed as release owner, an object that loses its last reference goes into that set
 * instead of being deleted at once. Sweeping a link releases its child into the same set, so a
 * chain comes apart link by link, and s_alive counts what is left.
 */
#include "files/resource/ReleaseSet.h"

#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelResource {
namespace {

struct Link : RefCounted {
    explicit Link(RefPtr<Link> child) : child(std::move(child)) { ++s_alive; }
    ~Link() override { --s_alive; }

    static inline int s_alive = 0;
    RefPtr<Link> child;
};

RefPtr<Link> MakeChain(int length)
{
    return length == 0 ? nullptr : MakeRef<Link>(AllocKind::Misc, MakeChain(length - 1));
}

class ReleaseSetTest : public testing::Test {
protected:
    void ParkChain(int length)
    {
        PushReleaseOwner(set);
        // The returned chain is a temporary that dies at the end of this statement, so its head is
        // released between the push and the pop.
        MakeChain(length);
        PopReleaseOwner();
    }

    // Declared before the set and so destroyed after it: what the set frees at its own end is gone
    // before the check is over.
    support::LeakCheck leaks;
    ReleaseSet set;
};

TEST_F(ReleaseSetTest, AZeroBudgetDeletesOneObjectOfACascadePerSweep)
{
    ParkChain(3);
    for (int alive = 3; alive > 0; --alive) {
        EXPECT_EQ(Link::s_alive, alive);
        // The third sweep returns true as well, although it deletes the last link. It takes a
        // further sweep, with nothing to delete, to get false.
        EXPECT_TRUE(set.Sweep(kZeroTicks));
    }
    EXPECT_EQ(Link::s_alive, 0);
    EXPECT_FALSE(set.Sweep(kZeroTicks));
    EXPECT_EQ(GetDeferredReleaseOwner(), nullptr);
}

TEST_F(ReleaseSetTest, SweepsForAsLongAsItsBudgetLasts)
{
    ParkChain(200);
    EXPECT_TRUE(set.Sweep(MicrosecondsToTicks(20)));
    EXPECT_TRUE(Link::s_alive > 0 && Link::s_alive < 199) << Link::s_alive;
    EXPECT_FALSE(set.Sweep(MicrosecondsToTicks(1'000'000)));
    EXPECT_EQ(Link::s_alive, 0);
}

TEST_F(ReleaseSetTest, AnObjectThatIsHeldAgainSurvives)
{
    RefPtr<Link> held = MakeChain(1);
    Link* object = held;
    PushReleaseOwner(set);
    held.Reset();
    PopReleaseOwner();
    // The raw pointer is still valid because Reset parked the object instead of deleting it.
    held = object;

    EXPECT_FALSE(set.Sweep(kZeroTicks));
    EXPECT_EQ(set.GetCount(), 1u);
    set.Clear();
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST_F(ReleaseSetTest, TheInnermostOwnerGetsTheObjects)
{
    ReleaseSet outer;
    PushReleaseOwner(outer);
    ParkChain(2);
    EXPECT_TRUE(set.Sweep(kZeroTicks));
    // The child of the swept link went back to set, although outer is the current owner here.
    EXPECT_EQ(outer.GetCount(), 0u);
    MakeChain(1);
    PopReleaseOwner();
    EXPECT_EQ(outer.GetCount(), 1u);
    EXPECT_EQ(set.GetCount(), 1u);
}

}  // namespace
}  // namespace qelResource
