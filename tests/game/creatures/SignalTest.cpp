/*
 * Checks signal boxes, channels and groups by having script objects record the messages they hear.
 * A test calls a script value through a probe, the signal manager resolves names to shared
 * objects, and the listeners' events leave digits and arguments behind. Order, repeats and missed
 * messages can therefore be read from one number. Boxes keep a list of creatures, while a channel
 * reaches the script objects that hold a value of its name, and a group passes a broadcast on to
 * its channels.
 */
#include "game/creatures/SignalValues.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {
namespace {

/// Each listener writes what it hears into "log" as decimal digits: 1 for "onintmsg", 2 for
/// "onsignalbox", 3 for "onsignal" and 4 for "onrangesignal", and keeps the last arguments.
class SignalTest : public CreatureFixture {
protected:
    // A manager made for each test keeps names and ids from leaking into the next. It is made
    // after the base fixture and destroyed before it, so the fixture's world exists throughout the
    // manager's life.
    SignalTest() { SignalManager::Create(); }
    ~SignalTest() override { SignalManager::Destroy(); }

    static void AppendDigit(AsmCode& code, int digit)
    {
        // The old log is shifted one decimal place before the digit is added: 1 followed by 2
        // reads 12.
        code.Get("log").Push(10).Multiply().Push(digit).Add().Set("log");
    }

    /// A game creature script that listens, and holds a value of `type` as its probe's subject.
    AsmClass& Listener(const std::string& name, const std::string& type = {},
                       const AsmValue& initial = {})
    {
        // Returns the class so that a caller can add further members before anything is born from
        // it.
        AsmClass& script = Script(name)
                               .Member("log", kInt)
                               .Member("lastid", kInt)
                               .Member("previd", kInt)
                               .Member("lastvalue", kInt)
                               .Member("lastdistance", kFloat);
        AsmCode& intmsg = script.Event("onintmsg", {{"value", kInt}});
        AppendDigit(intmsg, 1);
        intmsg.Get("value").Set("lastvalue");
        AsmCode& box = script.Event("onsignalbox", {{"box", kInt}, {"value", kInt}});
        AppendDigit(box, 2);
        box.Get("box").Set("lastid").Get("value").Set("lastvalue");
        AsmCode& signal = script.Event("onsignal", {{"channel", kInt}, {"value", kInt}});
        AppendDigit(signal, 3);
        // The old "lastid" must be saved to "previd" before the new channel overwrites it. This is
        // how a test sees the order of two broadcasts.
        signal.Get("lastid").Set("previd").Get("channel").Set("lastid").Get("value").Set(
            "lastvalue");
        AsmCode& range = script.Event("onrangesignal",
                                      {{"channel", kInt}, {"value", kInt}, {"distance", kFloat}});
        AppendDigit(range, 4);
        range.Get("channel")
            .Set("lastid")
            .Get("value")
            .Set("lastvalue")
            .Get("distance")
            .Set("lastdistance");
        // With no type the class merely listens, which is enough for boxes. Channel and group
        // tests need the value inside the listening object, since that is what makes it a member.
        if (!type.empty()) {
            Probe::Assemble(script, type, initial);
        }
        return script;
    }

    static int LogOf(const ScriptObject& object) { return Member<int>(object, "log"); }
    static int LogOf(const Creature& creature) { return LogOf(*creature.GetScriptObject()); }

