/*
 * Drives the game's state through script natives, called by name on a probe, and through C++
 * functions such as GetRespawnLocation and HandlePauseRequest. Results are read back from the
 * player's global script, from return values, or from the manager that a call should have reached,
 * so both ways in must meet in the same state. Tests that need a camera, rumble, doors or a
 * listener set them up before the calls that depend on them. Steps within a test often build on
 * what earlier steps left, so their order matters.
 */
#include "game/app/state/GameState.h"

#include "game/app/UIBridge.h"
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/camera/CameraManager.h"
#include "game/app/input/RumbleManager.h"
#include "game/app/sound/SoundController.h"
#include "game/app/state/DoorRegistry.h"
#include "natives/render/TextureNatives.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundListener.h"
#include "tests/game/app/FlowFixture.h"

namespace game {
namespace {

using namespace support;
using Object = ScriptRef<ScriptObject>;

class GameStateTest : public FlowTest {
protected:
    // Gives a reference into the player's global script, so a test can set a member before a call
    // as well as read it afterwards. T has to be the type that the member is stored as.
    template <class T>
    static T& Global(const char* name)
    {
        return Member<T>(Player(), name);
    }

    // Reads the volume that the sound manager holds, not the option that it came from. The group
    // must exist, since the lookup's result is used straight away.
    static float GetVolume(const char* group)
    {
        return SoundManager::Get().FindGroup(Symbol(group))->GetVolume();
    }

