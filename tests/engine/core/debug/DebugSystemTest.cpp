/*
 * Checks the debug registry's group indices, the text form of debug values and the timer display.
 * Groups register themselves when constructed and unregister when destroyed, with index 0 meaning
 * that they got no place. The timer display reads its setting during DebugSystem::Init, so the
 * setting has to be made first.
 */
#include "core/debug/DebugSystem.h"

#include "core/config/Settings.h"
#include "core/debug/DebugRegistry.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

namespace qelSys {
namespace {

TEST(DebugRegistry, NeverGivesAnIndexOutTwice)
{
    EXPECT_EQ(DebugGroup("before the registry").GetIndex(), 0);

    const DebugRegistry registry;
    const DebugGroup kept("kept");
    // Each temporary group dies at the end of its statement, yet its index is not reused. With
    // kept at 1, the indices 2 to 255 use up the range, and later groups get 0.
    for (int index = 2; index <= 255; ++index) {
        EXPECT_EQ(DebugGroup("brief").GetIndex(), index);
    }
    EXPECT_EQ(DebugGroup("one too many").GetIndex(), 0);
    EXPECT_EQ(DebugGroup("two too many").GetIndex(), 0);
    EXPECT_EQ(registry.GetGroup(1), &kept);
    // The slot of a destroyed group reads as null instead of keeping a dangling pointer.
    EXPECT_EQ(registry.GetGroup(2), nullptr);
}

TEST(DebugValue, PrintsEachKind)
{
    // An empty value prints nothing, a null object prints a marker, and a link prints just its
    // label.
    const std::pair<DebugValue, const char*> cases[] = {{false, "false"},
                                                        {-3, "-3"},
                                                        {0.25f, "0.25"},
                                                        {"text", "text"},
                                                        {{}, ""},
                                                        {RefPtr<DebugObject>(), "<null>"},
                                                        {DebugLink{"link", 1, 2}, "link"}};
    for (const auto& [value, text] : cases) {
        EXPECT_STREQ(value.ToString().CStr(), text);
    }
}

TEST(TimerDisplay, ClampsItsSettingAndHasFourSlots)
{
    const support::CoreFixture core;
    Settings::Get().SetInt("TimerShowType"_sym, -1);
    DebugSystem::Init();
    // The -1 comes out as 3, not as 0.
    EXPECT_EQ(TimerDisplay::Get().GetShowType(), 3);
    // The same name takes a new slot each time, and the fifth request is turned down.
    for (const int index : {0, 1, 2, 3, TimerDisplay::kNoTimer}) {
        EXPECT_EQ(TimerDisplay::Get().AddTimer("timer"_sym), index);
    }
    DebugSystem::Shutdown();
}

}  // namespace
}  // namespace qelSys