    static SignalManager& Signals() { return *SignalManager::Get(); }
};

TEST_F(SignalTest, ABoxSendsEveryLiveListenerTheMessageThenItsIdAndSkipsTheDead)
{
    Listener("listener");
    Creature& once = Birth("listener");
    Creature& twice = Birth("listener");
    Creature& dies = Birth("listener");
    const Probe box = world.Value("signalbox", NativeName("door"));
    box.Call("listen", once.GetScriptObject());
    box.Call("attachlistener", &twice);
    box.Call("attachlistener", &dies);
    // Attached a second time on purpose: a box does not filter out repeats, so this creature hears
    // each message twice.
    box.Call("attachlistener", &twice);
    dies.Destroy();

    // Sent with no creature named, the message goes to the listeners. The box runs through its
    // whole list once per event, so the creature attached twice reads 1122 and not 1212.
    box.Call("sendtocreature", nullptr, 7);
    EXPECT_EQ(LogOf(once), 12) << "every \"onintmsg\" before any \"onsignalbox\"";
    EXPECT_EQ(LogOf(twice), 1122);
    const int id = box.Call<int>("getid");
    EXPECT_NE(id, 0);
    EXPECT_EQ(IntOf(twice, "lastid"), id);
    EXPECT_EQ(IntOf(twice, "lastvalue"), 7);
    // The entries are once, twice, dies and twice. The dead creature is skipped when sending but
    // still takes up its place.
    EXPECT_EQ(box.Get<Signalbox>().GetBox()->GetListenerCount(), 4u);

    // This call sends the "onintmsg" event alone, so the log grows from 12 to 121.
    box.Call("broadcasttolisteners", 3);
    EXPECT_EQ(LogOf(once), 121);
    EXPECT_EQ(IntOf(once, "lastvalue"), 3);
}

TEST_F(SignalTest, SendToFindsABoxByNameAndMakesNone)
{
    Listener("listener");
    Creature& listener = Birth("listener");
    const Probe box = world.Value("signalbox", NativeName("lever"));
    box.Call("attachlistener", &listener);

    // The lookup must not create a box for an unknown name, which the manager confirms on the next
    // line.
    EXPECT_FALSE(box.Call<bool>("sendto", "nobody", 1));
    EXPECT_EQ(Signals().FindBox(String("nobody")), nullptr);
    // A box can be reached by name through any box value, here through itself.
    EXPECT_TRUE(box.Call<bool>("sendto", "lever", 5));
    EXPECT_EQ(LogOf(listener), 12);

    const Probe other = world.Value("signalbox");
    EXPECT_EQ(other.Call<int>("getid"), 0);
    other.Call("sendtocreature", &listener, 1);
    EXPECT_EQ(LogOf(listener), 12) << "an empty value sends nothing";
    other.Assign(box);
    EXPECT_EQ(other.Call<int>("getid"), box.Call<int>("getid")) << "assigning shares the box";
}

TEST_F(SignalTest, KillingACreatureTakesItOffEveryBoxAndKeepsTheCount)
{
    Listener("listener");
    Creature& victim = Birth("listener");
    Creature& killer = Birth("listener");
    const Probe first = world.Value("signalbox", NativeName("a"));
    const Probe second = world.Value("signalbox", NativeName("b"));
    first.Call("attachlistener", &victim);
    second.Call("attachlistener", &victim);
    second.Call("attachlistener", &killer);

    // Killing clears the victim's entry in both boxes but does not close the gap, so the killer
    // stays at index 1 and the count stays 2.
    ScriptObjectOf(killer).KillCreature(&victim);
    for (const Probe* box : {&first, &second}) {
        const SignalboxObject& object = *box->Get<Signalbox>().GetBox();
        EXPECT_EQ(object.GetListener(0), nullptr);
    }
    EXPECT_EQ(second.Get<Signalbox>().GetBox()->GetListenerCount(), 2u);
    EXPECT_EQ(second.Get<Signalbox>().GetBox()->GetListener(1), &killer);
}

TEST_F(SignalTest, AResetForgetsEveryNameSoThatTheOldObjectsHearNothingByName)
{
    Listener("listener");
    Creature& listener = Birth("listener");
    const Probe box = world.Value("signalbox", NativeName("door"));
    box.Call("attachlistener", &listener);
    const int oldId = box.Call<int>("getid");

    // The probe still holds the old box object, but that box has lost its listeners and can no
    // longer be found by name.
    ResetSignals();
    EXPECT_EQ(box.Get<Signalbox>().GetBox()->GetListenerCount(), 0u);
    EXPECT_FALSE(box.Call<bool>("sendto", "door", 1));
    // Setting the same name again makes a fresh box with a new id. The old listener is not carried
    // over and would have to be attached again.
    box.Call("setname", "door");
    EXPECT_NE(box.Call<int>("getid"), oldId);
    EXPECT_EQ(box.Get<Signalbox>().GetBox()->GetListenerCount(), 0u);
    EXPECT_EQ(LogOf(listener), 0);
}

TEST_F(SignalTest, AChannelReachesItsOtherMembersAndTheSenderOnlyWhenItAsks)
{
    Listener("sender", "signalchannel", NativeName("alarm"));
    Listener("hearer", "signalchannel", NativeName("alarm"));
    Listener("gone", "signalchannel", NativeName("alarm"));
    const Probe sender = Probe(world.Start("sender"));
    const Probe hearer = Probe(world.Start("hearer"));
    {
        const Probe gone = Probe(world.Start("gone"));
        // Destroying the members makes this object leave the channel before the broadcast,
        // although the three objects started as members of it.
        gone.GetScript().DestroyMembers();
    }
    const int id = sender.Call<int>("getid");
    // Equal names lead to one shared channel, and the shared id proves it.
    EXPECT_EQ(hearer.Call<int>("getid"), id);
    EXPECT_EQ(sender.Call<Symbol>("getname"), Symbol("alarm"));

    // By default a sender does not hear itself, so its log stays 0 while the hearer gets its 3.
    sender.Call("broadcast", 9);
    EXPECT_EQ(LogOf(sender.GetScript()), 0);
    EXPECT_EQ(LogOf(hearer.GetScript()), 3);
    EXPECT_EQ(Member<int>(hearer.GetScript(), "lastid"), id);
    EXPECT_EQ(Member<int>(hearer.GetScript(), "lastvalue"), 9);
    EXPECT_EQ(sender.Call<CreatureValue>("getlastsendcreature").Get(), nullptr)
        << "a sender without a creature is not recorded";

    sender.Call("receiveownmessages", true);
    sender.Call("broadcast", 2);
    EXPECT_EQ(LogOf(sender.GetScript()), 3);
    EXPECT_EQ(LogOf(hearer.GetScript()), 33);

    // Renaming takes the hearer off "alarm", so the next broadcast leaves its log at 33.
    hearer.Call("setname", "");
    EXPECT_EQ(hearer.Call<int>("getid"), 0);
    sender.Call("broadcast", 2);
    EXPECT_EQ(LogOf(hearer.GetScript()), 33) << "a member that left hears nothing";
}

TEST_F(SignalTest, AssigningAChannelLeavesTheTargetAsItWas)
{
    Listener("holder", "signalchannel", NativeName("one"));
    const Probe source = Probe(world.Start("holder"));
    const Probe target = world.Value("signalchannel", NativeName("two"));
    const int targetId = target.Call<int>("getid");
    // This differs from a signal box, where assigning makes both values share one box. A channel
    // value keeps its own id and name.
    target.Assign(source);
    EXPECT_EQ(target.Call<int>("getid"), targetId);
    EXPECT_EQ(target.Call<Symbol>("getname"), Symbol("two"));
}

TEST_F(SignalTest, ARangedBroadcastReachesOtherCreaturesStrictlyNearerThanTheRange)
{
    Listener("ranger", "signalchannel", NativeName("shout"));
    Creature& sender = Birth("ranger", {.position = {0, 0, 0, 1}});
    // The distance is the root of 9 + 16, which is 5 and exact. The next creature stands at
    // exactly 10, so it tests that the range itself is excluded.
    Creature& near = Birth("ranger", {.position = {3, 4, 0, 1}});
    Creature& atRange = Birth("ranger", {.position = {0, 0, 10, 1}});
    Creature& far = Birth("ranger", {.position = {20, 0, 0, 1}});
    const Probe channel = Probe(*sender.GetScriptObject());
    // Turned on to show that it has no effect on ranged broadcasts: the sender still hears
    // nothing.
    channel.Call("receiveownmessages", true);

    channel.Call("broadcastrange", 6, 10.0);
    EXPECT_EQ(LogOf(sender), 0) << "never the sender";
    EXPECT_EQ(LogOf(near), 4);
    EXPECT_EQ(Member<float>(*near.GetScriptObject(), "lastdistance"), 5.0f);
    EXPECT_EQ(LogOf(atRange), 0);
    EXPECT_EQ(LogOf(far), 0);
    EXPECT_EQ(channel.Call<CreatureValue>("getlastsendcreature").Get(), &sender);

    Listener("bystander", "signalchannel", NativeName("shout"));
    const Probe withoutCreature = Probe(world.Start("bystander"));
    // The range of 100 would cover each of the creatures, so their silence is due to the sender
    // having no creature. The failed attempt also leaves the last sender as it was.
    withoutCreature.Call("broadcastrange", 6, 100.0);
    EXPECT_EQ(LogOf(near), 4) << "only a creature sends by range";
    EXPECT_EQ(channel.Call<CreatureValue>("getlastsendcreature").Get(), &sender);

    // The last sender is kept on the shared channel, which is why another member can be asked.
    // Once that creature is destroyed the answer is null.
    sender.Destroy();
    EXPECT_EQ(Probe(*near.GetScriptObject()).Call<CreatureValue>("getlastsendcreature").Get(),
              nullptr);
}

TEST_F(SignalTest, AGroupBroadcastsOnItsChannelsInNameOrderButNotToItsOwner)
{
    Listener("alphaer", "signalchannel", NativeName("alpha"));
    Listener("bravoer", "signalchannel", NativeName("bravo"));
    // The owner holds the group and also a channel value on "alpha", so it would hear the group's
    // broadcast if it were not left out as the sender.
    Listener("grouper", "signalgroup", NativeName("team"))
        .Member("mine", "signalchannel", NativeName("alpha"));
    const Probe onAlpha = Probe(world.Start("alphaer"));
    const Probe onBravo = Probe(world.Start("bravoer"));
    Creature& owner = Birth("grouper");
    const Probe group = Probe(*owner.GetScriptObject());

    // Adding a channel that nobody has made neither creates it nor counts it.
    group.Call("addsignalchannel", "charlie");
    EXPECT_EQ(Signals().FindChannel(Symbol("charlie")), nullptr);
    EXPECT_EQ(Signals().FindGroup(Symbol("team"))->GetChannelCount(), 0u);

    // There are two ways into a group, a channel joining by the group's name and a group adding a
    // channel by its name. Together they give the count of 2.
    onAlpha.Call("addtogroup", "team");
    group.Call("addsignalchannel", "bravo");
    EXPECT_EQ(Signals().FindGroup(Symbol("team"))->GetChannelCount(), 2u);

    group.Call("broadcast", 4);
    EXPECT_EQ(LogOf(onAlpha.GetScript()), 3);
    EXPECT_EQ(LogOf(onBravo.GetScript()), 3);
    EXPECT_EQ(Member<int>(onBravo.GetScript(), "lastid"), onBravo.Call<int>("getid"));
    EXPECT_EQ(LogOf(owner), 0);

    const Probe unnamed = world.Value("signalgroup");
    const Probe alsoUnnamed = world.Value("signalgroup");
    // Unnamed groups share one group with a real id, whereas an unnamed signal box has the id 0.
    EXPECT_EQ(unnamed.Call<int>("getid"), alsoUnnamed.Call<int>("getid"));
    EXPECT_NE(unnamed.Call<int>("getid"), 0);
}

TEST_F(SignalTest, AGroupVisitsItsChannelsInAscendingSymbolOrder)
{
    // The order of these two declarations matters: "zulu" is interned first and so sorts before
    // "yankee", against the alphabet.
    const Symbol zulu("zulu");
    const Symbol yankee("yankee");
    ASSERT_LT(zulu, yankee) << "symbols order by when they were interned";
    // One object is a member of both channels, so its log and its two id members show the order in
    // which they were visited.
    Listener("both", "signalchannel", NativeName("yankee"))
        .Member("other", "signalchannel", NativeName("zulu"));
    const Probe both = Probe(world.Start("both"));
    const int yankeeId = both.Call<int>("getid");
    const RefPtr<SignalGroupObject> group = Signals().FindOrCreateGroup(Symbol("order"));
    // Added in the opposite order to the one expected, so that a group visiting its channels as
    // they were added would fail the test.
    EXPECT_TRUE(group->AddChannelByName(yankee));
    EXPECT_TRUE(group->AddChannelByName(zulu));

    group->Broadcast(nullptr, 1, false);
    EXPECT_EQ(LogOf(both.GetScript()), 33);
    // The last id heard is that of "yankee" and the one before it that of "zulu", which is the
    // symbol order.
    EXPECT_EQ(Member<int>(both.GetScript(), "lastid"), yankeeId);
    EXPECT_EQ(Member<int>(both.GetScript(), "previd"), Signals().FindChannel(zulu)->GetId());
}

TEST_F(SignalTest, AChannelWhoseLastValueLeavesAsItHearsLivesOutTheBroadcast)
{
    AsmClass& quitter = Script("quitter", "basescript").Member("log", kInt);
    AsmCode& heard = quitter.Event("onsignal", {{"channel", kInt}, {"value", kInt}});
    AppendDigit(heard, 3);
    // The event handler renames its own channel value while the broadcast that called it is still
    // running. The argument is pushed before the object it is called on.
    heard.Push("").Get(Probe::kSubject).CallOn("setname");
    Probe::Assemble(quitter, "signalchannel", NativeName("once"));
    const Probe probe = Probe(world.Start("quitter"));
    // The object is the channel's one member, so without this it would not hear its own broadcast
    // and would never leave.
    probe.Call("receiveownmessages", true);

    probe.Call("broadcast", 1);
    // The event ran once and the broadcast came back normally, although the channel lost its last
    // value on the way. Afterwards nothing holds the channel, so its name is no longer found.
    EXPECT_EQ(LogOf(probe.GetScript()), 3);
    EXPECT_EQ(probe.Call<int>("getid"), 0);
    EXPECT_EQ(Signals().FindChannel(Symbol("once")), nullptr) << "the channel is gone";
}

}  // namespace
}  // namespace game
