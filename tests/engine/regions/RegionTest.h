/*
 * Gives the region tests a world in which small regions can be installed, loaded step by step and
 * searched. Region events go into one log and reports from creatures into another. Creatures of a
 * reporter class get a behaviour that writes through a static pointer, which the constructor aims
 * at the fixture's own log and the destructor clears, so one fixture at a time can use it.
 */
#pragma once

#include "scene/Creature.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/behavior/BehaviorManager.h"
#include "tests/support/regions/RegionFixture.h"
#include "tests/support/regions/StreamEventLog.h"

#include <gmock/gmock.h>

namespace qelScene {

using namespace support;
using testing::ElementsAre;
using testing::IsEmpty;
using Result = RegionStreamThread::Result;

class RegionTest : public testing::Test, public RegionFixture {
protected:
    explicit RegionTest(bool streamCells = false) : RegionFixture({}, streamCells)
    {
        RegisterBehavior("reporter", [](Creature&) -> Behavior* { return new Reporter; });
        s_log = &creatureLog;
        // A log listens to region events from its construction. This one is taken off the list so
        // that it holds nothing but what creatures report.
        RemoveStreamEventListener(&creatureLog);
    }
    // The logs are destroyed before the RegionFixture base. With the pointer cleared, a creature
    // that outlives them reports nowhere instead of into a dead log.
    ~RegionTest() override { s_log = nullptr; }

    /// Its creatures note "start <name>" and "change <name>" in `creatureLog`.
    static void AddReporterClass(BundleWriter& bundle, const std::string& name,
                                 float startOrder = 0)
    {
        AddCreatureClass(bundle, name, {.behavior = "reporter", .values = {0, 0, startOrder}});
    }

    /// A region with one room, "<name>_room", which lies `slot` rooms along x. Its actors are rats.
    void InstallPlain(const std::string& name, const std::vector<std::string>& actors = {},
                      int slot = 0)
    {
        BundleWriter bundle;
        CellGroupWriter cells(name);
        cells.AddRoom(name + "_room", GetRoomBox(slot), RoomStyle::Plain({1, 1, 1, 1}));
        AddCellGroup(bundle, cells);
        AddReporterClass(bundle, "rat");
        RegionWriter region(name);
        region.CellGroup(name);
        for (const std::string& actor : actors) {
            region.Actor("rat", actor, GetRoomBox(slot).GetCentre());
        }
        Install(region, bundle);
    }

    static Box3 GetRoomBox(int slot)
    {
        // Rooms are 400 wide and 500 apart, so neighbours never touch: slot 2 runs from x 1000 to
        // 1400.
        return {{500.0f * slot, 0, 0}, {500.0f * slot + 400, 400, 200}};
    }

    static Creature* Find(const char* name) { return FindCreatureByName(name); }

    template <class Condition>
    static void StepUntil(Condition condition)
    {
        for (int step = 0; !condition(); ++step) {
            // The limit turns a condition that never comes true into a failure instead of a hang.
            // The assertion leaves only this function, so the calling test carries on.
            ASSERT_LT(step, 10'000);
            RunOneStep();
        }
    }

    StreamEventLog events;
    StreamEventLog creatureLog;

private:
    class Reporter final : public Behavior {
        void Init(const TuningData*) override { Report("start "); }
        bool HandleMessage(CreatureMessage& message) override
        {
            if (message.As<RegionChangeMessage>()) {
                Report("change ");
            }
            return false;
        }
        void Report(const std::string& what) const
        {
            if (s_log) {
                s_log->Note(what + GetCreature()->GetName().GetText());
            }
        }
    };

    // Static because the lambda that creates a Reporter captures nothing and so cannot pass it a
    // fixture.
    static inline StreamEventLog* s_log = nullptr;
};

}  // namespace qelScene
