/*
 * Tests the script value that creates creatures. Its initial data names a creature class and,
 * optionally, a package and a script class, while the region comes from the creature or region
 * script that owns it. Spawn calls the native and then asks for the last spawn, so after a refused
 * attempt it returns the earlier creature, or null if there is none.
 */
#include "natives/creature/SpawnerNatives.h"

#include "regions/NativeRegionScript.h"
#include "tests/engine/natives/creature/CreatureNativesFixture.h"

namespace qelNatives {
namespace {

using namespace support;

class CreatureSpawner : public CreatureNativesFixture {
protected:
    // Makes "rat" a known creature class; "unicorn" is left unknown on purpose.
    CreatureSpawner() { scene.AddClass("rat"); }

    // Writes the three names in the order in which the value reads them: creature, package,
    // script.
    static AsmValue Spawning(const char* creature, const char* package = "",
                             const char* script = "")
    {
        return NativeData([=](ChunkWriter& out) { out.Name(creature).Name(package).Name(script); });
    }

    Probe DeclareInRegion(const AsmValue& initial)
    {
        return MemberOf(Birth({.region = region}, ClassWith("creaturespawner", initial).name));
    }

    static Creature* Spawn(const Probe& spawner)
    {
        spawner.Call("spawncreature", Vec4{1, 2, 3, 1}, NTRotation({0, 0, 1}));
        return spawner.Call<CreatureValue>("getlastspawn");
    }
};

TEST_F(CreatureSpawner, SpawnsIntoItsOwnersRegionAndRemembersTheLast)
{
    AsmClass& nest = ClassWith("creaturespawner", Spawning("rat"));
    // Both functions push null from script code: the first for position and rotation, the second
    // for the position only, with a default rotation.
    nest.Function("without both")
        .PushNull()
        .PushNull()
        .Get(Probe::kSubject)
        .CallOn("spawncreature");
    nest.Function("without position")
        .Local("turn", "rotation")
        .PushNull()
        .Get("turn")
        .Get(Probe::kSubject)
        .CallOn("spawncreature");
    const Probe spawner = MemberOf(Birth({.region = region}, nest.name));
    Creature* first = Spawn(spawner);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetName(), Symbol("Spawned rat"));
    EXPECT_EQ(first->GetHomeRegion(), region.Get());
    EXPECT_EQ(first->GetPosition(), (Vec4{1, 2, 3, 1}));
    EXPECT_EQ(first->GetRotation().z, 1);

    Spawn(spawner)->Destroy();
    // The last spawn is not kept alive by the spawner, so it reads as null once destroyed.
    EXPECT_FALSE(spawner.Call<CreatureValue>("getlastspawn"));
    Call(spawner.GetScript(), "without both");
    // Still null after the call without both arguments: nothing was spawned.
    EXPECT_FALSE(spawner.Call<CreatureValue>("getlastspawn"));
    Call(spawner.GetScript(), "without position");
    // A missing position alone is no obstacle, and the creature appears at the origin.
    EXPECT_EQ(spawner.Call<CreatureValue>("getlastspawn")->GetPosition(), kOrigin);
    // Three were spawned and one was destroyed, so two remain.
    EXPECT_EQ(spawner.Get<NTCreatureSpawner>().GetSpawned().GetCount(), 2u);
}

TEST_F(CreatureSpawner, GivesOnlyACreaturesScriptClass)
{
    world.Package("sewer");
    world.Class("king", "creaturescript");
    world.Class("clock", "basescript");
    world.Load();

    EXPECT_TRUE(Spawn(DeclareInRegion(Spawning("rat", "sewer", "king")))->GetScriptObject());
    // A class that does not derive from "creaturescript", or a package that is not there, costs
    // the creature its script but not its life.
    EXPECT_FALSE(Spawn(DeclareInRegion(Spawning("rat", "sewer", "clock")))->GetScriptObject());
    EXPECT_FALSE(Spawn(DeclareInRegion(Spawning("rat", "attic", "king")))->GetScriptObject());
    EXPECT_FALSE(Spawn(DeclareInRegion(Spawning("unicorn"))));
}

TEST_F(CreatureSpawner, NeedsARegionFromItsOwnerOrFromACreature)
{
    const Probe spawner = world.Value("creaturespawner", Spawning("rat"));
    // The assignment does not bring along the region of the other spawner's owner.
    spawner.Assign(DeclareInRegion(Spawning("rat")));
    EXPECT_FALSE(Spawn(spawner));

    spawner.Call("setregionfromcreature", &Birth({.region = region}));
    Creature* spawned = Spawn(spawner);
    EXPECT_TRUE(spawned);
    spawner.Call("setregionfromcreature", &Birth());
    // A creature without a region takes the region away again, so this spawn fails and the last
    // one is still the earlier creature.
    EXPECT_EQ(Spawn(spawner), spawned);

    Probe::Assemble(world.Class("level", "nativeregionscript"), "creaturespawner", Spawning("rat"));
    auto& level = static_cast<NativeRegionScript&>(world.Create("level"));
    // A region script has no creature, so its spawner takes the region that is set here.
    level.SetRegion(region);
    level.StartObject();
    EXPECT_TRUE(Spawn(Probe(level)));
}

}  // namespace
}  // namespace qelNatives
