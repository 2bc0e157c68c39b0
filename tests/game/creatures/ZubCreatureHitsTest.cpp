#include "game/creatures/DeferredGetHit.h"
#include "game/creatures/HeroChainServices.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {
namespace {

// The damage that the striker's script writes into its hit data; the tests look for it on both
// sides after a hit.
constexpr float kDamage = 7;

/// A striker whose fist is an attack sphere, and a dummy whose body is a get-hit sphere. The
/// striker's "gethitdata" counts its calls; the dummy counts its hits and takes every other one,
/// and the striker counts how its blows were taken.
class ZubCreatureHits : public CreatureFixture {
protected:
    ZubCreatureHits()
    {
        AsmClass& striker = Script("striker")
                                .Member("asked", kInt)
                                .Member("attacks", kInt)
                                .Member("blocks", kInt)
                                .Member("lastdamage", kFloat);
        // clang-format off
        striker.Function("gethitdata", "hitdata").Local("hit", "hitdata")
            .Increment("asked")
            .Get("hit").FieldRef("damage").Push(kDamage).Store()
            .Get("hit").ReturnValue();
        // Runs when the target accepted the hit; "onblock" runs when it refused. The damage is
        // read back from the hit data that the target was given.
        striker.Event("onattack", {{"hit", "hitdata"}}).Increment("attacks")
            .Get("hit").Field("damage").Set("lastdamage");
        striker.Event("onblock", {{"hit", "hitdata"}}).Increment("blocks");
        // The body yields for ever, so the script keeps running and does not come to its end.
        striker.Body().Label("again").Yield().Jump("again");

        AsmClass& dummy = Script("dummy")
                              .Member("hits", kInt)
                              .Member("damage", kFloat)
                              .Member("source", "creature");
        // The count goes up before the test for odd numbers, so hit 1 gives 1 % 2 = 1 and is
        // accepted, hit 2 gives 0 and is refused.
        dummy.Event("ongethit", {{"hit", "hitdata"}}).Increment("hits")
            .Get("hit").Field("damage").Set("damage")
            .Get("hit").Field("source").Set("source")
            .Get("hits").Push(2).Modulo().Push(1).Equal().Set("gethitaccepted");
        // clang-format on
        dummy.Body().Set("delaybetweenattacks", 0.5);
        fist = LoadSphereModel("fist", GeometryKind::kAttack, 5);
        // The 3 matches the sphere id that MakeContact and MakeHit use for the dummy's body.
        body = LoadSphereModel("body", GeometryKind::kGetHit, 10, 3);
    }

    Creature& BirthStriker(const Vec4& position)
    {
        return Birth("striker", {.position = position, .model = fist.Get()});
    }

    Creature& BirthDummy(const Vec4& position = {0, 0, 0, 1})
    {
        return Birth("dummy", {.position = position, .model = body.Get()});
    }

    /// A hit as the striker's contact with the dummy's body would make it.
    HitInfo MakeHit(Creature& striker, int32_t hitId = 3)
    {
        HitInfo hit;
        // Runs the striker's own script function, so "asked" goes up here as it does on a real
        // contact.
        hit.m_hitData = CreatureScript::Call_gethitdata(*striker.GetScriptObject());
        // The script function fills in just the damage, so the source is set by hand.
        hit.m_hitData->As<HitRecord>()[HitRecord::source] = &striker;
        hit.m_hitId = hitId;
        hit.m_attackerScript = striker.GetScriptObject();
        return hit;
    }

    /// Our attack sphere on the other's part, as the collision system reports it.
    static CollisionContact MakeContact(Creature* other,
                                        uint32_t otherKinds = GeometryKind::kGetHit,
                                        FeatureKind feature = FeatureKind::Sphere)
    {
        CollisionContact contact;
        // The defaults describe a contact that deals a hit: attack sphere 1 on get-hit sphere 3.
        // Each test changes the one part that it is about.
        contact.self.featureKind = FeatureKind::Sphere;
        contact.self.sphere.id = 1;
        contact.self.kinds = GeometryKind::kAttack;
        // Without a creature the contact has no owner, as with bare scenery.
        contact.other.owner = other ? other->GetCollisionOwner() : nullptr;
        contact.other.featureKind = feature;
        // Set for other features too, so that a test can show that the id is ignored where the
        // part is no sphere.
        contact.other.sphere.id = 3;
        contact.other.kinds = otherKinds;
        return contact;
    }

