/*
 * Checks how surfaces are named and looked up: definitions by name in the table of the surface
 * script, the surface that a contact names, and the soft ground that a creature has sunk into. The
 * surface script is a single static instance, made by SurfaceScript::Acquire from a loaded class
 * and dropped by Release, so classes are loaded before Acquire and definitions are looked up after
 * it.
 */
#include "collision/CollisionProperties.h"
#include "collision/CollisionSystem.h"
#include "game/creatures/level/BaseGunkScript.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/creatures/level/Surfaces.h"
#include "script/ScriptMap.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {
namespace {

class SurfaceTest : public CreatureFixture {
protected:
    // The script is static and would otherwise last into the next test; it goes before the fixture
    // that loaded its class.
    ~SurfaceTest() override { SurfaceScript::Release(); }

    /// Adds a definition to the table, as the scripts' initial values do.
    static void Define(const BaseSurfaceScript& script, const char* name, int soundType)
    {
        // Insert gives the place of the new entry in the script's own table, and the record is a
        // view of it, so the write below changes the table itself.
        const SurfaceRecord definition =
            SurfaceRecord::At(BaseSurfaceScript::s_surfaceInfo(script)->Insert(Symbol(name)));
        definition[SurfaceRecord::soundSurfaceType] = soundType;
    }

    static CollisionProperties PropertiesOf(const char* text)
    {
        KeywordTable table;
        // Text that does not parse fails the test here, and not later as a surface without a name.
        EXPECT_TRUE(table.LoadText(String(text)));
        return CollisionProperties(table);
    }
};

TEST_F(SurfaceTest, TheSurfaceScriptFindsDefinitionsByName)
{
    // The surface script is found by its class name, and that class must derive from
    // "basesurfacescript".
    world.Package("tune").Class("surfacescript", "basesurfacescript");
    world.Load();
    // A lookup without a script yields a record with no address and does not fail.
    EXPECT_EQ(SurfaceScript::FindSurface(nullptr, String("mud")).GetAddress(), nullptr);

    SurfaceScript::Acquire();
    const BaseSurfaceScript* script = SurfaceScript::Get();
    ASSERT_NE(script, nullptr);
    Define(*script, "mud", 4);
    Define(*script, "tile", 7);
    EXPECT_EQ(script->GetClass()->GetName().key, Symbol("surfacescript"));
    const struct {
        const char* name;
        int soundType;
    } cases[] = {{"mud", 4}, {"tile", 7}};
    for (const auto& [name, soundType] : cases) {
        const SurfaceRecord found = SurfaceScript::FindSurface(script, String(name));
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found[SurfaceRecord::soundSurfaceType], soundType) << name;
    }
    // A name that is not in the table gives a record that tests as false.
    EXPECT_FALSE(SurfaceScript::FindSurface(script, String("lava")));

    // Acquire is called twice but Release once, and nothing is left: the calls are not counted.
    SurfaceScript::Acquire();
    EXPECT_NE(SurfaceScript::Get(), nullptr) << "a second start makes it anew";
    SurfaceScript::Release();
    EXPECT_EQ(SurfaceScript::Get(), nullptr);
}

TEST_F(SurfaceTest, TheTableIsTheInitialValueThatTheSurfaceClassInherits)
{
    // A definition is a list of eight values in the order of the record's fields, with the sound
    // type last.
    const auto definition = [](int soundType) { return ListOf({0, 0, 0, 0, 0, 0, 0, soundType}); };
    // Set on the native class before the load, so that the script class derived from it starts
    // with both entries.
    world.GetNativeClass("basesurfacescript")
        .SetInitial("m_surfaceinfo", EntriesOf({{"mud", definition(4)}, {"tile", definition(7)}}));
    world.Package("tune").Class("surfacescript", "basesurfacescript");
    world.Load();
    SurfaceScript::Acquire();
    const SurfaceRecord tile = SurfaceScript::FindSurface(SurfaceScript::Get(), String("tile"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile[SurfaceRecord::soundSurfaceType], 7);
}

TEST_F(SurfaceTest, WithoutASurfaceClassThereIsNoSurfaceScript)
{
    // The name is right but the base class is not, so Acquire makes no script.
    world.Package("tune").Class("surfacescript", "basescript");
    world.Load();
    SurfaceScript::Acquire();
    EXPECT_EQ(SurfaceScript::Get(), nullptr);
}

TEST_F(SurfaceTest, AContactNamesAGunksSurfaceOrTheGeometrysAndNothingElse)
{
    // The gunk carries its surface name in its script, so the contact needs no properties of the
    // geometry for it.
    world.Class("gunk", "basegunkscript").Body().Set("surface", "goo");
    Script("actor");
    const RefPtr<Model> ball = LoadSphereModel("ball", GeometryKind::kSolid);
    Creature& gunk = Birth("gunk", {.model = ball.Get()});
    Creature& actor = Birth("actor", {.model = ball.Get()});
    // A quoted key keeps its case.
    const CollisionProperties marked = PropertiesOf(R"({ symbol "GameSurface" grass; })");
    const CollisionProperties unmarked = PropertiesOf("{ int32 other 1; }");

    // A creature that was hit decides alone: the actor has no surface name, and the "grass" of the
    // marked geometry is not used in its place. The properties count just where there is no owner.
    const struct {
        const char* what;
        CollisionOwner* owner;
        const CollisionProperties* properties;
        const char* name;
    } cases[] = {
        {"gunk", gunk.GetCollisionOwner(), nullptr, "goo"},
        {"another creature on marked ground", actor.GetCollisionOwner(), &marked, ""},
        {"marked geometry", nullptr, &marked, "grass"},
        {"unmarked geometry", nullptr, &unmarked, ""},
        {"nothing", nullptr, nullptr, ""},
    };
    for (const auto& [what, owner, properties, name] : cases) {
        CollisionHit hit;
        hit.owner = owner;
        hit.surfaceProperties = properties;
        EXPECT_EQ(GetSurfaceName(hit), name) << what;
    }
}

/// The probe looks down from above to the creature's own position, for ground that it has sunk in.
TEST_F(SurfaceTest, TheGroundUnderACreatureIsSoftGroundWithinTheHeight)
{
    Script("actor");
    // The floor is at z = 0, so the creature lies 10 below it, well within the height of 144.
    Creature& actor = Birth("actor", {.position = {0, 0, -10, 1}});
    CollisionOwner& floor = scene.AddScenery(CollisionShape().AddFloor({-50, -50, 0}, {50, 50, 0}));

    const SurfaceUnderCreature hard = GetSurfaceUnderCreature(&actor, 144);
    EXPECT_EQ(hard.name, "");
    // A distance of -1 means that nothing was found; a null creature gives the same.
    EXPECT_EQ(hard.distance, -1.0f) << "solid ground that is not soft is not seen";

    // The same floor and the same creature: the flag alone makes the ground visible to the probe.
    CollisionSystem::SetCollisionFlags(floor, CollisionFlag::kSoftGround, 0);
    const SurfaceUnderCreature soft = GetSurfaceUnderCreature(&actor, 144);
    EXPECT_NEAR(soft.distance, 10.0f, 1e-3f);
    EXPECT_EQ(GetSurfaceUnderCreature(nullptr, 144).distance, -1.0f);
}

}  // namespace
}  // namespace game
