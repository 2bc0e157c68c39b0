/*
 * Runs two helper script classes on a stage with real creatures and time. The first test loads and
 * stops cinematics through two servers to see when their shared animation stream is released, and
 * the second compares a placer with an ordinary script during a pause.
 */
#include "core/tasks/TimeGroup.h"
#include "natives/script/AnimServerScript.h"
#include "tests/engine/natives/StageTest.h"

namespace qelNatives {
namespace {

using HelperScripts = StageTest;

TEST_F(HelperScripts, AnimServersOfOneNameShareAStreamUntilTheLastStops)
{
    scene.AddDiscFile(
        ResourcePathManager::Get().MakePath(PathKind::StreamedAnimation, "levels/intro").View(),
        WriteAnimStream({{.frames = {1, 2, 3}}}));
    // The creatures need an animation of their own, because the stream is looked up on their
    // animation instance.
    scene.Anim().LoadReel("idle", ReelWriter(2));
    const CreatureBirth birth{
        .scriptClass = &world.GetLoadedClass("animserverscript"),
        .model = &scene.AddModel("actor", {.joints = {{.id = 0}}}),
        .animation = &scene.Anim().LoadDef("actor", {.states = {Playing("idle", {"idle"})}})};
    scene.AddClass("intro");
    // Both class names lead to the stream "levels/intro", so the folder in front of the name does
    // not count.
    scene.AddClass("servers/intro");
    const Creature& first = scene.Birth("intro", birth);
    const Creature& second = scene.Birth("servers/intro", birth);
    const Probe firstServer = world.Object(*first.GetScriptObject());
    const Probe secondServer = world.Object(*second.GetScriptObject());

    firstServer.Call("stopcinematic");
    firstServer.Call("loadcinematic", 0);
    secondServer.Call("loadcinematic", 0);
    // Loading twice takes no second share: one stop further down is enough to release this
    // server's hold.
    secondServer.Call("loadcinematic", 0);
    // Weak, so that the test itself does not keep the stream alive.
    const WeakPtr<AnimStream> stream = first.GetAnimInst()->GetStream();
    ASSERT_TRUE(stream && !stream->IsInert());

    firstServer.Call("stopcinematic");
    EXPECT_FALSE(first.GetAnimInst()->GetStream());
    EXPECT_TRUE(stream && second.GetAnimInst()->GetStream() == stream.Get());
    secondServer.Call("stopcinematic");
    EXPECT_FALSE(stream);

    firstServer.Call("loadcinematic", 0);
    EXPECT_TRUE(first.GetAnimInst()->GetStream());
    // This script was started without a creature, and the call merely has to return.
    world.Object("animserverscript").Call("loadcinematic", 0);
}

TEST_F(HelperScripts, ANavPointPlacerRunsOnWhileTheGameIsPaused)
{
    const auto startNapper = [&](const std::string& base) -> ScriptObject& {
        AsmClass& napper = world.Class("napping" + base, base).Member("awake", kBool);
        napper.Body().Push(0.5).Sleep().Set("awake", true);
        return world.Start("napping" + base);
    };
    ScriptObject& placer = startNapper("navpointplacer");
    ScriptObject& ordinary = startNapper("basescript");
    TimeGroups::Get().SetPaused(true);
    // One second is longer than the sleep of 0.5, so a script whose time runs on is awake by then.
    Run(1);
    TimeGroups::Get().SetPaused(false);
    EXPECT_TRUE(Member<bool>(placer, "awake"));
    EXPECT_FALSE(Member<bool>(ordinary, "awake"));
}

}  // namespace
}  // namespace qelNatives