    // Gives the script all the contacts in one message, as if they came from the same frame,
    // without running the collision system. Returns what the script's handler returns.
    static bool Report(Creature& creature, std::initializer_list<CollisionContact> contacts)
    {
        ContactList list(AllocKind::Misc);
        for (const CollisionContact& contact : contacts) {
            list.PushBack(contact);
        }
        ContactReportMessage message(list);
        return ScriptObjectOf(creature).HandleMessage(message);
    }

    RefPtr<Model> fist;
    RefPtr<Model> body;
};

TEST_F(ZubCreatureHits, AreFeltInTheFrameAfterTheFistMeetsTheBody)
{
    Creature& dummy = BirthDummy();
    Creature& striker = BirthStriker({-40, 0, 0, 1});
    // Moves the fist 5 closer each frame and stops at the first request for hit data, so that the
    // next checks see the very frame of the contact. The limit ends the loop if the two never
    // touch.
    for (int frame = 0; frame < 10 && IntOf(striker, "asked") == 0; ++frame) {
        striker.SetPosition(striker.GetPosition() + Vec4{5, 0, 0, 0});
        SceneFixture::RunFrame();
    }
    ASSERT_EQ(IntOf(striker, "asked"), 1) << "they never met";
    EXPECT_EQ(IntOf(dummy, "hits"), 0) << "the hit waits for the next update";
    SceneFixture::RunFrame();
    EXPECT_EQ(IntOf(dummy, "hits"), 1);
    EXPECT_EQ(Member<float>(*dummy.GetScriptObject(), "damage"), kDamage);
    EXPECT_EQ(Member<CreatureValue>(*dummy.GetScriptObject(), "source").Get(), &striker);
    // The dummy's first hit is an odd one and is accepted, so the striker gets "onattack".
    EXPECT_EQ(IntOf(striker, "attacks"), 1);
    EXPECT_EQ(Member<float>(*striker.GetScriptObject(), "lastdamage"), kDamage);
    EXPECT_TRUE(ScriptObjectOf(dummy).IsRecentAttacker(&striker));
}

TEST_F(ZubCreatureHits, AreDealtOnlyByAnAttackSphereThatIsOnToAGetHitPartOfAnother)
{
    Creature& dummy = BirthDummy();
    Creature& dying = BirthDummy();
    dying.SetFlag(CreatureFlag::kDying, true);
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    // Each of these two contacts differs from a good one in a single respect: the kind of our
    // part, or the id of a sphere that has been switched off.
    CollisionContact notAttacking = MakeContact(&dummy);
    notAttacking.self.kinds = GeometryKind::kGetHit;
    CollisionContact switchedOff = MakeContact(&dummy);
    switchedOff.self.sphere.id = 2;
    ScriptObjectOf(striker).ToggleAttackSphere(2, false);

    const struct {
        const char* what;
        CollisionContact contact;
        int asked;
    } cases[] = {
        {"a get-hit part", MakeContact(&dummy), 1},
        {"a solid part", MakeContact(&dummy, GeometryKind::kSolid), 0},
        {"no attack sphere", notAttacking, 0},
        {"a switched-off sphere", switchedOff, 0},
        {"itself", MakeContact(&striker), 0},
        {"a dying creature", MakeContact(&dying), 0},
        {"no creature", MakeContact(nullptr), 0},
    };
    for (const auto& [what, contact, asked] : cases) {
        // Each case starts from 0, so the expected number is that of its own contact.
        Member<int>(*striker.GetScriptObject(), "asked") = 0;
        EXPECT_TRUE(Report(striker, {contact})) << what;
        EXPECT_EQ(IntOf(striker, "asked"), asked) << what;
        // Any contact marks the creature as touched, also one that deals no hit.
        EXPECT_TRUE(ScriptObjectOf(striker).WasTouchedThisTick()) << what;
        // One second is more than the dummy's delay of 0.5, so its entry for the striker is gone
        // before the next case.
        ScriptObjectOf(dummy).UpdateRecentAttackers(1);
    }
    dying.SetFlag(CreatureFlag::kDying, false);
}

TEST_F(ZubCreatureHits, FromOneAttackerCountOnceUntilItsDelayHasPassed)
{
    Creature& dummy = BirthDummy();
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    // Both contacts ask the striker for data, but the first has already put it among the recent
    // attackers, so the dummy takes just one hit.
    Report(striker, {MakeContact(&dummy), MakeContact(&dummy)});
    EXPECT_EQ(IntOf(striker, "asked"), 2);
    SceneFixture::RunFrame();
    EXPECT_EQ(IntOf(dummy, "hits"), 1);

    // The delay is 0.5 s; an entry lasts until its time reaches 0.
    ZubCreatureScript& target = ScriptObjectOf(dummy);
    // The frame above has already taken kFrameTime off the delay, so this brings the time passed
    // to 0.25 s; the 0.25 after it uses up the whole 0.5.
    target.UpdateRecentAttackers(0.25f - kFrameTime);
    EXPECT_TRUE(target.IsRecentAttacker(&striker));
    target.UpdateRecentAttackers(0.25f);
    EXPECT_FALSE(target.IsRecentAttacker(&striker));
    Report(striker, {MakeContact(&dummy)});
    SceneFixture::RunFrame();
    EXPECT_EQ(IntOf(dummy, "hits"), 2);
    // The second hit is an even one, which the dummy refuses, so the striker is told of a block.
    EXPECT_EQ(IntOf(striker, "blocks"), 1) << "the dummy took only its first hit";
}

TEST_F(ZubCreatureHits, OnASphereThatIsOffMissButAnyOtherPartHasNoId)
{
    Creature& dummy = BirthDummy();
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    // Switches off the very sphere that MakeContact names, so the first report misses.
    ScriptObjectOf(dummy).ToggleGetHitSphere(3, false);
    Report(striker, {MakeContact(&dummy)});
    EXPECT_FALSE(ScriptObjectOf(dummy).IsRecentAttacker(&striker));
    // A triangle has no sphere id to be switched off, so the hit lands although the contact still
    // carries the 3. The attacker is noted at once, without waiting for a frame.
    Report(striker, {MakeContact(&dummy, GeometryKind::kGetHit, FeatureKind::Triangle)});
    EXPECT_TRUE(ScriptObjectOf(dummy).IsRecentAttacker(&striker));
}

TEST_F(ZubCreatureHits, ThatACrushingHandlerTakesEndTheWalk)
{
    AsmClass& crate = Script("crate").Member("crushers", kInt);
    // Returning true says that the crushing has been dealt with, and this is what ends the walk
    // over the contacts.
    crate.Function("handlecrushedby", kBool, {{"crusher", "creature"}})
        .Increment("crushers")
        .Push(true)
        .ReturnValue();
    Creature& dummy = BirthDummy();
    Creature& self = Birth("crate", {.model = fist.Get()});
    KeywordTable smash;
    // The keyword marks the geometry as a surface that crushes.
    smash.SetBool("SmashSurface"_sym, 1);
    const CollisionProperties properties(smash);
    CollisionContact crushing = MakeContact(nullptr, GeometryKind::kSolid);
    // The contact keeps a pointer, so the properties have to live until Report returns.
    crushing.other.surfaceProperties = &properties;

    // Of the three contacts just the first is handled: the second would raise the count to 2, and
    // the third is the one that names the dummy.
    EXPECT_TRUE(Report(self, {crushing, crushing, MakeContact(&dummy)}));
    EXPECT_EQ(IntOf(self, "crushers"), 1);
    EXPECT_FALSE(ScriptObjectOf(dummy).IsRecentAttacker(&self));
}

TEST_F(ZubCreatureHits, AreRefusedWhenTakenAlreadyWithoutDataOrByNoCreature)
{
    Creature& dummy = BirthDummy();
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    ZubCreatureScript& target = ScriptObjectOf(dummy);

    HitInfo taken = MakeHit(striker);
    // The result says that some script has already accepted this hit, so the target leaves it
    // alone.
    taken.m_result = HitInfo::kAcceptedByScript;
    HitInfo empty = MakeHit(striker);
    empty.m_hitData = nullptr;
    for (HitInfo* hit : {&taken, &empty}) {
        EXPECT_FALSE(target.ReceiveHit(*hit));
    }
    EXPECT_FALSE(ScriptObjectOf(striker).ReceiveHit(empty));

    HitInfo anonymous = MakeHit(striker);
    // A hit without a source is still taken, but there is nobody to note as a recent attacker.
    anonymous.m_hitData->As<HitRecord>()[HitRecord::source] = nullptr;
    EXPECT_TRUE(target.ReceiveHit(anonymous));
    EXPECT_EQ(anonymous.m_result, HitInfo::kAcceptedByScript);
    EXPECT_FALSE(target.IsRecentAttacker(&striker));
    // The copy carries the accepted result along, and that is what refuses it.
    HitInfo again = anonymous;
    EXPECT_FALSE(target.ReceiveHit(again)) << "a hit that has been taken is not taken again";
    SceneFixture::RunFrame();
    // Of all the hits above, the anonymous one alone was taken, so it alone reaches the script.
    EXPECT_EQ(IntOf(dummy, "hits"), 1);
}

TEST_F(ZubCreatureHits, ReachNoScriptThatIsGoneByTheNextUpdate)
{
    Creature& dummy = BirthDummy();
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    // The root keeps the script object from being collected, so it can still be examined after its
    // creature has been destroyed.
    const GCRootPtr<ScriptObject> dummyScript = dummy.GetScriptObject();
    HitInfo hit = MakeHit(striker);
    ASSERT_TRUE(SendHitToCreature(dummy, hit));
    // The hit is already waiting for the next update when its attacker goes.
    striker.Destroy();
    SceneFixture::RunFrame();
    EXPECT_EQ(Member<int>(*dummyScript, "hits"), 1) << "the target hears of it all the same";

    Creature& other = BirthStriker({-10, 0, 0, 1});
    HitInfo late = MakeHit(other);
    ASSERT_TRUE(SendHitToCreature(dummy, late));
    // This time the target goes while the hit waits, so nobody is left to judge it, and the new
    // striker hears neither of an attack nor of a block.
    dummy.Destroy();
    SceneFixture::RunFrame();
    // The object itself is still held by the root, but its data went with the creature.
    EXPECT_EQ(dummyScript->GetData(), nullptr);
    EXPECT_EQ(IntOf(other, "attacks") + IntOf(other, "blocks"), 0);
}

TEST_F(ZubCreatureHits, GoOnlyToGameCreatureScripts)
{
    Script("plain", "creaturescript")
        .Member("hits", kInt)
        .Event("ongethit", {{"hit", "hitdata"}})
        .Increment("hits");
    Creature& plain = Birth("plain", {.model = body.Get()});
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    HitInfo hit = MakeHit(striker);
    // The class has an "ongethit" handler, but it derives from "creaturescript", so the hit is
    // turned down before it is queued and the handler does not run.
    EXPECT_FALSE(SendHitToCreature(plain, hit));
    SceneFixture::RunFrame();
    EXPECT_EQ(IntOf(plain, "hits"), 0);
}

/// What the chain was told of a whip hit.
struct WhipRecord {
    Creature* creature = nullptr;
    // Stays at -1 until a whip hit has been recorded, so it cannot be taken for a sphere's id.
    int32_t sphere = -1;
    bool highVoltage = false;
    int calls = 0;
};

/// The striker stands in for the rabbit at the chain's end.
class RabbitHits : public ZubCreatureHits {
protected:
    // The service lambdas capture nothing, so what they read and write has to be static.
    static inline Creature* s_rabbit = nullptr;
    static inline WhipRecord s_whip;

