/*
 * Checks how a region is read from its resource, and what it then answers about its actors,
 * packages, cell groups and navigation sets. Most tests describe a region with RegionWriter and
 * pass its payload through Read, which has the loader parse it and then takes the finished region
 * out. Others step a loader context by hand, to see it wait for data or finish in a single update.
 * The loader is a singleton that is created and destroyed around each test, so no region carries
 * over to the next.
 */
#include "regions/RegionLoader.h"
#include "script/ScriptPackage.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/files/Damage.h"
#include "tests/support/regions/RegionWriter.h"
#include "tests/support/script/ScriptWorld.h"

#include <gmock/gmock.h>

namespace qelScene {
namespace {

using namespace support;

class RegionDBaseTest : public testing::Test {
protected:
    RegionDBaseTest() { RegionLoader::Create(); }
    ~RegionDBaseTest() override { RegionLoader::Destroy(); }

    // Load files the region under "vault" and Take removes it again, which leaves the name free
    // for the next call. Bytes that yield no region come out as a null pointer.
    static RefPtr<RegionDBase> Read(ResourceInput& input)
    {
        RegionLoader::Get().Load(input, "vault"_sym);
        return RegionLoader::Get().Take("vault");
    }
    // Uses what the writer holds at this moment, so a test can add more to vault and read a
    // second, different region.
    RefPtr<RegionDBase> Read() const
    {
        MemoryInput input(vault.GetPayload());
        return Read(input);
    }

