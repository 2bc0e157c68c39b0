/*
 * Shared ground for scene tests: a behaviour that records its calls, and a fixture that can build
 * a small jointed creature class. The fixture registers the behaviour by name, so a class can ask
 * for it, while AttachTo puts it on a creature directly. Tests then steer it through its public
 * fields and read its counters and lists afterwards.
 */
#pragma once

#include "scene/behavior/BehaviorManager.h"
#include "scene/behavior/CreatureBehavior.h"
#include "tests/support/core/LeakCheck.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/scene/SceneFixture.h"

namespace qelScene {

using support::kFrameTime;
using support::Near;
using support::SceneFixture;
using testing::ElementsAre;
using testing::IsEmpty;

/// A behaviour that notes what happens to it, and does what a test tells it to.
struct Spy : CreatureBehavior {
    static Behavior* Create(Creature&) { return new Spy; }

    // Starts the creature's thread before attaching. The cast holds because Create makes nothing
    // but a Spy.
    static Spy& AttachTo(Creature& creature)
    {
        creature.GetThread().Start();
        return static_cast<Spy&>(*AttachBehavior(creature, Create, nullptr));
    }

    bool HandleMessage(CreatureMessage& message) override
    {
        // Noted before the handler runs, so messages that are turned down are listed too. With no
        // handler set, every message is reported as unhandled.
        messages.push_back(message.GetId());
        return onMessage && onMessage(message);
    }

    void InitFromClass(const TuningData* birth, const TuningData* ofClass) override
    {
        // Only the pointers are kept, so they are good for as long as the tuning data live.
        birthValue = birth;
        classData = ofClass;
    }

    void Update(float) override
    {
        ++updates;
        // The step is added whole at each update, whatever the elapsed time: three updates with
        // (0, 1, 0) move the creature by 3.
        GetCreature()->SetPosition(GetCreature()->GetPosition() + step);
    }

    void PostUpdate(float) override { ++postUpdates; }
    bool Draw(int32_t) override { return draws; }

    std::function<bool(CreatureMessage&)> onMessage;
    Vec4 step;
    bool draws = false;

    std::vector<MessageId> messages;
    int updates = 0;
    int postUpdates = 0;
    const TuningData* birthValue = nullptr;
    const TuningData* classData = nullptr;
};

struct SceneTest : testing::Test, SceneFixture {
    static constexpr int kNeck = 5;
    static constexpr int kHead = 7;

    SceneTest() { RegisterBehavior("spy", Spy::Create); }

    /// The class "figure": a neck 10 up from its root and a head 5 in front of that. In "walk" the
    /// neck rises by 30 in a second.
    void AddFigureClass(support::CreatureClassWriter properties = {})
    {
        using namespace support;
        // The second number of a joint is its parent's place in this list, not its id: the head's
        // 1 means the neck. Offsets are measured from the root, so the head repeats the neck's 10.
        AddModel("figure", {.render = MakeCube(),
                            .joints = {{0}, {kNeck, 0, {0, 0, 10}}, {kHead, 1, {5, 0, 10}}}});
        Anim().LoadReel("stand", ReelWriter(31).Constant(RotationKey(kNeck, kZ), 0));
        // 31 frames span 30 steps, so going from 10 to 40 raises the neck by one unit a frame.
        Anim().LoadReel("walk", ReelWriter(31).Ramp(TranslationKey(kNeck, kZ), 10, 40));
        Anim().LoadDef("figure",
                       {.states = {Playing("stand", {"stand"}), Playing("walk", {"walk"})}});
        // Replaces any parts and required reels passed in; the caller's other properties are kept.
        properties.parts = {{"figure"}};
        properties.requiredReels = {"stand", "walk"};
        AddClass("figure", properties);
    }

    static std::vector<std::string> GetNames(std::span<Creature* const> creatures)
    {
        std::vector<std::string> names;
        for (const Creature* creature : creatures) {
            names.push_back(creature->GetName().GetText());
        }
        return names;
    }
};

}  // namespace qelScene
