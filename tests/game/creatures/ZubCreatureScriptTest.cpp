/*
 * Checks what ZubCreatureScript does for its creature on its own account: setting flags at the
 * start, keeping the position, turning contacts into script events, asking for ticks, and driving
 * animations. The fixture supplies a "listener" script that counts the collision events, a figure
 * that can be animated, and Collide, which hands a made-up contact straight to HandleMessage.
 * Tests call Tick or PrepareStart themselves when a single step matters and run whole frames when
 * a wait or a time limit has to pass. Tests that name a player creature clear it again, as it is
 * global.
 */
#include "anim/AnimationInst.h"
#include "collision/Collideable.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "tests/support/anim/ReelWriter.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {
namespace {

// PrepareStart sets both of these together, so the test clears and checks them as one.
constexpr uint32_t kUpdateFlags = CreatureFlag::kKeepNeverSkipped | CreatureFlag::kNeverSkipped;

/// A script that notes the collisions that it hears of.
class ZubCreatureScriptTest : public CreatureFixture {
protected:
    ZubCreatureScriptTest()
    {
        // clang-format off
        AsmClass& listener = Script("listener")
            .Member("creatures", kInt).Member("players", kInt).Member("terrain", kInt)
            .Member("lastother", "creature").Member("lastnormal", "position");
        // Both this event and onterraincollide write "lastnormal", so it holds the normal of
        // whichever was heard last.
        listener.Event("oncreaturecollide", {{"other", "creature"}, {"normal", "position"}})
            .Increment("creatures").Get("other").Set("lastother").Get("normal").Set("lastnormal");
        listener.Event("collidewithplayer", {{"zero", kInt}}).Increment("players");
        listener.Event("onterraincollide", {{"normal", "position"}}).Increment("terrain")
            .Get("normal").Set("lastnormal");
        // clang-format on
    }

    /// One whose model has a bone, whose only animation "stand" lasts a second, and whose body is a
    /// solid sphere.
    Creature& BirthFigure(const std::string& script, const char* otherState = "walk")
    {
        CollisionShape shape;
        shape.AddSphere({.radius = 10});
        Model& model = scene.AddModel(
            "figure",
            {.render = MakeCube(), .joints = {{0}, {5, 0, {0, 0, 10}}}, .collision = shape});
        // The rotation is constant, so the pose stays the same while the layer's time moves on.
        // Both states of the figure play this one reel.
        scene.Anim().LoadReel("stand", ReelWriter(31).Constant(RotationKey(5, kZ), 0));
        AnimationDef& definition = scene.Anim().LoadDef(
            "figure", {.states = {Playing("stand", {"stand"}), Playing(otherState, {"stand"})}});
        return Birth(script, {.model = &model, .animation = &definition});
    }