    Probe state = world.scripts.Value("gamestate");
};

TEST_F(GameStateTest, FindsAndSumsTheScriptsOfTheLevelsThatHaveOne)
{
    EXPECT_EQ(GetGlobalScripts()->GetLevels().size(), 3u);
    // There is no current level until its name is set below, so the lookup gives null.
    EXPECT_FALSE(state.Call<Object>("getlevelglobals"));
    EXPECT_FALSE(state.Call<Object>("getlevelglobalsbyname", "transitions"));

    Flow().SetCurrentLevelName("Atrium"_sym);
    const Object atrium = state.Call<Object>("getlevelglobals");
    const Object waste = state.Call<Object>("getlevelglobalsbyname", "WASTE");
    // If both were one object, the write of 100 below would replace the value before it, and the
    // sums would prove nothing.
    ASSERT_TRUE(atrium && waste && atrium != waste);

    // The current level gets 1 to 4 and the other gets 100, so the sums run from 101 to 104. A
    // native that read the wrong member would show: companydamage must give 102, not the 101 of
    // the pair before it.
    int value = 0;
    for (const auto& [member, native] : {std::pair("numtotaldamage", "companyworth"),
                                         {"numcurrentdamage", "companydamage"},
                                         {"numtotalanimals", "totalheldanimals"},
                                         {"numcurrentanimals", "totalreleasedanimals"}}) {
        Member<int>(*atrium, member) = ++value;
        Member<int>(*waste, member) = 100;
        EXPECT_EQ(state.Call<int>(native), 100 + value);
    }
}

TEST_F(GameStateTest, AppliesTheOptionsOrTheirDefaults)
{
    LoadRumbleDataBase();
    ScriptObject& options = *state.Call<Object>("getoptionsglobals");
    const struct {
        const char *member, *group;
        float volume;
    } volumes[] = {{"mainvolume", "main", 0.1f},
                   {"sfxvolume", "sfx", 0.2f},
                   {"uivolume", "menu", 0.3f},
                   {"voicevolume", "vo", 0.4f},
                   {"musicvolume", "music", 1.5f}};
    for (const auto& [member, group, volume] : volumes) {
        Member<float>(options, member) = volume;
    }
    Member<bool>(options, "rumbleenabled") = true;
    state.Call("applyoptions");
    // Volumes are capped at 1: the music option of 1.5 arrives as 1.0, while 0.2 for sfx stays as
    // it is.
    for (const auto& [member, group, volume] : volumes) {
        EXPECT_EQ(GetVolume(group), std::min(volume, 1.0f)) << group;
    }
    EXPECT_TRUE(GetRumbleManager()->IsEnabled() && !SoundManager::Get().IsSurround());

    // Without global scripts there are no options to read, so the defaults apply: full volume,
    // surround and no rumble. The values checked differ from what the first half left, so a call
    // that did nothing would fail.
    DestroyGlobalScripts();
    ApplyOptions();
    EXPECT_EQ(GetVolume("sfx"), 1.0f);
    EXPECT_TRUE(!GetRumbleManager()->IsEnabled() && SoundManager::Get().IsSurround());
    DestroyRumbleManager();
}

TEST_F(GameStateTest, TheKindOfDeathChoosesWhereThePlayerComesBack)
{
    // The x position tells the places apart: 1 is the death surface, 2 the checkpoint and 3 the
    // respawn point. The surface takes its region from this member, the other two from a name:
    // "nowhere" gives -1 and "sewer" gives 2.
    Global<int>("deathsurfaceregion") = 3;
    state.Call("setplayerdeathsurfacerespawnlocation", Vec4{1, 0, 0}, 270);
    state.Call("setplayercheckpointlocation", Vec4{2, 0, 0}, NTRotation({1, 1, 2}), "nowhere");
    state.Call("setplayerrespawnlocation", Vec4{3, 0, 0}, NTRotation({0, 0, 7}), "sewer");

    // In these cases a death by surface counts only when it is not final, and a final death with a
    // life left still leads to the checkpoint. Headings come back wrapped, in radians: 270 degrees
    // as -pi/2, and 7 as 7 - 2 pi, about 0.717.
    const struct {
        bool bySurface, isFinal;
        int lives;
        float x, heading;
        int region;
    } cases[] = {
        {true, false, 0, 1, -kPi / 2, 3},
        {false, false, 0, 2, 2, -1},
        {true, true, 1, 2, 2, -1},
        {false, true, 0, 3, 7 - 2 * kPi, 2},
        {false, false, 3, 3, 7 - 2 * kPi, 2},  // That has become the checkpoint.
    };
    // The rows share one state and must run in this order: the fourth moves the checkpoint, so the
    // last gives x = 3 where the second gave 2.
    for (const auto& [bySurface, isFinal, lives, x, heading, region] : cases) {
        Global<int>("lives") = lives;
        const PlayerLocation location = GetRespawnLocation(bySurface, isFinal).value();
        EXPECT_EQ(location.position.x, x);
        // The checkpoint went in with an x turn of 1, which must not come back; the heading in z
        // does.
        EXPECT_EQ(location.rotation.x, 0);
        EXPECT_NEAR(location.rotation.z, heading, 1e-4);
        EXPECT_EQ(location.region, region);
    }
}

TEST_F(GameStateTest, AFullChargeStartsThePowerup)
{
    Global<float>("maxpowerupcharge") = 100;
    // 90 of 100 is too little. Another 15 would make 105, which reaches the limit and starts the
    // powerup.
    EXPECT_FALSE(state.Call<bool>("addpowerupcharge", 90));
    EXPECT_TRUE(state.Call<bool>("addpowerupcharge", 15));
    EXPECT_TRUE(IsHyperPowerupActive() && !IsHeliumPowerupActive());
    EXPECT_FALSE(state.Call<bool>("addpowerupcharge", -50));
    // The charge stops at the maximum instead of 105, and the -50 takes nothing from it.
    EXPECT_EQ(Global<float>("powerupcharge"), 100);

    ClearPowerup();
    EXPECT_EQ(Global<int>("powerup"), 0);
}

TEST_F(GameStateTest, AContextActionStaysUntilAnotherComes)
{
    Creature& lever = world.Birth();
    const NTTexture hand(nullptr, "hand"_sym, false);
    state.Call("setupcontextaction", &lever, 7, hand, "pull");
    // Action 7 is already set, so the new creature, icon and hint are ignored. Removing the
    // combatants leaves it too, as it is not the combat action, which is 2 in the tests below.
    state.Call("setupcontextaction", nullptr, 7, NTTexture(), "push");
    state.Call("removeallcombatants");
    EXPECT_EQ(Global<WeakPtr<Creature>>("contextactioncreature").Get(), &lever);
    EXPECT_EQ(Global<NTTexture>("contextactionicon").GetName(), "hand"_sym);
    EXPECT_EQ(Global<Symbol>("hinttextkey"), "pull"_sym);

    state.Call("clearcontextaction");
    EXPECT_EQ(Global<int>("contextaction"), 0);
    EXPECT_FALSE(Global<WeakPtr<Creature>>("contextactioncreature") ||
                 Global<Symbol>("hinttextkey"));
}

TEST_F(GameStateTest, CombatantsCountWhileTheyAreNearTheHero)
{
    CreateCameraManager();
    ASSERT_TRUE(GetCameraScript());
    // The gather distance lives in the camera script's combat settings, so the camera manager has
    // to be created first.
    const auto settings = BaseCameraScript::s_combatData(*GetCameraScript());
    settings[SettingsField<&CombatCamSettings::gatherDistance>::s_field] = 100;
    CreatureManager::Get().AddPlayer(world.Birth());
    Creature& first = world.Birth({.position = {50, 0, 0, 1}});
    Creature& second = world.Birth({.position = {0, 99, 0, 1}});
    Creature& distant = world.Birth({.position = {0, 0, 101, 1}});
    state.Call("setcombatactiontext", "fight");

    // The distant creature comes first but, at 101 against a gather distance of 100, must not take
    // the action. The second, at 99, is added twice and counts once.
    for (Creature* creature : {&distant, &first, &second, &second}) {
        state.Call("addcombatantforcombataction", creature);
    }
    EXPECT_EQ(GameState::GetCombatants().GetCount(), 2u);
    EXPECT_TRUE(state.Call<bool>("iscombatant", &second));
    EXPECT_FALSE(state.Call<bool>("iscombatant", &distant));
    EXPECT_EQ(Global<WeakPtr<Creature>>("contextactioncreature").Get(), &first);
    EXPECT_EQ(Global<Symbol>("hinttextkey"), "fight"_sym);

    state.Call("removecombatantforcombataction", &first);
    EXPECT_EQ(Global<int>("contextaction"), 2);
    // Going from 99 to 101 puts the last combatant out of reach, so the refresh drops it and the
    // combat action ends.
    second.SetPosition({0, 101, 0});
    GameState::RefreshCombatants();
    EXPECT_EQ(Global<int>("contextaction"), 0);
}

TEST_F(GameStateTest, ACombatantThatIsGoneLetsTheCombatActionGo)
{
    CreateCameraManager();
    ASSERT_TRUE(GetCameraScript());
    const auto settings = BaseCameraScript::s_combatData(*GetCameraScript());
    settings[SettingsField<&CombatCamSettings::gatherDistance>::s_field] = 100;
    CreatureManager::Get().AddPlayer(world.Birth());
    Creature& first = world.Birth({.position = {1, 0, 0, 1}});
    Creature& dies = world.Birth({.position = {0, 1, 0, 1}});
    state.Call("addcombatantforcombataction", &first);
    state.Call("addcombatantforcombataction", &dies);
    ASSERT_EQ(Global<int>("contextaction"), 2);

    // Destroyed without being removed as a combatant. Once the other is removed, a dead entry that
    // still counted would keep action 2 set.
    dies.Destroy();
    state.Call("removecombatantforcombataction", &first);
    EXPECT_TRUE(GameState::GetCombatants().IsEmpty());
    EXPECT_EQ(Global<int>("contextaction"), 0);
}

TEST_F(GameStateTest, ThePauseButtonPausesOnlyACinematic)
{
    CreateCameraManager();
    const auto isPaused = [] { return TimeGroups::Get().GetGame().GetEffectiveScale() == 0; };
    // Without a cinematic the request is ignored; during one, the same call pauses and then
    // resumes.
    HandlePauseRequest();
    EXPECT_FALSE(isPaused());

    GetMainView()->PushPreset(View::kCinematicMode, "default"_sym);
    HandlePauseRequest();
    EXPECT_TRUE(isPaused());
    HandlePauseRequest();
    EXPECT_FALSE(isPaused());
}

TEST_F(GameStateTest, KeepsAMissionAliveButNoDoor)
{
    DoorRegistry::Create();
    DoorRegistry& doors = DoorRegistry::Get();
    const auto makeScript = [&] {
        return world.scripts.GetLoadedClass("basescript").CreateObject();
    };
    ScriptObject* mission = makeScript();
    // This hold carries the mission through the collection. The registry does not keep its scripts
    // alive, so the hatch, held by nothing else, is gone afterwards.
    GameState::SetupMission(static_cast<BaseScript*>(mission));
    doors.Register(mission, "gate"_sym);
    doors.Register(makeScript(), "hatch"_sym);
    GarbageCollector::Get().FullCollect();
    EXPECT_EQ(doors.Find("gate"_sym), mission);
    EXPECT_FALSE(doors.Find("hatch"_sym) || doors.Find("unknown"_sym));
    // An earlier lookup that found nothing must not block a later registration, and one script may
    // stand under several names.
    doors.Register(mission, "unknown"_sym);
    EXPECT_EQ(doors.Find("unknown"_sym), mission);

    state.Call("stopmission");
    GarbageCollector::Get().FullCollect();
    EXPECT_FALSE(doors.Find("gate"_sym) || state.Call<Object>("getmission"));
    DoorRegistry::Destroy();
}

TEST_F(GameStateTest, TheFrontEndHasOneEarOnceItAsksForIt)
{
    const Probe sound = world.scripts.Value("soundcontroller");
    // No listener exists yet, so the position is dropped, not saved: x is 0 and not 9 after
    // creation.
    sound.Call("setfrontendlistenerposition", Vec4{9, 9, 9});
    sound.Call("createfrontendlistener");
    sound.Call("createfrontendlistener");
    const SoundListener* ear = SoundManager::Get().GetListener();
    ASSERT_TRUE(ear);
    EXPECT_EQ(ear->GetPosition().x, 0);

    sound.Call("setfrontendlistenerposition", Vec4{1, 2, 3});
    sound.Call("setmute", true);
    // The pointer was fetched before these calls, so they must change that listener and not
    // replace it.
    EXPECT_EQ(ear->GetPosition().z, 3);
    EXPECT_TRUE(ear->IsInactive());
    SoundController::DestroyFrontEndListener();
}

}  // namespace
}  // namespace game
