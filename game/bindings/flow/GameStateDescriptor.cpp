/*
 * Registers the script functions of the GameState value type; there are no events or members here,
 * only natives. Many names go straight to GameState or free functions, and the Native_ wrappers
 * cover the cases that need something in between: a narrower argument, a unit change, a default
 * for a null pointer or a check that a manager exists. Wrappers that find no save manager or no
 * global scripts do nothing or return a default value, so the script gets no error from them.
 */
#include "game/bindings/flow/GameFlowBindings.h"

#include "game/app/UIBridge.h"
#include "game/app/save/SaveManager.h"
#include "game/app/state/GlobalScripts.h"
#include "game/creatures/level/BaseSurfaceScript.h"
#include "game/ui/map/BaseMapCameraScript.h"
#include "natives/render/TextureNatives.h"
#include "scene/Creature.h"

namespace game {
namespace {

using Level = BaseLevelGlobalScript;

BaseScript* Native_getmapcamera()
{
    return GetMapCameraScript();
}

BaseScript* Native_getsurface()
{
    return SurfaceScript::Get();
}

void Native_applyoptions()
{
    // Options are applied only while the global scripts exist; otherwise the request is dropped
    // and not kept for later.
    if (GetGlobalScripts()) {
        ApplyOptions();
    }
}

void Native_setplayerdeathsurfacerespawnlocation(const Vec4& position, float degrees)
{
    // The script gives the heading in degrees and GameState receives radians: 90 arrives as about
    // 1.571. The two setters below take a full rotation instead and do no conversion.
    GameState::SetDeathSurfaceLocation(position, DegreesToRadians(degrees));
}

void Native_setplayerrespawnlocation(const Vec4& position, const NTRotation& rotation,
                                     const Symbol& region)
{
    // Only the z component is passed on as the heading; x and y of the rotation are dropped.
    GameState::SetRespawnLocation(position, rotation.z, region);
}

void Native_setplayercheckpointlocation(const Vec4& position, const NTRotation& rotation,
                                        const Symbol& region)
{
    GameState::SetCheckpointLocation(position, rotation.z, region);
}

void Native_setpercentcomplete(float percent)
{
    // With no save manager the value is lost, and getpercentcomplete answers 0 for as long as that
    // lasts.
    if (SaveManager* saves = GetSaveManager()) {
        saves->SetPercentComplete(percent);
    }
}

float Native_getpercentcomplete()
{
    // A result of 0 can mean no progress or no save manager; the script cannot tell the two apart.
    return GetSaveManager() ? GetSaveManager()->GetPercentComplete() : 0.0f;
}

Symbol Native_getgameregioncomplete()
{
    // Answers with the save manager's region name, not with a yes or no as the script name may
    // suggest. Without a manager the result is a default Symbol.
    return GetSaveManager() ? GetSaveManager()->GetRegionName() : Symbol();
}

// The counter is a template argument, so each instantiation is a function without parameters that
// can be bound by address. The argument has to be a static ScriptMember, which is why the Level
// handles fit.
template <const ScriptMember<int32_t>& kCounter>
int SumOfLevels()
{
    return GameState::SumOfLevels(kCounter);
}

// The icon may be null; a default-constructed NTTexture is then passed on, so the pointer is never
// dereferenced in that case.
void Native_setupcontextaction(Creature* creature, ContextAction action, const NTTexture* icon,
                               const Symbol& hintKey)
{
    GameState::SetupContextAction(creature, action, icon ? *icon : NTTexture(), hintKey);
}

}  // namespace

void GameStateDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Native_getmapcamera>("getmapcamera");
    bind.Native<&Native_getsurface>("getsurface");
    bind.Native<&GameState::GetLevelGlobals>("getlevelglobals");
    bind.Native<&GameState::GetLevelGlobalsByName>("getlevelglobalsbyname");
    bind.Native<&GetOptionsGlobals>("getoptionsglobals");
    bind.Native<&Native_applyoptions>("applyoptions");
    bind.Native<&GetPlayerGlobals>("getplayerglobals");
    bind.Native<&Native_setplayerdeathsurfacerespawnlocation>(
        "setplayerdeathsurfacerespawnlocation");
    bind.Native<&Native_setplayerrespawnlocation>("setplayerrespawnlocation");
    bind.Native<&Native_setplayercheckpointlocation>("setplayercheckpointlocation");
    bind.Native<&Native_setpercentcomplete>("setpercentcomplete");
    bind.Native<&Native_getpercentcomplete>("getpercentcomplete");
    bind.Native<&Native_getgameregioncomplete>("getgameregioncomplete");
    bind.Native<&UpdateUI>("updateui");
    // The script names hide which counter is used: company worth and held animals sum the total
    // counters, company damage and released animals the current ones. The four handles share one
    // type, so a swapped pair would still compile.
    bind.Native<&SumOfLevels<Level::s_totalDamage>>("companyworth");
    bind.Native<&SumOfLevels<Level::s_currentDamage>>("companydamage");
    bind.Native<&GameState::AddDollarValue>("adddollarvalue");
    bind.Native<&GameState::GetDollarValue>("getdollarvalue");
    bind.Native<&SumOfLevels<Level::s_totalAnimals>>("totalheldanimals");
    bind.Native<&SumOfLevels<Level::s_currentAnimals>>("totalreleasedanimals");
    bind.Native<&GameState::AddPowerupCharge>("addpowerupcharge");
    bind.Native<&Native_setupcontextaction>("setupcontextaction");
    bind.Native<&GameState::ClearContextAction>("clearcontextaction");
    bind.Native<&GameState::SetCombatActionIcon>("setcombatactionicon");
    bind.Native<&GameState::SetCombatActionText>("setcombatactiontext");
    bind.Native<&GameState::AddCombatantForCombatAction>("addcombatantforcombataction");
    bind.Native<&GameState::RemoveCombatantForCombatAction>("removecombatantforcombataction");
    bind.Native<&GameState::RemoveAllCombatants>("removeallcombatants");
    bind.Native<&GameState::IsCombatant>("iscombatant");
    bind.Native<&GameState::SetupMission>("setupmission");
    bind.Native<&GameState::StopMission>("stopmission");
    bind.Native<&GameState::GetMission>("getmission");
    bind.Native<&OpenConversation>("startconversation");
    bind.Native<&OpenTextMessageBox>("starttextmessagebox");
    bind.Native<&PushLiveText>("showlivetext");
}

}  // namespace game