    RabbitHits()
    {
        // Static members keep their values from one test to the next, so the record is cleared
        // here and the rabbit in the destructor.
        s_whip = WhipRecord{};
        SetHeroChainServices({
            .getRabbit = [] { return s_rabbit; },
            .recordWhipHit =
                [](Creature* creature, int32_t sphere, int32_t, bool highVoltage) {
                    // Replaces the whole record with the latest hit but carries the count on, so
                    // both the last hit and the number of hits can be checked.
                    s_whip = WhipRecord{creature, sphere, highVoltage, s_whip.calls + 1};
                },
        });
        AsmClass& post = Script("post").Member("hits", kInt);
        // clang-format off
        post.Event("ongethit", {{"hit", "hitdata"}}).Increment("hits");
        // Sphere 3 alone is a grapple sphere, whereas the function below calls every id high
        // voltage.
        post.Function("isgrapplesphere", kBool, {{"id", kInt}})
            .Get("id").Push(3).Equal().ReturnValue();
        post.Function("ishighvoltagegrapplesphere", kBool, {{"id", kInt}})
            .Push(true).ReturnValue();
        // clang-format on
    }
    ~RabbitHits() override
    {
        // Takes the lambdas out again, so that later tests do not reach this fixture's rabbit.
        SetHeroChainServices({});
        s_rabbit = nullptr;
    }
};

TEST_F(RabbitHits, OnAGrappleSphereGoToTheWhipAndOtherwiseOnlyToThoseWhoWantThem)
{
    Creature& striker = BirthStriker({-10, 0, 0, 1});
    // From here on the striker's hits count as the rabbit's, and CanHit and ReceiveHit apply their
    // extra rules to them.
    s_rabbit = &striker;
    Creature& dummy = BirthDummy();
    EXPECT_FALSE(ScriptObjectOf(striker).CanHit(&dummy, MakeContact(&dummy).other))
        << "the dummy does not want the rabbit's hits";
    // A target has to opt in with this member before it takes hits from the rabbit.
    Member<bool>(*dummy.GetScriptObject(), "wantbunnymessages") = true;
    EXPECT_TRUE(ScriptObjectOf(striker).CanHit(&dummy, MakeContact(&dummy).other));

    Creature& post = Birth("post", {.model = body.Get()});
    HitInfo onGrapple = MakeHit(striker, 3);
    // The hit goes to the whip's record and is not a hit on the post, so the call returns false
    // although something was done.
    EXPECT_FALSE(ScriptObjectOf(post).ReceiveHit(onGrapple));
    EXPECT_EQ(s_whip.calls, 1);
    EXPECT_EQ(s_whip.creature, &post);
    EXPECT_EQ(s_whip.sphere, 3);
    EXPECT_TRUE(s_whip.highVoltage);
    // Sphere 4 is no grapple sphere, so the whip is not told, and the post has not asked for the
    // rabbit's hits.
    HitInfo elsewhere = MakeHit(striker, 4);
    EXPECT_FALSE(ScriptObjectOf(post).ReceiveHit(elsewhere)) << "the post wants no rabbit hits";
    EXPECT_EQ(s_whip.calls, 1);
    SceneFixture::RunFrame();
    EXPECT_EQ(IntOf(post, "hits"), 0);

    // The dummy opted in above and has no grapple functions, so this hit is taken like any other
    // and its attacker is noted.
    HitInfo wanted = MakeHit(striker);
    EXPECT_TRUE(ScriptObjectOf(dummy).ReceiveHit(wanted));
    EXPECT_TRUE(ScriptObjectOf(dummy).IsRecentAttacker(&striker));
}

TEST_F(RabbitHits, TheBunnyVelocityPointsFromTheHeroToTheRabbitWithItsHeightHalved)
{
    Creature& hero = BirthDummy();
    // With the hero at the origin, the rabbit's position is also the vector from the one to the
    // other.
    Creature& striker = BirthStriker({0, 0, 100, 1});
    const ZubCreatureScript& script = ScriptObjectOf(striker);
    EXPECT_EQ(script.GetBunnyVel(2), g_vecZero) << "no hero and no rabbit: the chain's, none";
    SetPlayerCreature(&hero);
    s_rabbit = &striker;
    EXPECT_EQ(script.GetBunnyVel(2), Vec4(0, 0, 1000, 0)) << "straight above";
    striker.SetPosition({100, 0, 200, 1});
    // From (100, 0, 200) the halved height gives (100, 0, 100). Its direction is (1, 0, 1) /
    // sqrt(2), and at a length of 1000 both x and z are about 707.1.
    const Vec4 expected = Vec4{1, 0, 1, 0} * (1000 / std::sqrt(2.0f));
    const Vec4 actual = script.GetBunnyVel(2);
    // Compared lane by lane with a tolerance, because scaling the vector to its length rounds.
    for (int lane = 0; lane < 3; ++lane) {
        EXPECT_NEAR(actual[lane], expected[lane], 1e-3f) << lane;
    }
    // Leaves no player behind that points to a creature of this test.
    SetPlayerCreature(nullptr);
}

}  // namespace
}  // namespace game
