/*
 * Drives the incremental collector over graphs of nodes and checks which of them survive. A cycle
 * marks from the root pointers, finalises what it did not reach and then sweeps; Update advances
 * it by a slice, so a test can change the graph between slices, whereas FullCollect needs no
 * slicing by the test. Nodes record themselves and their finalisations in statics. The fixture
 * creates the collector before each test and closes it afterwards, when no node may be left.
 */
#include "core/memory/Heap.h"
#include "core/object/GCPtr.h"
#include "core/text/Symbol.h"
#include "platform/kernel/Console.h"

#include <gmock/gmock.h>

#include <random>
#include <set>
#include <vector>

namespace qelSys {
namespace {

class Node final : public GCObject {
public:
    // Holds addresses, so a pointer to a deleted node can be looked up here without being
    // followed.
    static inline std::set<Node*> s_live;
    static inline int s_finalizeCount = 0;

    explicit Node(size_t linkCount = 0) : links(linkCount)
    {
        EnableMarkReferences();
        EnableFinalize();
        s_live.insert(this);
    }

    // Passes on null links as well. It reads the fields at the moment of marking, so a later store
    // to unseen goes unnoticed unless the node is marked again.
    void MarkReferences() override
    {
        std::ranges::for_each(links, Grey);
        Grey(unseen);
    }
    void Finalize() override
    {
        // Sets the flag and reads its old value in one step, so a second call fails the test.
        EXPECT_FALSE(std::exchange(finalized, true));
        ++s_finalizeCount;
        if (onFinalize) {
            onFinalize();
        }
    }
    Symbol GetTypeName() const override { return Symbol("Node"); }

    std::vector<ScriptRef<Node>> links;
    Node* unseen = nullptr;  ///< Stored without the barrier.
    std::function<void()> onFinalize;
    bool finalized = false;

private:
    // Private, so that a test can't delete a node or keep one on the stack; that is left to the
    // collector.
    ~Node() override { s_live.erase(this); }
};

class GarbageCollectorTest : public testing::Test {
protected:
    GarbageCollectorTest()
    {
        GarbageCollector::Create();
        Node::s_finalizeCount = 0;
    }
    ~GarbageCollectorTest() override
    {
        // Runs after the test body, when its local root pointers are gone and can no longer hold a
        // node.
        EXPECT_TRUE(GarbageCollector::Destroy());
        EXPECT_TRUE(Node::s_live.empty());
    }

