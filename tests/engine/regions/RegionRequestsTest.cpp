/*
 * Steps region loads and dumps by hand and checks what happens when requests for one region meet:
 * they are shared, cancelled, made to wait, stopped or refused by a lock. The fixture installs a
 * region "vault" with two actors, and tests compare thread results with the lines that the base
 * class's `events` log collects. Some tests hook that log's onLine to make requests or destroy
 * listeners in the middle of a notification. The last one fires random requests at three regions
 * and compares the outcome with a small model of what was asked.
 */
#include "regions/RegionLoader.h"
#include "tests/engine/regions/RegionTest.h"

#include <random>

namespace qelScene {
namespace {

class RegionRequestsTest : public RegionTest {
protected:
    RegionRequestsTest() { InstallPlain("vault", {"a", "b"}); }

    /// A load that is past its bundle.
    static RefPtr<RegionStreamThread> LoadHalfway()
    {
        const auto load = RequestRegionLoad("vault");
        // Actors come after the classes in the bundle, so once "a" can be found, a dump can no
        // longer cancel this load and has to wait for it.
        StepUntil([] { return Find("a") != nullptr; });
        return load;
    }
};

TEST_F(RegionRequestsTest, RequestsOfOneKindShareAThread)
{
    // Capitals and the backslash are normalised, so both spellings name one region and the second
    // request gets the running thread back.
    const auto load = RequestRegionLoad("Levels\\Vault");
    EXPECT_EQ(RequestRegionLoad("levels/vault"), load);
    EXPECT_EQ(load->GetRegionName(), "levels/vault");
}

TEST_F(RegionRequestsTest, ADumpCancelsALoadUntilItsBundleIsIn)
{
    // No step has run yet, so the dump aborts a load that has announced nothing, and the log stays
    // empty.
    const auto unbegun = RequestRegionLoad("vault");
    RunUntilStopped(RequestRegionDump("vault"));
    EXPECT_EQ(unbegun->GetResult(), Result::Aborted);
    EXPECT_THAT(events.Take(), IsEmpty());

    const auto streaming = RequestRegionLoad("vault");
    // The class "rat" is in the bundle, so finding it means that the load has begun to take in
    // content but has not reached its actors.
    StepUntil([] { return EtpDataLoader::Get().Find("rat"_sym) != nullptr; });
    const auto dump = RequestRegionDump("vault");
    RunOneStep();
    EXPECT_NE(CellManager::Get().FindGroup("vault"_sym), nullptr) << "it goes bit by bit";
    RunUntilStopped(dump);

    EXPECT_EQ(streaming->GetResult(), Result::Aborted);
    // An aborted load leaves a lone "loading vault". Undoing it is not reported as a dump, because
    // the region never counted as loaded.
    EXPECT_THAT(events.Take(), ElementsAre("loading vault"));
    EXPECT_THAT(CellManager::Get().GetCells(), IsEmpty());
    EXPECT_EQ(EtpDataLoader::Get().Find("rat"_sym), nullptr);
    EXPECT_THAT(GetQueuedRegions(), IsEmpty());
}

TEST_F(RegionRequestsTest, ADumpWaitsForALoadThatHasGoneTooFar)
{
    const auto load = LoadHalfway();
    // Completing the dump also carries the load that it waits for to its end, hence Ok for the
    // load and four events in order. A finished dump has no region to return, so Complete() gives
    // null.
    EXPECT_EQ(RequestRegionDump("vault")->Complete(), nullptr);
    EXPECT_EQ(load->GetResult(), Result::Ok);
    EXPECT_THAT(events.Take(),
                ElementsAre("loading vault", "loaded vault", "dumping vault", "dumped vault"));
}

TEST_F(RegionRequestsTest, ASecondLoadStopsTheWaitingDump)
{
    const auto first = LoadHalfway();
    const auto dump = RequestRegionDump("vault");
    // The new load stops the dump that was waiting, but gets a thread of its own rather than
    // joining the first. The log shows a single loading and loaded pair, so it does not load the
    // region twice.
    const auto second = RequestRegionLoad("vault");
    EXPECT_FALSE(dump->IsRunning());
    EXPECT_NE(second, first);

    RunUntilStopped(second);
    EXPECT_THAT(events.Take(), ElementsAre("loading vault", "loaded vault"));
}

TEST_F(RegionRequestsTest, ALoadWaitsForADumpWhichALaterRequestRevives)
{
    LoadRegion("vault");
    events.Take();
    RequestRegionDump("vault");
    RunUntilStopped(RequestRegionLoad("vault"));
    EXPECT_THAT(events.Take(),
                ElementsAre("dumping vault", "dumped vault", "loading vault", "loaded vault"));

    const auto dump = RequestRegionDump("vault");
    // One step gets the dump going, so the load that follows has to queue behind it instead of
    // stopping it.
    RunOneStep();
    const auto load = RequestRegionLoad("vault");
    // The second dump request returns the running dump and stops the queued load. That load
    // reports Ok although the region ends up dumped, so Ok alone does not prove that a region is
    // loaded.
    EXPECT_EQ(RequestRegionDump("vault"), dump);
    EXPECT_FALSE(load->IsRunning());
    EXPECT_EQ(load->GetResult(), Result::Ok) << "stopped, not cancelled";
    RunUntilStopped(dump);
    EXPECT_THAT(events.Take(), ElementsAre("dumping vault", "dumped vault"));
}

TEST_F(RegionRequestsTest, ALockRefusesRequestsUntilOneUnlocks)
{
    // The lock holds from the moment of the request, before any step, and under the normalised
    // name: "Vault" locks "vault".
    const auto load = RequestRegionLoad("Vault", true);
    const auto refused = RequestRegionDump("vault");
    EXPECT_FALSE(refused->IsRunning());
    EXPECT_EQ(refused->GetResult(), Result::Aborted);
    EXPECT_NE(load->Complete(), nullptr) << "a refused request disturbs nothing";

    // The lock outlives the load that set it. A dump that passes true is let through and lifts the
    // lock as well.
    EXPECT_EQ(RequestRegionDump("vault")->GetResult(), Result::Aborted);
    EXPECT_EQ(RequestRegionDump("vault", true)->Complete(), nullptr);
    EXPECT_THAT(GetLockedRegions(), IsEmpty());
}

TEST_F(RegionRequestsTest, ListenersMayLeaveAndMakeRequests)
{
    std::optional<StreamEventLog> leaver(std::in_place), victim(std::in_place);
    StreamEventLog last;
    // On its first line `leaver` takes itself off the list and destroys `victim`, the listener
    // created right after it. `last` must still be reached, and `leaver` must hear nothing
    // further.
    leaver->onLine = [&](const std::string&) {
        RemoveStreamEventListener(&*leaver);
        victim.reset();
    };
    // The dump asked for here must not start before "loaded vault" has reached the other
    // listeners. If it did, `last` would note "dumping vault" first.
    events.onLine = [](const std::string& line) {
        if (line == "loaded vault") {
            RequestRegionDump("vault")->Complete();
        }
    };
    LoadRegion("vault");
    RunUntilStopped(RequestRegionDump("vault"));
    EXPECT_THAT(leaver->Take(), ElementsAre("loading vault"));
    EXPECT_THAT(last.Take(),
                ElementsAre("loading vault", "loaded vault", "dumping vault", "dumped vault"));

    // Now each line asks for a dump, beginning with "loading vault", so the load ends without a
    // region.
    events.onLine = [](const std::string&) { RequestRegionDump("vault"); };
    EXPECT_EQ(LoadRegion("vault"), nullptr);
}

TEST_F(RegionRequestsTest, AListenerDestroyedInANestedNotificationIsSkippedByTheOuterOneToo)
{
    InstallPlain("yard", {"c", "d"}, 1);
    std::optional<StreamEventLog> victim(std::in_place);
    StreamEventLog last;
    // The outer notification is about to call the victim when the inner one destroys it.
    events.onLine = [&](const std::string& line) {
        if (line == "loading vault") {
            RequestRegionLoad("yard")->Complete();
        } else if (line == "loading yard") {
            victim.reset();
        }
    };
    LoadRegion("vault");
    // The whole load of "yard" runs inside the callback for "loading vault". `last` stands behind
    // `events`, so it hears both yard lines before the outer notification gets to it.
    EXPECT_THAT(last.Take(),
                ElementsAre("loading yard", "loaded yard", "loading vault", "loaded vault"));
}

TEST_F(RegionRequestsTest, AListenerAddedDuringANotificationIsToldToo)
{
    std::optional<StreamEventLog> late;
    events.onLine = [&](const std::string& line) {
        if (line == "loaded vault" && !late) {
            late.emplace();
        }
    };
    // One behind `events`: the walk has taken it as its next entry when the late one joins.
    const StreamEventLog last;
    LoadRegion("vault");
    ASSERT_TRUE(late);
    // The late log joins while "loaded vault" is being passed round and still receives that line.
    // The `!late` test above keeps the hook from replacing it later.
    EXPECT_THAT(late->Take(), ElementsAre("loaded vault"));
}

TEST_F(RegionRequestsTest, RandomRequestsEndAsTheLastAcceptedOnesAsked)
{
    InstallPlain("yard", {"c", "d"}, 1);
    InstallPlain("roof", {"e", "f"}, 2);
    const char* const names[] = {"vault", "yard", "roof"};
    std::map<std::string, std::string> lastEvent;
    // Splits a line such as "loading vault" at the space and swaps the new event in for the
    // region's previous one, which is "" the first time.
    events.onLine = [&](const std::string& line) {
        const std::string event = line.substr(0, line.find(' '));
        const std::string before = std::exchange(lastEvent[line.substr(event.size() + 1)], event);
        // "loading" may follow "loading" because a cancelled load ends without a line of its own.
        // The other events each have one permitted predecessor.
        const std::map<std::string, std::set<std::string>> mayFollow = {
            {"loading", {"", "loading", "dumped"}},
            {"loaded", {"loading"}},
            {"dumping", {"loaded"}},
            {"dumped", {"dumping"}}};
        EXPECT_TRUE(mayFollow.at(event).contains(before)) << line << " after " << before;
    };

    // Default seeding makes each run replay the same sequence, so a failing round can be
    // reproduced.
    std::mt19937 random;
    std::map<std::string, bool> asked;
    std::vector<RefPtr<RegionStreamThread>> threads;
    for (int round = 0; round < 60; ++round) {
        for (int move = 0; move < 12; ++move) {
            const char* name = names[random() % 3];
            const bool load = random() % 2, withLock = random() % 5 == 0;
            // A dump that passes true gets past a lock, which the model below would miss.
            // Unlocking first keeps the two in step.
            if (random() % 3 == 0 || (!load && withLock)) {
                UnlockRegion(name);
            }
            // Refused requests must not change the model. The lock is tested before the request is
            // made, since the request may itself set it.
            if (!IsRegionLocked(name)) {
                asked[name] = load;
            }
            threads.push_back((load ? RequestRegionLoad : RequestRegionDump)(name, withLock));
            if (random() % 8 == 0) {
                threads[random() % threads.size()]->Complete();
            }
            // Three times in four this takes 0 to 5 steps, otherwise up to 79, so requests meet
            // both barely begun and nearly finished work.
            for (int steps = random() % 4 ? random() % 6 : random() % 80; steps > 0; --steps) {
                RunOneStep();
            }
        }
        for (const auto& thread : std::exchange(threads, {})) {
            RunUntilStopped(thread);
        }

        for (const char* name : names) {
            // A region that was never asked for gets false from operator[], which is right, as
            // nothing has loaded it.
            ASSERT_EQ(FindLoadedRegion(name) != nullptr, asked[name]) << name << ' ' << round;
            EXPECT_EQ(CellManager::Get().FindGroup(Symbol(name)) != nullptr, asked[name]);
            EXPECT_EQ(RegionLoader::Get().Take(name), nullptr);
        }
        // Each of the three regions has two actors, so two loaded regions must mean four awake
        // creatures.
        EXPECT_EQ(CreatureManager::Get().GetAwake().size(), 2 * GetLoadedRegions().size());
    }
}

}  // namespace
}  // namespace qelScene