    /// One contact of this creature's body with another owner.
    static bool Collide(Creature& creature, CollisionOwner* other, const Vec4& normal)
    {
        // The report only points to this list, which is enough because HandleMessage runs to its
        // end before the function returns.
        ContactList contacts(AllocKind::Misc);
        CollisionContact& contact = contacts.PushBack({});
        contact.other.owner = other;
        contact.other.normal = normal;
        const SolidContactReport report{.contacts = &contacts};
        CollisionReportMessage message(report);
        // Hands back what HandleMessage answers, which is apart from whether a script event was
        // called.
        return ScriptObjectOf(creature).HandleMessage(message);
    }
};

TEST_F(ZubCreatureScriptTest, NeverSkipsItsCreatureUnlessThatIsAPuppetMaster)
{
    world.Package("creatures").Class("actor", "zubcreaturescript");
    const struct {
        const char* className;
        bool keepsFlags;
    } cases[] = {{"puppetmaster", true}, {"puppetmasterhand", true}, {"puppetmaste", false}};
    // The class name counts by its beginning: "puppetmasterhand" is longer and still keeps its
    // flags, while "puppetmaste" lacks the last letter and is treated like other creatures.
    for (const auto& [className, keepsFlags] : cases) {
        scene.AddClass(className, {.scriptClass = "actor"});
        Creature& creature = scene.Birth(className);
        // Puts the flags into a known state after birth, so that what is read below is the work of
        // PrepareStart.
        creature.SetFlag(kUpdateFlags, false);
        creature.SetFlag(CreatureFlag::kEditModeSimulate, true);
        ScriptObjectOf(creature).PrepareStart(0);
        EXPECT_EQ(creature.HasFlag(kUpdateFlags), !keepsFlags) << className;
        EXPECT_FALSE(creature.HasFlag(CreatureFlag::kEditModeSimulate)) << className;
    }

    Creature& player = Birth("actor");
    SetPlayerCreature(&player);
    // The player is the exception: PrepareStart takes this flag from the creatures above but
    // leaves it on the player.
    player.SetFlag(CreatureFlag::kEditModeSimulate, true);
    ScriptObjectOf(player).PrepareStart(0);
    EXPECT_TRUE(player.HasFlag(CreatureFlag::kEditModeSimulate));
    SetPlayerCreature(nullptr);
}

TEST_F(ZubCreatureScriptTest, KeepsItsCreaturesPositionFromTickToTick)
{
    Script("actor");
    Creature& creature = Birth("actor", {.position = {10, 20, 30, 1}});
    ZubCreatureScript& script = ScriptObjectOf(creature);
    EXPECT_EQ(script.GetCachedPosition(), Vec4(10, 20, 30, 1));

    creature.SetPosition({40, 50, 60, 1});
    // Moving the creature does not reach the stored copy. It stays at the old place until the next
    // Tick.
    EXPECT_EQ(script.GetCachedPosition(), Vec4(10, 20, 30, 1));
    script.Tick(kFrameTime);
    EXPECT_EQ(script.GetCachedPosition(), Vec4(40, 50, 60, 1));
}

TEST_F(ZubCreatureScriptTest, HearsWhichCreatureItMetAndWhetherItWasThePlayer)
{
    const RefPtr<Model> ball = LoadSphereModel("ball", GeometryKind::kSolid);
    Creature& self = Birth("listener", {.model = ball.Get()});
    Creature& other = Birth("listener", {.model = ball.Get()});
    const Vec4 normal{1, 0, 0, 0};
    // The answer is false although the event was called, so hearing of a contact does not claim
    // the message.
    EXPECT_FALSE(Collide(self, other.GetCollisionOwner(), normal));
    EXPECT_EQ(IntOf(self, "creatures"), 1);
    EXPECT_EQ(Member<CreatureValue>(*self.GetScriptObject(), "lastother").Get(), &other);
    EXPECT_EQ(Member<Vec4>(*self.GetScriptObject(), "lastnormal"), normal);
    EXPECT_EQ(IntOf(self, "players"), 0);

    SetPlayerCreature(&other);
    Collide(self, other.GetCollisionOwner(), normal);
    // Meeting the player calls both events: the creature count goes from 1 to 2, and the player
    // count from 0 to 1.
    EXPECT_EQ(IntOf(self, "creatures"), 2);
    EXPECT_EQ(IntOf(self, "players"), 1);
    SetPlayerCreature(nullptr);
    EXPECT_EQ(IntOf(self, "terrain"), 0);
}

TEST_F(ZubCreatureScriptTest, CallsTerrainSteepBelowAHalfUpwardNormal)
{
    Creature& self = Birth("listener");
    CollisionOwner& ground = scene.AddScenery(CollisionShape().AddFloor({0, 0, 0}, {10, 10, 0}));
    ZubCreatureScript& script = ScriptObjectOf(self);
    // The limit itself is not steep: 0.5 passes as level enough, and 0.49 is the first value here
    // below it.
    const struct {
        float normalZ;
        bool steep;
    } cases[] = {{1.0f, false}, {0.5f, false}, {0.49f, true}};
    for (const auto& [normalZ, steep] : cases) {
        Collide(self, &ground, {0, 0, normalZ, 0});
        EXPECT_EQ(script.HadSteepContactThisTick(), steep) << normalZ;
        // A tick of no length is enough to forget the steep contact, so no case carries over into
        // the next.
        script.Tick(0);
        EXPECT_FALSE(script.HadSteepContactThisTick());
    }
    // The script hears of all three contacts, steep or not.
    EXPECT_EQ(IntOf(self, "terrain"), 3);
    EXPECT_EQ(Member<Vec4>(*self.GetScriptObject(), "lastnormal").z, 0.49f);
    EXPECT_EQ(IntOf(self, "creatures"), 0);

    Collide(self, nullptr, {0, 0, 1, 0});
    EXPECT_EQ(IntOf(self, "terrain") + IntOf(self, "creatures"), 3)
        << "an unknown owner is neither";
}

TEST_F(ZubCreatureScriptTest, TicksWhileItHasRecentAttackers)
{
    Script("actor");
    Creature& self = Birth("actor");
    Creature& attacker = Birth("actor");
    ZubCreatureScript& script = ScriptObjectOf(self);
    EXPECT_FALSE(script.WantsTick());
    // The attacker is remembered for half a second. That alone makes the script want ticks and
    // sets the creature's thread running, as the time has to be counted down.
    script.AddRecentAttacker(attacker, 0.5f);
    EXPECT_TRUE(script.WantsTick());
    EXPECT_TRUE(self.GetThread().IsRunning());
    // The cast rounds the number of frames down, and the added one makes up for it, so the half
    // second has surely passed.
    SceneFixture::RunFrames(static_cast<int>(0.5f / kFrameTime) + 1);
    EXPECT_FALSE(script.IsRecentAttacker(&attacker));
    EXPECT_FALSE(script.WantsTick());
}

TEST_F(ZubCreatureScriptTest, RunsTheAnimationItselfOnceItHasPlayedOne)
{
    Script("actor");
    Creature& creature = BirthFigure("actor");
    ZubCreatureScript& script = ScriptObjectOf(creature);
    ASSERT_NE(script.GetAnimInst(), nullptr);
    EXPECT_FALSE(script.WantsTick());

    // The root pointer keeps the wait from being collected while the test still has to abort it.
    const GCRootPtr<ScriptTask> wait = script.PlayAnimation("stand"_sym, 1);
    EXPECT_TRUE(ZubCreatureScript::s_updateAnims.Get(script));
    EXPECT_FALSE(script.WantsTick()) << "the animation's wait drives it";
    // While the wait lives it moves the animation on, and the script wants no tick. Once it is
    // gone the script takes over, as the update mark set by PlayAnimation remains.
    wait->Abort();
    EXPECT_TRUE(script.WantsTick());

    const float before = script.GetAnimInst()->GetLayer(0).GetTime();
    script.Tick(0.25f);
    EXPECT_NEAR(script.GetAnimInst()->GetLayer(0).GetTime(), before + 0.25f, 1e-4f);
}

TEST_F(ZubCreatureScriptTest, AnimationsOfABlockableScriptWaitForOnePassAndBlockPaths)
{
    Script("statue", "animblockablescript");
    Creature& creature = BirthFigure("statue");
    const Collideable& body = *creature.GetFirstCollideable();
    // The body bars path planning from birth on, before an animation has been played.
    EXPECT_TRUE(body.GetFlags() & CollisionFlag::kPlanningBarrier);
    const Probe script = ScriptOf(creature);

    // An empty or unknown name must not leave the script waiting for an animation that will never
    // end.
    for (const char* name : {"", "dance"}) {
        script.Call("playanimation", name, 5);
        SceneFixture::RunFrame();
        EXPECT_FALSE(script.IsWaiting()) << name;
    }
    script.Call("startanimation", "stand");
    // Has to be checked before playanimation below, which sets the mark. Merely starting an
    // animation does not.
    EXPECT_FALSE(ZubCreatureScript::s_updateAnims.Get(ScriptObjectOf(creature)));

    script.Call("playanimation", "stand", 5);
    SceneFixture::RunFrame();
    EXPECT_TRUE(script.IsWaiting());
    EXPECT_TRUE(ZubCreatureScript::s_updateAnims.Get(ScriptObjectOf(creature)));
    // The animation lasts one second, so 1.2 seconds cover a single pass but not a second one.
    SceneFixture::RunFrames(static_cast<int>(1.2f / kFrameTime));
    EXPECT_FALSE(script.IsWaiting()) << "one pass, whatever the mode";
}

TEST_F(ZubCreatureScriptTest, StopsMovingItsLipsWhenTheSoundEnds)
{
    Script("speaker");
    // The second state is named "lipsync" here, since the sequence is looked up by that name.
    Creature& creature = BirthFigure("speaker", "lipsync");
    AnimationInst& animation = *creature.GetAnimInst();
    ASSERT_TRUE(
        animation.PlaySequenceByName("lipsync"_sym, &creature, ZubCreatureScript::kLipSyncLayer));
    ASSERT_TRUE(animation.FindLayer(ZubCreatureScript::kLipSyncLayer)->IsPlaying());
    // A message with a null sound stands for silence and stops the lip layer. The answer is still
    // false.
    SoundStartedMessage silence(nullptr);
    EXPECT_FALSE(ScriptObjectOf(creature).HandleMessage(silence));
    const AnimLayerPlayer* layer = animation.FindLayer(ZubCreatureScript::kLipSyncLayer);
    // A layer that has been removed and one that is there but stopped are both accepted.
    EXPECT_TRUE(!layer || !layer->IsPlaying());
}

TEST_F(ZubCreatureScriptTest, AnswersNoMessageButTheEnginesOwnReports)
{
    Script("actor");
    ZubCreatureScript& script = ScriptObjectOf(Birth("actor"));
    NotifyMessage notice(1);
    SoundStartedMessage silence(nullptr);
    EXPECT_FALSE(script.HandleMessage(notice));
    EXPECT_FALSE(script.HandleMessage(silence));
    ContactList contacts(AllocKind::Misc);
    ContactReportMessage empty(contacts);
    // A contact report is answered with true even when it is empty, unlike the two messages before
    // it.
    EXPECT_TRUE(script.HandleMessage(empty));
    EXPECT_FALSE(script.WasTouchedThisTick()) << "a report without contacts touches nothing";
}

}  // namespace
}  // namespace game