    static GarbageCollector& Collector() { return GarbageCollector::Get(); }
    // Membership comes first: only a node that still exists may be asked for its flag. One that is
    // finalised but not yet deleted counts as dead.
    static bool IsLive(Node* node) { return Node::s_live.contains(node) && !node->finalized; }
    // Uses the smallest slices, to stop close to the start of the phase. It returns at once if the
    // phase is already current, so a cycle must be started before waiting for Idle.
    static void RunUntil(GCPhase phase)
    {
        while (GarbageCollector::GetPhase() != phase) {
            Collector().Update(1);
        }
    }
};

// A plain breadth-first walk that serves as the reference for the collector's marking. Null is
// entered as seen beforehand, so empty roots and links are passed over.
std::vector<Node*> FindReachable(const std::vector<GCRootPtr<Node>>& roots)
{
    std::vector<Node*> found;
    std::set<Node*> seen = {nullptr};
    const auto visit = [&](Node* node) {
        if (seen.insert(node).second) {
            found.push_back(node);
        }
    };
    std::ranges::for_each(roots, visit);
    // Uses an index because visit appends to the vector during the loop. At a deleted node the
    // walk stops without following it, but the node stays in the result, so the caller's check of
    // it fails.
    for (size_t i = 0; i < found.size() && Node::s_live.contains(found[i]); ++i) {
        std::ranges::for_each(found[i]->links, visit);
    }
    return found;
}

TEST_F(GarbageCollectorTest, SlicesAgainstAChangingGraphFreeAllGarbageAndNothingLive)
{
    constexpr size_t kLinks = 3;
    std::mt19937 random(7);
    std::vector<GCRootPtr<Node>> roots(12);
    for (auto& root : roots) {
        root = new Node(kLinks);
    }
    for (int turn = 0; turn < 3000; ++turn) {
        const std::vector<Node*> reachable = FindReachable(roots);
        ASSERT_TRUE(std::ranges::all_of(reachable, IsLive)) << turn;
        // Picks from the walk made at the top of the turn. Update comes after the edits, so a node
        // that an edit has just cut off can still be written to.
        const auto pick = [&] { return reachable[random() % reachable.size()]; };
        // Whatever the overwritten link held may become garbage here.
        pick()->links[random() % kLinks] = new Node(kLinks);
        // Moving a link hides its target from the marker, but for the barrier.
        Node* moved = std::exchange(pick()->links[random() % kLinks], nullptr);
        if (moved && random() % 4 == 0) {
            roots[random() % roots.size()] = moved;
        } else {
            pick()->links[random() % kLinks] = moved;
        }
        Collector().StartCycle();
        Collector().Update(1 + random() % 8);
    }
    // 12 + 3000 nodes are made in all, so most of them must have been finalised by the slices,
    // before the full collection below.
    EXPECT_GT(Node::s_finalizeCount, 2000);
    Collector().FullCollect();
    // Equal sizes mean that no garbage is left, not merely that nothing live was lost.
    EXPECT_EQ(Node::s_live.size(), FindReachable(roots).size());
    EXPECT_EQ(Collector().GetCount(), int(Node::s_live.size()));
}

TEST_F(GarbageCollectorTest, SurvivesAFullGreyStackAndAGrowingTable)
{
    // With two nodes behind each link, there are twice the table's initial capacity of them plus
    // the hub, so the table has to grow.
    const GCRootPtr<Node> hub = new Node(GCHandleTable::kInitialCapacity);
    for (auto& link : hub->links) {
        link = new Node(1);
        link->links[0] = new Node;
    }
    Collector().FullCollect();
    EXPECT_EQ(Node::s_finalizeCount, 0);

    // Handles come in rising order, so more than a slice's time is needed to sweep them.
    hub->links.clear();
    Collector().StartCycle();
    Collector().Update(INT32_MAX);
    EXPECT_NE(GarbageCollector::GetPhase(), GCPhase::Idle);
    RunUntil(GCPhase::Idle);
    EXPECT_EQ(Collector().GetCount(), 1);
}

TEST_F(GarbageCollectorTest, ShadesAnObjectByItsExactAddressOnly)
{
    // Thousands of objects made and destroyed in a random order, so that the lookup grows and
    // many leave it from the middle of a crowded run.
    constexpr uint32_t kMadeEachRound = 1800;
    std::mt19937 random(11);
    std::vector<Node*> nodes;
    for (int round = 0; round < 3; ++round) {
        for (uint32_t i = 0; i < kMadeEachRound; ++i) {
            nodes.push_back(new Node);
        }
        std::ranges::shuffle(nodes, random);
        // A third goes each round: 1800 leaves 1200, 3000 leaves 2000, and 3800 leaves 2534.
        for (size_t i = nodes.size() / 3; i > 0; --i) {
            Collector().DestroyObject(*nodes.back());
            nodes.pop_back();
        }
    }

    Collector().StartCycle();
    std::vector<Node*> shaded;
    std::vector<Node*> passed;
    for (Node* node : nodes) {
        std::vector<Node*>& group = random() % 2 ? shaded : passed;
        group.push_back(node);
        const auto* address = reinterpret_cast<const std::byte*>(node);
        // No node is rooted, so shading alone decides. An address one byte into a node must not
        // count as that node.
        Collector().ShadeIfObject(&group == &shaded ? address : address + 1);
    }
    RunUntil(GCPhase::Idle);
    EXPECT_TRUE(std::ranges::all_of(shaded, IsLive));
    EXPECT_TRUE(
        std::ranges::none_of(passed, [](Node* node) { return Node::s_live.contains(node); }));
    EXPECT_EQ(Collector().GetCount(), int(shaded.size()));
}

TEST_F(GarbageCollectorTest, ARootAddedBehindTheScanKeepsItsObject)
{
    Node* early = new Node;
    const GCRootPtr<Node> late = new Node;
    Collector().StartCycle();
    Collector().Update(1);
    // The object gets its first root only after the cycle has begun, so the new root itself has to
    // bring it to the marker's notice.
    GCRootPtr<Node> root = early;
    RunUntil(GCPhase::Sweeping);
    EXPECT_TRUE(IsLive(early));

    // Dropping it during a cycle makes the next one follow at once.
    root.Reset();
    RunUntil(GCPhase::Idle);
    EXPECT_FALSE(IsLive(early));
}

// The holder is marked first; then it takes a link unseen from an object that the cycle has not
// reached yet.
TEST_F(GarbageCollectorTest, AnObjectMarkedAgainOnRequestKeepsWhatItTookUnseen)
{
    for (const bool requested : {false, true}) {
        const GCRootPtr<Node> holder = new Node;
        const GCRootPtr<Node> box = new Node(1);
        Node* const taken = box->links[0] = new Node;
        Collector().FullCollect();
        Collector().StartCycle();
        // One slice is enough to mark the holder but not the box, which the assertions below make
        // sure of.
        Collector().Update(1);
        ASSERT_TRUE(holder->IsMarked());
        ASSERT_FALSE(box->IsMarked());

        holder->unseen = taken;
        // Cleared before the box is marked, so the marker finds no path to the node through it,
        // and the holder has already been dealt with.
        box->links[0] = nullptr;
        if (requested) {
            Collector().RequestRemark(*holder);
        }
        RunUntil(GCPhase::Sweeping);
        // Without the request the node is lost although the holder points to it: a store that
        // skips the barrier has to be followed by RequestRemark.
        EXPECT_EQ(IsLive(taken), requested) << requested;
        RunUntil(GCPhase::Idle);
        // After the first pass this pointer is stale, so it is cleared before anything can mark
        // through it.
        holder->unseen = nullptr;
    }
}

TEST_F(GarbageCollectorTest, FinalisesOnceThoughMarkingStartsOver)
{
    Node* first = new Node;
    Node* hub = new Node(600);
    std::ranges::generate(hub->links, [] { return new Node; });
    GCRootPtr<Node> rescued;
    // Rooting the hub from a finaliser makes marking start over. That saves the hub and its links
    // before their own finalisers run, and must not finalise this node twice.
    first->onFinalize = [&] {
        rescued = hub;
        Collector().FullCollect();  // Only asks for another cycle.
    };
    Collector().FullCollect();
    EXPECT_EQ(Node::s_finalizeCount, 1);
    // The hub and its 600 links; the first node is gone.
    EXPECT_EQ(Collector().GetCount(), 601);
}

TEST_F(GarbageCollectorTest, HandlesKeepTheSlotButNotTheObject)
{
    GCHandle<Node> collected = new Node;
    GCHandle<Node> destroyed = new Node;
    Collector().DestroyObject(*destroyed.Get());
    EXPECT_EQ(destroyed.Get(), nullptr);
    EXPECT_NE(collected.Get(), nullptr);

    Collector().FullCollect();
    Collector().FullCollect();
    EXPECT_EQ(collected.Get(), nullptr);
    EXPECT_EQ(Node::s_finalizeCount, 2);
    // Both objects are finalised, but each handle still holds its slot, and the count includes
    // those.
    EXPECT_EQ(Collector().GetCount(), 2);

    collected = destroyed = nullptr;
    Collector().FullCollect();
    EXPECT_EQ(Collector().GetCount(), 0);
}

TEST_F(GarbageCollectorTest, ObjectsMadeDuringTheSweepSurviveItAndOnlyIt)
{
    // Garbage with the lowest handle, so that the first slice of the sweep frees a slot.
    new Node;
    const GCRootPtr<Node> root = new Node;
    Collector().StartCycle();
    RunUntil(GCPhase::Sweeping);
    Collector().Update(1);
    // Takes the slot just freed, which the sweep has passed, so it needs no mark. The next node
    // gets a slot that the sweep has yet to reach and would be freed there if it were not marked.
    Node* behind = new Node;
    Node* ahead = new Node;
    EXPECT_FALSE(behind->IsMarked());
    EXPECT_TRUE(ahead->IsMarked());
    RunUntil(GCPhase::Idle);
    EXPECT_TRUE(IsLive(behind) && IsLive(ahead));
    Collector().StartCycle();
    RunUntil(GCPhase::Idle);
    EXPECT_EQ(Collector().GetCount(), 1);
}

TEST_F(GarbageCollectorTest, TableAlwaysHandsOutTheLowestFreeHandle)
{
    constexpr uint32_t kCount = 64;
    GCObject& object = *new Node;
    GCHandleTable table;
    std::set<uint32_t> free;
    for (uint32_t handle = 1; handle <= kCount; ++handle) {
        ASSERT_EQ(table.Allocate(object), handle);
    }
    std::mt19937 random(3);
    for (int turn = 0; turn < 5000; ++turn) {
        const uint32_t handle = 1 + random() % kCount;
        // The set models the free handles. A handle not yet in it is freed; one already in it is
        // used to check the free run and then the next allocation.
        if (free.insert(handle).second) {
            table.Free(handle);
            continue;
        }
        ASSERT_GT(table.SkipFreeRun(handle), handle);
        // Stops at kCount, since the run may go on into handles that were never given out and are
        // not in the set.
        for (uint32_t skipped = handle; skipped < std::min(table.SkipFreeRun(handle), kCount);) {
            ASSERT_TRUE(free.contains(skipped++));
        }
        // The set is ordered, so its first element is the lowest free handle. It can't be empty
        // here, as it holds the handle drawn above.
        ASSERT_EQ(table.Allocate(object), free.extract(free.begin()).value());
    }
}

using GarbageCollectorDeathTest = GarbageCollectorTest;

TEST_F(GarbageCollectorDeathTest, ATableThatCannotGrowEndsTheGameWithStatusOne)
{
    // Runs in the child process of EXPECT_EXIT, so the exhausted heap is not the one that later
    // tests use.
    const auto exhaust = [] {
        const host::ConsoleCapture muted;
        GCObject& object = *new Node;
        GCHandleTable table;
        // Leaves the heap less room than the grown table needs.
        for (size_t size = 16 << 20; size >= 1024; size /= 2) {
            // Takes blocks of one size until none fits, then halves the size, from 16 MiB down to
            // 1 KiB.
            while (GetMainHeap().Alloc(size, AllocKind::Misc)) {
            }
        }
        for (;;) {
            table.Allocate(object);
        }
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "");
}

TEST_F(GarbageCollectorTest, RefusesToCloseOverARootedObject)
{
    const GCRootPtr<Node> root = new Node;
    const host::ConsoleCapture console;
    // A refusal leaves the collector in place: the fixture closes it again once the root is gone,
    // and that must succeed.
    EXPECT_FALSE(GarbageCollector::Destroy());
    EXPECT_THAT(console.GetText(), testing::HasSubstr("1 allocated nodes\n Active: Node\n"));
}

}  // namespace
}  // namespace qelSys
