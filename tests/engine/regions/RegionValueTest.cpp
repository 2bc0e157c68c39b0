/*
 * Calls the script methods of a region value and checks that it finds creatures by name and by
 * script class while its region is loaded, and nothing before that or after a reset.
 */
#include "natives/world/RegionNatives.h"
#include "tests/support/regions/RegionFixture.h"

#include <gtest/gtest.h>

namespace qelNatives {
namespace {

using namespace support;

TEST(RegionValue, FindsCreaturesOnlyWhileItsRegionIsLoaded)
{
    RegionFixture world;
    world.scripts.Package("creatures").Class("dorskspawner", "creaturescript");
    // "pad" only derives from "dorskspawner", so the search has to accept subclasses. "guard" is
    // the actor that it must pass over.
    world.scripts.Class("pad", "dorskspawner");
    world.scripts.Class("guard", "creaturescript");
    world.scripts.Load();
    BundleWriter bundle;
    RegionWriter hall("hall");
    for (const std::string name : {"guard", "pad"}) {
        world.AddCreatureClass(bundle, name, {.scriptClass = name});
        hall.Actor(name, name + "1");
    }
    world.Install(hall, bundle);

    const Probe region = world.scripts.Value("region");
    // The value can name a region that is not loaded yet. The name comes back in lower case, and
    // the search gives an empty pointer.
    region.Assign(NTRegion::ParseText("Hall").value());
    EXPECT_EQ(region.Call<Symbol>("getname"), "hall"_sym);
    EXPECT_FALSE(region.Call<WeakPtr<Creature>>("getdorskspawner"));

    ASSERT_TRUE(world.LoadRegion("hall"));
    const auto find = [&](const char* name) {
        return region.Call<WeakPtr<Creature>>("getcreatureinregionbyname", name).Get();
    };
    ASSERT_TRUE(find("guard1") && find("pad1"));
    EXPECT_FALSE(find("pad2"));
    EXPECT_EQ(region.Call<WeakPtr<Creature>>("getdorskspawner").Get(), find("pad1"));

    region.Call("reset");
    // Hall itself is still loaded here, so both answers come from the value no longer naming a
    // region.
    EXPECT_TRUE(region.Call<bool>("isempty") && region.Call<bool>("isdumped"));
}

}  // namespace
}  // namespace qelNatives
