/*
 * Sets up the floor, the wall and the "walker" script class that the walker tests share, with
 * helpers to give birth to walkers, feed them a contact and step frames. The class's event
 * handlers leave their traces in counters and in the members "lastreport" and "lastresult", which
 * tests read back after RunUntil or Collide. Only events that carry a result write "lastresult",
 * so it belongs to the latest of those and not necessarily to the latest report.
 */
#pragma once

#include "collision/CollisionQueries.h"
#include "game/planner/GraphSearch.h"
#include "game/planner/walkers/Mover.h"
#include "game/planner/walkers/SurroundManager.h"
#include "game/planner/walkers/WalkerScript.h"
#include "scene/CreatureMessage.h"
#include "tests/support/game/creatures/CreatureFixture.h"

namespace game {

/// Walker scripts on a floor from the origin to (960, 960) that a wall from (400, 0) to (440, 700)
/// splits; one must go round its end. The script counts the move reports that it hears.
class WalkerFixture : public CreatureFixture {
protected:
    // The floor goes on to y = 960, which leaves a passage 260 wide past the wall's end at 700.
    static constexpr Box3 kWall = {{400, 0, 0, 1}, {440, 700, 200, 1}};

    WalkerFixture()
    {
        CollisionShape shape;
        // Ten by ten tiles of 96 make up the 960. Multiples of 96 are exact as floats, so
        // neighbouring tiles share their edges without gaps.
        for (float x = 0; x < 960; x += 96) {
            for (float y = 0; y < 960; y += 96) {
                shape.AddFloor({x, y, 0}, {x + 96, y + 96, 0});
            }
        }
        const Vec4 a = {kWall.min.x, kWall.min.y, 0};
        const Vec4 b = {kWall.max.x, kWall.min.y, 0};
        const Vec4 c = {kWall.max.x, kWall.max.y, 0};
        const Vec4 d = {kWall.min.x, kWall.max.y, 0};
        // The four sides in turn, counter-clockwise as seen from above. No top is added.
        shape.AddWall(a, b, kWall.max.z)
            .AddWall(b, c, kWall.max.z)
            .AddWall(c, d, kWall.max.z)
            .AddWall(d, a, kWall.max.z);
        scene.AddScenery(shape);
        // clang-format off
        AsmClass& walker = Script("walker", "walkerscript")
            .Member("reports", kInt).Member("lastreport", kInt).Member("lastresult", kBool)
            .Member("moves", kInt).Member("stops", kInt).Member("offsurface", kInt)
            .Member("landings", kInt).Member("jumpwalls", kInt).Member("jumpgrounds", kInt)
            .Member("jumpothers", kInt);
        // The number beside each event is what its handler stores in "lastreport", and the tests
        // compare with these numbers. A changed code has to be changed in the tests as well.
        const std::pair<const char*, int> results[] = {
            {"onmovetoposfinish", 2}, {"onmovetoposstart", 3}, {"onmoveturntoposfinish", 4},
            {"onmovetocreaturefinish", 6}, {"onmoveawaycreaturefinish", 8},
            {"onturntocreaturefinish", 12}, {"onturntoposfinish", 13},
            {"onturntoanglefinish", 14}, {"onwanderstop", 20}, {"onfleecreaturecower", 22},
            {"onsurroundcreaturefinish", 25}, {"onsurroundhavenewpath", 30}};
        for (const auto& [event, code] : results) {
            walker.Event(event, {{"result", kBool}}).Increment("reports").Set("lastreport", code)
                .Get("result").Set("lastresult");
        }
        // These events carry no result, so their handlers leave "lastresult" as the previous
        // report set it.
        const std::pair<const char*, int> notices[] = {
            {"onwanderstart", 19}, {"onfleecreatureflee", 21}, {"onstartcombatmove", 23},
            {"onstartchasemove", 24}, {"oncombatwalkbackwards", 29}};
        for (const auto& [event, code] : notices) {
            walker.Event(event).Increment("reports").Set("lastreport", code);
        }
        walker.Event("onmovestart").Increment("moves");
        walker.Event("onmoveend").Increment("stops");
        walker.Event("onnotonsurface").Increment("offsurface");
        walker.Event("onterraincollide", {{"normal", "position"}}).Increment("landings");
        // Answers 1 whoever the other creature is, so the script rules out no neighbour when a
        // walker considers stepping aside.
        walker.Function("handleshouldavoid", kInt, {{"other", "creature"}}).Push(1).ReturnValue();
        walker.Event("onjumphitwall", {{"normal", "position"}}).Increment("jumpwalls");
        walker.Event("onjumphitground", {{"normal", "position"}}).Increment("jumpgrounds");
        walker.Event("onjumphitcreature", {{"normal", "position"}, {"other", "creature"}})
            .Increment("jumpothers");
        // clang-format on
    }

    /// Born into `region`, it plans by the region's data.
    Creature& BirthWalker(const Vec4& position, float yaw = 0, CreatureRegion* region = nullptr)
    {
        Creature& creature =
            Birth("walker", {.position = position, .rotation = {0, 0, yaw, 0}, .region = region});
        // The tests measure time by counting frames, so the creature should not wait for an
        // interval between its updates.
        creature.SetUpdateInterval(0);
        return creature;
    }

    /// Whether the stretch from a to b passes through the wall, just above the floor.
    static bool CrossesWall(const Vec4& a, const Vec4& b)
    {
        // Both ends are raised by 10 because the cast takes in all kinds of collision: along z = 0
        // it could meet the floor itself and report a crossing where there is no wall.
        Vec4 end = b + Vec4{0, 0, 10, 0};
        return CollisionRayCast(a + Vec4{0, 0, 10, 0}, end, nullptr, nullptr, CollisionFlag::kAll,
                                ProbeMode::kSolid);
    }

    /// One contact of the creature's body with `other`, reported as collisions are.
    static void Collide(Creature& creature, CollisionOwner* other, const Vec4& normal)
    {
        // The report holds just a pointer to the list, so the list has to live until HandleMessage
        // returns. `other` may be null, which makes a contact without an owner.
        ContactList contacts(AllocKind::Misc);
        CollisionContact& contact = contacts.PushBack({});
        contact.other.owner = other;
        contact.other.normal = normal;
        const SolidContactReport report{.contacts = &contacts};
        CollisionReportMessage message(report);
        creature.GetScriptObject()->HandleMessage(message);
    }

    /// Frames until `done` holds, at most `limit`; returns the count.
    template <class Done>
    static int RunUntil(Done&& done, int limit = 2000)
    {
        // `done` is asked before each frame, so a condition that already holds costs no frame and
        // gives 0. A predicate that returns false runs exactly `limit` frames, which the tests use
        // to let time pass. Predicates may gather data as they go: they are called once more than
        // there are frames.
        int frames = 0;
        while (!done() && frames < limit) {
            SceneFixture::RunFrame();
            ++frames;
        }
        return frames;
    }
};

}  // namespace game