    // Members are built before the constructor's body runs and destroyed after the destructor's,
    // so the script world is there before the loader and outlives it.
    ScriptWorld scripts;
    RegionWriter vault{"vault"};
};

// These bytes do not come from RegionWriter, so a mistake that the writer and the reader had in
// common would show up here.
TEST_F(RegionDBaseTest, ReadsAFileSpelledOutInBytes)
{
    // clang-format off
    const Bytes file = {
        't', 'o', 'p', 0, 0, 0, 0, 0,  229, 0, 0, 0,  7, 0, 0, 0,
        's', 0, 0, 0, 0, 0, 0, 0,  26, 0, 0, 0,  0, 0, 0, 0,
        3, 0, 0, 0,  'G', 0, 'g', 0, 'R', 0,  0, 0,              // "g" is 0, and "r" is 1
        'r', 0, 0, 0, 0, 0, 0, 0,  185, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0xEE, 0xEE,
        'e', 'n', 't', 'i', 't', 'i', 'e', 's',  20, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0xFF, 0xFF,
        'e', 'n', 't', 'i', 't', 'i', 'e', 's',  80, 0, 0, 0,  0, 0, 0, 0,  0, 0, 1, 0,
        'a', 0, 0, 0, 0, 0, 0, 0,  60, 0, 0, 0,  0, 0, 0, 0,  'N', 0, 'C', 0,
        0, 0, 0x80, 0x3F,  0, 0, 0, 0x40,  0, 0, 0, 0,           // position
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0x40, 0x40,              // rotation
        'X', 0,  1, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,    // group, at marker, no properties
        'o', 't', 'h', 'e', 'r', 0, 0, 0,  17, 0, 0, 0,  0, 0, 0, 0,  0xEE,  0, 0, 0,
        'p', 'a', 'c', 'k', 'a', 'g', 'e', 's',  20, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0,
        'c', 'e', 'l', 'l', 'g', 'r', 'u', 'p',  25, 0, 0, 0,  0, 0, 0, 0,
        2, 0,  0, 0,  0xFF, 0xFF,  0xEE, 0xEE, 0xEE,
    };
    // clang-format on
    const std::string resourceSymbols[] = {"unused", "pkg"};
    // The package's name comes from this list of symbols, passed in beside the bytes: the region
    // reports "pkg", the second entry.
    MemoryInput input(file, resourceSymbols);
    const RefPtr<RegionDBase> region = Read(input);
    ASSERT_TRUE(region);

    EXPECT_EQ(region->GetName(), "r");
    EXPECT_EQ(region->GetPackageName(), "pkg"_sym);
    // No package of that name has been loaded. The region keeps the name all the same, and only
    // the pointer is null.
    EXPECT_EQ(region->GetFirstPackage(), nullptr);
    ASSERT_EQ(region->GetCellGroups().size(), 2u);
    EXPECT_EQ(region->GetCellGroups()[0].name, "g");
    EXPECT_EQ(region->GetCellGroups()[1].name, "");

    EXPECT_EQ(region->GetActorNames(), NameSet{"n"});
    EXPECT_TRUE(Near(region->GetActorPosition("n", "c"), {1, 2, 0}));
    EXPECT_TRUE(Near(region->GetActorRotation("n", "c"), {0, 0, 3}));
    EXPECT_EQ(region->GetActorData("n")->groupName, "X");
    EXPECT_TRUE(region->IsActorAtMarker("n"));
}

// Actors are told apart by class and name together. An unnamed one gets its class name and a
// three-digit number, and that name must be free among all classes: "guard001" already belongs to
// a rat, so the two guards become guard002 and guard003. An actor without a class is dropped.
TEST_F(RegionDBaseTest, FilesActorsByClassAndNamesTheUnnamed)
{
    vault.Actor("rat", "guard001");
    vault.Actor("guard");
    vault.Actor("guard");
    vault.Actor("", "classless");
    vault.Actor("rat", "twin", {1, 0, 0});
    vault.Actor("rat", "twin", {2, 0, 0});
    vault.Actor("cat", "twin", {3, 0, 0});
    const RefPtr<RegionDBase> region = Read();

    Array<EntityRecord> actors;
    region->CollectActors(actors);
    std::vector<std::string> names;
    for (const EntityRecord& actor : actors) {
        names.push_back((actor.className + " " + actor.actorName).CStr());
    }
    // The order is by class and then by name, whatever the order of writing.
    EXPECT_THAT(names, testing::ElementsAre("cat twin", "guard guard002", "guard guard003",
                                            "rat guard001", "rat twin"));
    // Two rats were called "twin". The first one read is kept, so x is 1 and not 2.
    EXPECT_EQ(region->GetActorPosition("twin", "rat").x, 1);
    // With no class given, the name finds the cat, which sorts before the rat although it was
    // written last.
    EXPECT_EQ(region->GetActorClass("twin"), "cat");
    EXPECT_EQ(region->GetActorData("twin")->position.x, 3);
    EXPECT_EQ(region->GetActorData("classless"), nullptr);
    // A name that exists under other classes only gives the zero vector, not the position of a
    // namesake.
    EXPECT_EQ(region->GetActorPosition("twin", "dog"), g_vecZero);
}

// Generated numbers end at 999. Of the 1001 rats, 999 get a numbered name, and the last two are
// both left with an empty one, so the second of them is a duplicate and is dropped: 999 + 1 = 1000
// names.
TEST_F(RegionDBaseTest, RunsOutOfNamesAfter999)
{
    for (int i = 0; i < 1001; ++i) {
        vault.Actor("rat");
    }
    const RefPtr<RegionDBase> region = Read();
    EXPECT_EQ(region->GetActorNames().size(), 1000u);
    EXPECT_NE(region->GetActorData("rat999"), nullptr);
    // The empty name counts among the names, yet looking it up finds nothing.
    EXPECT_EQ(region->GetActorData(""), nullptr);
    EXPECT_EQ(region->MakeUniqueActorName("rat"), "");
    // The numbers are used up for each class separately, so a cat still starts at 001.
    EXPECT_EQ(region->MakeUniqueActorName("cat"), "cat001");
}

TEST_F(RegionDBaseTest, HoldsThePackagesAndTheClassesThatAreLoaded)
{
    scripts.Package("first").Class("door");
    scripts.Load();
    // The package "first" has no class "window", and "absent" is not loaded at all. Neither makes
    // the read fail; they just add no script.
    vault.Package("first", {"door", "window"}).Package("absent", {"door"});

    const RefPtr<RegionDBase> region = Read();
    // The region goes by the name of the last package listed, loaded or not, while GetFirstPackage
    // gives the first.
    EXPECT_EQ(region->GetPackageName(), "absent"_sym);
    EXPECT_EQ(region->GetFirstPackage()->GetName(), "first"_sym);
    EXPECT_THAT(std::vector(region->GetScripts().begin(), region->GetScripts().end()),
                testing::ElementsAre(&scripts.GetLoadedClass("door")));
}

TEST_F(RegionDBaseTest, AnOverlayGoesByTheNavigationPointsOfItsBase)
{
    // Read before the navigation set is added, so the overlay has none of its own, and what it
    // finds below can only come from the base.
    const RefPtr<RegionDBase> overlay = Read();
    vault.NavSet({"Patrol", true, {{.position = {1, 2, 3}, .type = "JumpPoint"}}});
    RefPtr<RegionDBase> base = Read();

    overlay->SetBaseRegion(base);
    EXPECT_EQ(overlay->GetNavSetManager().Find("Patrol"_sym), 0);
    EXPECT_TRUE(overlay->GetNavSetManager().GetSet(0)->IsLoop());
    // The overlay does not keep its base alive. Once the last handle is gone, the overlay has no
    // sets any more.
    base.Reset();
    EXPECT_EQ(overlay->GetNavSetManager().GetCount(), 0);
}

TEST_F(RegionDBaseTest, TheLoaderWaitsForTheWholeFileAndKeepsTheFirstOfAName)
{
    MemoryInput input(vault.GetPayload());
    // One byte short of the whole file is enough to block the update, and the same context goes on
    // when the rest arrives.
    input.SetArrived(input.GetRemaining() - 1);
    const LoaderContextPtr context = RegionLoader::Get().CreateContext(input, "vault"_sym);
    EXPECT_EQ(context->Update(), LoadStatus::Blocked);
    input.SetArrived(UINT32_MAX);
    EXPECT_EQ(context->Update(), LoadStatus::Done);
    context->Finish();

    // The region from the context is still filed as "vault", without actors. The one with the rat
    // comes second under that name and is discarded, so Read hands out the earlier region.
    vault.Actor("rat");
    EXPECT_TRUE(Read()->GetActorNames().empty());
    // Nothing is left to take: the second region was not kept waiting behind the first.
    EXPECT_EQ(RegionLoader::Get().Take("vault"), nullptr);
}

TEST_F(RegionDBaseTest, ReadsAWholeChunkOfActorsInOneSlice)
{
    // Far more than a slice of one record each would let through.
    constexpr int kActors = 3000;
    // Each rat has a name of its own, since duplicates would be dropped and spoil the count at the
    // end.
    for (int i = 0; i < kActors; ++i) {
        vault.Actor("rat", ("rat" + std::to_string(i)).c_str());
    }
    MemoryInput input(vault.GetPayload());
    const LoaderContextPtr context = RegionLoader::Get().CreateContext(input, "vault"_sym);
    // A single update has to reach Done. Any other status would mean that the reading had stopped
    // between records.
    EXPECT_EQ(context->Update(), LoadStatus::Done);
    context->Finish();
    Array<EntityRecord> actors;
    RegionLoader::Get().Take("vault")->CollectActors(actors);
    EXPECT_EQ(actors.GetCount(), uint32_t{kActors});
}

TEST_F(RegionDBaseTest, SurvivesDamage)
{
    // Packages, a cell group, a navigation set and actors with and without properties are all in
    // the payload, so the damage can strike the reading of each.
    vault.Package("vault", {"door"}).CellGroup("hall").NavSet({"patrol", false, {{}}});
    vault.Actor("guard").properties.Block().U32(7);
    vault.Actor("rat", "nibbles");
    ExpectSurvivesDamage(vault.GetPayload(),
                         [](ResourceInput& input) { return static_cast<bool>(Read(input)); });
}

}  // namespace
}  // namespace qelScene
