/*
 * Checks reference counts and the table of entries behind weak pointers, mostly with links that
 * can hold one another. A weak pointer reads null once its object dies, while its entry stays
 * taken until the last holder lets go. The fixture's leak check outlives the pointers local to
 * each test, so it compares after they have released their objects.
 */
#include "core/object/WeakPtr.h"
#include "platform/kernel/Console.h"
#include "tests/support/core/LeakCheck.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

struct Link : RefCounted {
    RefPtr<Link> next;
};

class RefCountedTest : public testing::Test {
protected:
    static RefPtr<Link> MakeLink() { return MakeRef<Link>(AllocKind::Misc); }

    support::LeakCheck leaks;
};

TEST_F(RefCountedTest, AssignmentHoldsTheNewTargetBeforeReleasingTheOld)
{
    RefPtr<Link> head = MakeLink();
    head->next = MakeLink();
    const WeakPtr<Link> first = head, second = head->next;

    // The source lies inside the object being replaced. Releasing the old target first would
    // destroy that reference before it was taken.
    head = head->next;
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, head);
    EXPECT_EQ(head->GetRefCount(), 1);
}

TEST_F(RefCountedTest, AReferenceReadsNullWhileItsTargetDies)
{
    struct Watcher : RefCounted {
        // Runs while the assignment below is releasing the object, so the reference has to be
        // cleared before the release.
        ~Watcher() override { EXPECT_FALSE(*holder); }
        RefPtr<Watcher>* holder;
    };
    RefPtr<Watcher> holder = MakeRef<Watcher>(AllocKind::Misc);
    holder->holder = &holder;
    holder = nullptr;
}

TEST_F(RefCountedTest, AWeakEntryOutlivesItsObjectAndIsThenReusedFirst)
{
    RefPtr<Link> link = MakeLink();
    WeakPtr<Link> weak = link;
    const WeakHandle* entry = weak.GetHandle();
    // The weak pointer and this temporary make two holders; the third stands for the living
    // object.
    EXPECT_EQ(WeakPtr<Link>(link).GetHandle()->GetHolderCount(), 3);

    link.Reset();
    const RefPtr<Link> other = MakeLink();
    EXPECT_NE(WeakPtr<Link>(other).GetHandle(), entry);
    EXPECT_FALSE(weak);

    weak.Reset();
    EXPECT_EQ(WeakPtr<Link>(MakeLink()).GetHandle(), entry);
}

TEST_F(RefCountedTest, FindsAnObjectWhoseCountedBaseIsNotItsFirst)
{
    struct Listener {
        virtual ~Listener() = default;
    };
    // Listener comes first, so the counted base lies at an offset and conversions must adjust the
    // address.
    struct Both : Listener, Link {};
    Both* both = new (AllocKind::Misc) Both;
    const RefPtr<Both> strong = both;
    const WeakPtr<Both> weak = strong;
    EXPECT_EQ(strong.Get(), both);
    EXPECT_EQ(weak.Get(), both);
    EXPECT_EQ(WeakPtr<Link>(weak).Get(), static_cast<Link*>(both));
}

TEST_F(RefCountedTest, ACopyStartsWithoutReferences)
{
    const RefPtr<Link> original = MakeLink();
    const WeakPtr<Link> weak = original;
    {
        // The copy must not share the original's weak entry, or its end would make the weak
        // pointer read null.
        const Link copy = *original;
        EXPECT_EQ(copy.GetRefCount(), 0);
    }
    EXPECT_TRUE(weak);
}

TEST(RefCountedDeathTest, AFullWeakTableEndsTheProgram)
{
    const auto exhaust = [] {
        const host::ConsoleCapture muted;
        // Goes one past the entry count. The links are never released, so each keeps its entry.
        for (uint32_t i = 0; i <= WeakHandleTable::GetEntryCount(); ++i) {
            (new (AllocKind::Misc) Link)->GetWeakIndex();
        }
    };
    EXPECT_EXIT(exhaust(), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
}  // namespace qelSys
