/*
 * Calls natives through a probe on a creature's script object and then looks at the engine object
 * they should have changed: a creature's flags, a collision body, a portal, a wave channel or the
 * sound listener. Creatures are born into the fixture's region or into none, and that choice
 * decides which names a script can find. Several effects land in managers shared by the whole
 * process, such as VMOManager, SoundManager and the registry of loaded regions. Steps that depend
 * on time run the world or the sound system before they check anything.
 */
#include "collision/Collideable.h"
#include "natives/sound/SoundNatives.h"
#include "qelSound/SoundListener.h"
#include "regions/RegionRegistry.h"
#include "render/view/View.h"
#include "scene/ViewListener.h"
#include "tests/engine/natives/creature/CreatureNativesFixture.h"
#include "world/cells/TerrainInstance.h"
#include "world/models/VMOManager.h"

namespace qelNatives {
namespace {

using namespace support;

using CreatureScriptNatives = CreatureNativesFixture;

// The wave amplitudes give the terrain and the flag something to animate, so that VMOManager has
// channels for their render objects.
ModelWriter MakeWavingModel()
{
    return ModelWriter(ModelType::AnimatedMaterial)
        .Add({.mesh = Mesh::Box({0, 0, 0}, {8, 8, 8}), .waveAmplitudes = {1, 0, 0, 0}});
}

TEST_F(CreatureScriptNatives, KnowTheirCreatureAndThoseOfItsRegion)
{
    const auto elsewhere = MakeRef<RegionDBase>(AllocKind::Region);
    // Has the same name as the door below and is born first, so a lookup that ignored the region
    // could return this one.
    Birth({.name = "door", .region = elsewhere});
    Creature& door = Birth({.name = "door", .region = region});
    Creature& guard = Birth(
        {.position = {5, 5, 0}, .rotation = {0, 0, kHalfPi}, .name = "guard", .region = region});
    const Probe script = ScriptOf(guard);

    EXPECT_EQ(script.Call<Symbol>("getname"), Symbol("guard"));
    EXPECT_EQ(script.Call<Vec4>("getposition"), guard.GetPosition());
    EXPECT_EQ(script.Call<Vec4>("getrotation"), guard.GetRotation());
    EXPECT_EQ(script.Call<CreatureValue>("creatureself").Get(), &guard);
    EXPECT_EQ(script.Call<CreatureValue>("creaturebyname", "door").Get(), &door);
    EXPECT_FALSE(script.Call<CreatureValue>("creaturebyname", ""));

    // The guard is turned by 90 degrees. A target along +x lies in direction 0, which leaves a
    // heading of 90. The next target is offset by (-1, -1), which is direction -135; 90 + 135 =
    // 225 wraps around to -135.
    EXPECT_NEAR(script.Call<float>("headingrelativetopos", &guard, Vec4{9, 5, 0}), 90, 0.01f);
    EXPECT_NEAR(script.Call<float>("headingrelativetopos", &guard, Vec4{4, 4, 0}), -135, 0.01f);
}

TEST_F(CreatureScriptNatives, AllBearDefaultArgumentsWithoutACreatureAndWithoutAModel)
{
    // The body of this class is generated: for each native it pushes one local for each parameter,
    // calls the native and counts the call. A native that cannot bear such arguments would stop
    // the body early and leave the count short.
    AsmCode& body = world.Class("tester", "creaturescript").Member("calls", kInt).Body();
    for (const AsmMethod& method : world.GetNativeClass("creaturescript").methods) {
        if (!method.isNative) {
            continue;
        }
        const AsmFunction& native = method.signature;
        for (const AsmVariable& parameter : native.parameters) {
            // The number of locals so far makes the name unique across all natives, because they
            // all share this one body.
            const std::string local = "local" + std::to_string(body.GetLocals().size());
            body.Local(local, parameter.type).Get(local);
        }
        if (native.kind == ScriptFunctionKind::Sequence) {
            // A sequence is started instead of called, so there is no result to take off the
            // stack.
            body.Start(native.name);
        } else if (body.Call(native.name); native.result.kind != kVoid) {
            // An unused result must be popped, or it would lie beneath the arguments of the
            // natives that follow.
            body.Pop();
        }
        body.Increment("calls");
    }

    // One call for each native, so the number changes whenever a native is added or removed. The
    // first run has a script object without a creature, the second a creature without a model.
    EXPECT_EQ(Member<int>(world.Start("tester"), "calls"), 93);
    EXPECT_EQ(Member<int>(*Birth({}, "tester").GetScriptObject(), "calls"), 93);
}

TEST_F(CreatureScriptNatives, SwitchTheSimulationFlags)
{
    Creature& creature = Birth();
    const Probe script = ScriptOf(creature);
    // Set by hand first, so that the native has something to clear.
    creature.SetFlag(CreatureFlag::kEditModeSimulate, true);
    script.Call("disableeditmodesimulate");
    script.Call("enablesimtimeaccumulatewhileculled");
    EXPECT_FALSE(creature.HasFlag(CreatureFlag::kEditModeSimulate));
    EXPECT_TRUE(creature.HasFlag(CreatureFlag::kAccumulateWhileSkipped));

    // Enabling the cull clears kNeverSkipped only if kKeepNeverSkipped is not set. With the flag
    // held, the creature stays unskipped after both calls.
    for (const bool isHeld : {false, true}) {
        creature.SetFlag(CreatureFlag::kKeepNeverSkipped, isHeld);
        script.Call("disablesimcull");
        EXPECT_TRUE(creature.HasFlag(CreatureFlag::kNeverSkipped));
        script.Call("enablesimcull");
        EXPECT_EQ(creature.HasFlag(CreatureFlag::kNeverSkipped), isHeld);
    }
}

TEST_F(CreatureScriptNatives, SwitchCollision)
{
    // The model needs a collision shape, because the first collideable of the crate is
    // dereferenced below.
    const RefPtr<Model> model =
        scene.LoadModel("crate", {.collision = CollisionShape().AddSphere({.radius = 5})});
    Creature& crate = Birth({.model = model});
    const Probe script = ScriptOf(crate);
    const Collideable& body = *crate.GetFirstCollideable();

    script.Call("disablecollision");
    EXPECT_TRUE(body.IsSuspended());
    script.Call("enablecollision");
    EXPECT_FALSE(body.IsSuspended());

    // The flags without the camera bit, to show later that switching camera collision off clears
    // this bit and leaves the others as they were.
    const uint32_t otherFlags = body.GetFlags() & ~CollisionFlag::kCameraCollides;
    script.Call("enablecameracollision", true);
    // The bit has to be in both the flags and the mask, since the two are combined before the
    // test.
    EXPECT_TRUE(body.GetFlags() & body.GetMask() & CollisionFlag::kCameraCollides);
    script.Call("enablecameracollision", false);
    EXPECT_EQ(body.GetFlags(), otherFlags);
    EXPECT_FALSE(body.GetMask() & CollisionFlag::kCameraCollides);
}

TEST_F(CreatureScriptNatives, ReachTheTerrainAndThePortalsOfTheirRegion)
{
    CellGroupWriter lab("lab");
    CellSpec& hall = lab.AddCell("hall", Box3{{0, 0, 0}, {512, 512, 256}});
    Connect(hall, lab.AddCell("vault", Box3{{512, 0, 0}, {900, 512, 256}}), {.name = "gate"});
    // Both groups hold an instance named "pool", so a native that stopped at the first match would
    // leave the annex unchanged.
    lab.AddInstance(hall, {.name = "pool", .model = lab.AddModel({.render = MakeWavingModel()})});
    CellGroupWriter annex("annex");
    annex.AddInstance(annex.AddCell("shed", Box3{{0, 600, 0}, {99, 699, 99}}),
                      {.name = "pool", .model = annex.AddModel({.render = MakeWavingModel()})});
    const RefPtr<CellGroup> groups[] = {scene.LoadGroup(lab), scene.LoadGroup(annex)};
    region->AddCellGroupName("lab");
    region->AddCellGroupName("annex");
    ASSERT_TRUE(region->BindCellGroups());
    const Probe script = ScriptOf(Birth({.region = region}));

    const Portal& gate = *scene.GetCell("hall").GetPortal(0);
    script.Call("enableportal", "hall", "gate", false);
    EXPECT_FALSE(gate.IsOpen());
    // Names the same portal by the cell on its other side and opens it again, which the check
    // before has just seen closed.
    script.Call("enableportalbyadjacentcellname", "hall", "vault", true);
    EXPECT_TRUE(gate.IsOpen());

    script.Call("setvmopaletteterrain", "pool", 1, VMOPalette::Rising);
    script.Call("setvmospeedterrain", "pool", 1, 2.5);
    script.Call("startvmoanimationterrain", "pool", 1, 4);
    for (const CellGroup* group : groups) {
        const TerrainInstance* pool = group->GetInstance(0);
        const VMOChannel* wave = VMOManager::Instance().GetChannel(pool->GetRenderObject(), 1);
        ASSERT_TRUE(wave);
        EXPECT_EQ(std::tuple(wave->palette, wave->speed, wave->loops),
                  std::tuple(VMOPalette::Rising, 2.5f, 4));
    }
    // Stopping does not remove the channel: it is still found, with its loop count down from 4 to
    // 1.
    script.Call("stopvmoanimationterrain", "pool", 1);
    const TerrainInstance* first = groups[0]->GetInstance(0);
    EXPECT_EQ(VMOManager::Instance().GetChannel(first->GetRenderObject(), 1)->loops, 1);

    using Terrain = WeakPtr<TerrainInstance>;
    // This creature has no home region. It finds the pool only once the region is registered as
    // loaded, while the other script finds it through its home.
    const Probe homeless = ScriptOf(Birth());
    EXPECT_EQ(script.Call<Terrain>("terrainbyname", "pool").Get(), first);
    EXPECT_FALSE(homeless.Call<Terrain>("terrainbyname", "pool"));
    AddLoadedRegion("lab", region);
    EXPECT_EQ(homeless.Call<Terrain>("terrainbyname", "pool").Get(), first);
    // Takes the region out of the global registry again, so that it does not stay loaded for later
    // tests.
    TakeLoadedRegion("lab");
}

TEST_F(CreatureScriptNatives, AnAnimatedMaterialLeavesTheManagerWithItsCreature)
{
    const RefPtr<Model> model = scene.LoadModel("flag", {.render = MakeWavingModel()});
    Creature& flag = Birth({.model = model});
    // Kept as a plain pointer and used after the creature is gone, but only as a key to look up
    // channels; the test does not dereference it.
    const RenderObject* object = flag.GetModelInst().GetRenderObject(0);
    const Probe script = ScriptOf(Birth());

    // Sets the speed on all channels at once; channel 2 is then checked as one of them.
    script.Call("setvmospeed", &flag, VMOManager::kAllChannels, 3);
    EXPECT_EQ(VMOManager::Instance().GetChannel(object, 2)->speed, 3);
    flag.Destroy();
    EXPECT_EQ(VMOManager::Instance().GetChannel(object, 2), nullptr);
}

TEST_F(CreatureScriptNatives, StartAndEndALipSync)
{
    scene.sound.AddTone("line", 1000);
    const Probe voice = world.Value("sound", NativeName("line"));
    Creature& speaker = Birth();
    std::vector<std::pair<SoundInst*, uint32_t>> heard;
    // Records each message in order, so the comparison at the end also shows that no further
    // message came.
    Listen<SoundStartedMessage>(speaker, [&](auto& m) { heard.emplace_back(m.sound, m.value); });
    const Probe script = ScriptOf(Birth());

    // Asked for before the sound plays, this sends no message, and it is not made up for once the
    // sound starts: the final list has only the two later calls.
    script.Call("lipsync", &speaker, true, voice, 7);
    script.Call("waitforsoundtoplay", voice);
    world.Run(0.1f);
    EXPECT_TRUE(heard.empty() && script.IsWaiting()) << "until the sound is started";

    voice.Call("startsound");
    world.Run(0.1f);
    EXPECT_FALSE(script.IsWaiting());
    script.Call("lipsync", &speaker, true, voice, 7);
    // Ending the lip sync sends a null sound and the value 0, although the call passes the voice
    // and 7.
    script.Call("lipsync", &speaker, false, voice, 7);
    SoundInst* playing = voice.Get<NTSound>().GetNativeTarget()->GetInstance();
    EXPECT_EQ(heard, (decltype(heard){{playing, 7}, {nullptr, 0}}));
}

TEST_F(CreatureScriptNatives, PutTheListenerOnACreatureAndBackOnTheCamera)
{
    const Vec4 camera{0, 0, 500, 1};
    Creature& hero = Birth({.position = {7, 8, 9}});
    const Probe script = ScriptOf(Birth());
    SoundListener listener;
    scene.PlaceCamera(camera);
    const ViewListener placement(*GetMainView(), listener);

    script.Call("setsoundlistenercreaturerelative", &hero);
    // The camera is put back at the same place after each native, so a change in the listener's
    // position can come only from the new setting.
    scene.PlaceCamera(camera);
    EXPECT_TRUE(Near(listener.GetPosition(), hero.GetPosition()));
    script.Call("setsoundlistenercamerarelative");
    scene.PlaceCamera(camera);
    EXPECT_TRUE(Near(listener.GetPosition(), camera));
}

TEST_F(CreatureScriptNatives, SetUpTheSoundManager)
{
    const Probe script = ScriptOf(Birth());
    script.Call("setmaxstreams", 2);
    script.Call("setreverbtype", 3);
    script.Call("setreverbvolume", 0.5);
    // Runs the sound system before the settings are read back, so the test does not depend on
    // whether they take effect at once or on an update.
    SoundFixture::Run(1);
    EXPECT_EQ(script.Call<int>("getmaxstreams"), 2);
    EXPECT_EQ(SoundManager::Get().GetReverbType(), 3);
    EXPECT_EQ(SoundManager::Get().GetReverbVolume(), 0.5f);
}

}  // namespace
}  // namespace qelNatives
