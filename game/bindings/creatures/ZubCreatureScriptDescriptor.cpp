/*
 * Builds the script description of ZubCreatureScript, which many of the game's descriptors name as
 * parent, and of AnimBlockableScript. Describe runs three helpers over one binder: natives, then
 * events, then members and enums. Calls go both ways: scripts reach C++ through the natives, and
 * C++ reaches scripts through the Send_ and Call_ handles tied to event names. The two types share
 * the wrappers for the animation natives.
 */
#include "game/app/camera/BaseCameraScript.h"
#include "game/app/state/GlobalScripts.h"
#include "game/bindings/creatures/CreatureBindings.h"
#include "game/creatures/physics/CreaturePhysicsScript.h"
#include "natives/creature/CreatureNatives.h"

namespace game {
namespace {

using Zub = ZubCreatureScript;

// Scripts answer these events of the same names; the natives do nothing.
void Native_onintmsg(int) {}
// Unlike onintmsg, this name has no row among the events below, so no Send_ handle is tied to it
// here.
void Native_onstrmsg(const Symbol&) {}

// The two animation natives go through the object's own versions.
ScriptTask* Native_playanimation(Zub& script, const Symbol& name, int mode)
{
    // Hands the task from PlayAnimation back unchanged. This wrapper is bound with Latent, and the
    // returned task is what sets it apart from Native_startanimation, which returns nothing.
    return script.PlayAnimation(name, mode);
}

// Takes the base class by reference, so the same function can be bound for AnimBlockableScript as
// well.
void Native_startanimation(Zub& script, const Symbol& name)
{
    script.StartAnimation(name);
}

// Pairs C++ functions with the names scripts call. The function is a template argument, so the
// binder knows its parameter and return types at compile time; changing a signature here is
// therefore also a change to the script call. The names are plain strings, which the compiler
// cannot check against the scripts.
void DescribeNatives(Binder<Zub>& bind)
{
    bind.Native<&Zub::GetBunnyVel>("getbunnyvel");
    bind.Native<&Zub::ApplyVelInCreatureDir>("applyvelincreaturedir");
    bind.Native<&Zub::ApplyVelFromPosOntoCreature>("applyvelfromposontocreature");
    bind.Native<&Zub::ApplyVelFromPos>("applyvelfrompos");
    bind.Native<&Zub::GetCamera>("getcamera");
    // A free function, not a member of the class, unlike the rows around it.
    bind.Native<&IsAutoCombatCamOn>("isautocombatcamon");
    bind.Native<&Zub::GetPlayer>("getplayer");
    bind.Native<&Zub::SetPlayer>("setplayer");
    bind.Native<&Zub::IsPlayer>("isplayer");
    bind.Native<&Zub::Myself>("myself");
    bind.Native<&Zub::GetDistanceToCreature>("getdistancetocreature");
    bind.Native<&Zub::GetCreaturesInClass>("getcreaturesinclass");
    bind.Native<&Zub::GetClosestCreatureInGroup>("getclosestcreatureingroup");
    bind.Native<&Zub::GetClosestCreaturesInGroup>("getclosestcreaturesingroup");
    bind.Native<&Zub::GetPositionOfCreature>("getpositionofcreature");
    bind.Native<&Zub::GetRootPositionOfCreature>("getrootpositionofcreature");
    bind.Native<&Zub::GetRotationOfCreature>("getrotationofcreature");
    bind.Native<&Zub::HideCreature>("hidecreature");
    bind.Native<&Zub::KillCreature>("killcreature");
    bind.Native<&Zub::AttackCreature>("attackcreature");
    bind.Native<&Zub::SetAsEnemyDown>("setasenemydown");
    bind.Native<&Zub::SetAsEnemyUp>("setasenemyup");
    bind.Native<&Zub::SetAsEnemyBlocking>("setasenemyblocking");
    bind.Native<&Zub::RegisterForDynamicAvoidance>("registerfordynamicavoidance");
    bind.Native<&Zub::UnregisterForDynamicAvoidance>("unregisterfordynamicavoidance");
    bind.Native<&Zub::CanSeeCreature>("canseecreature");
    bind.Native<&Zub::CreatureInViewVolume>("creatureinviewvolume");
    bind.Native<&Zub::BecomeVisibleForCreatureDetectors>("becomevisibleforcreaturedetectors");
    // Calling this native has no effect. The same name is also bound as an event below, with
    // Send_onintmsg as the way for C++ to reach the script's handler.
    bind.Native<&Native_onintmsg>("onintmsg");
    bind.Native<&Native_onstrmsg>("onstrmsg");
    bind.Native<&Zub::ToggleAttackSphere>("toggleattacksphere");
    bind.Native<&Zub::ToggleGetHitSphere>("togglegethitsphere");
    bind.Native<&Zub::ToggleSolidSphere>("togglesolidsphere");
    bind.Latent<&Zub::Rotate>("rotate");  // degrees per second, axis
    bind.Native<&Zub::DistanceBetween>("distancebetween");
    bind.Native<&Zub::Teleport>("teleport");
    bind.Native<&Zub::TeleportOnGround>("teleportonground");
    bind.Native<&Zub::LocalOffsetToWorldPos>("localoffsettoworldpos");
    bind.Native<&Zub::LevelRequest>("levelrequest");
    // Latent, like rotate above and playanimation below; the other rows in this list are ordinary
    // natives.
    bind.Latent<&Zub::PlayMovie>("playmovie");
    bind.Native<&Zub::RegisterAsDoor>("registerasdoor");
    bind.Native<&Zub::EnableRumble>("enablerumble");
    bind.Native<&Zub::DisableRumble>("disablerumble");
    bind.Native<&Zub::StartRumbleEffect>("startrumbleeffect");
    bind.Native<&Zub::StopRumbleEffect>("stoprumbleeffect");
    bind.Native<&Zub::StopRumbleAll>("stoprumbleall");
    bind.Native<&Zub::CalcHitVel>("calchitvel");
    // Bound to the wrapper and not to the class method, so AnimBlockableScript can register the
    // very same function.
    bind.Latent<&Native_playanimation>("playanimation");  // mode, which is a count of passes
    bind.Native<&Native_startanimation>("startanimation");
}

// Ties each static handle to the event name a script answers. The string is the only link between
// the two sides, so renaming an event in the scripts needs the same change here. The start and
// finish events are separate rows, and some moves have only a finish: onturntocreaturefinish, for
// one, has no start beside it.
void DescribeEvents(Binder<Zub>& bind)
{
    bind.Event(Zub::Send_ontugofwarstart, "ontugofwarstart");
    bind.Event(Zub::Send_ontugofwarend, "ontugofwarend");
    bind.Event(Zub::Send_ontugofwaranimchanged, "ontugofwaranimchanged");
    bind.Event(Zub::Send_ontugofwarforcemin, "ontugofwarforcemin");
    bind.Event(Zub::Send_ontugofwarforcemax, "ontugofwarforcemax");
    bind.Event(Zub::Send_ontugofwarforceascend, "ontugofwarforceascend");
    bind.Event(Zub::Send_ontugofwarforcedescend, "ontugofwarforcedescend");
    bind.Event(Zub::Send_onturretmovedirchanged, "onturretmovedirchanged");
    bind.Event(Zub::Send_onturretfire, "onturretfire");
    bind.Event(Zub::Send_onturretpostfire, "onturretpostfire");
    bind.Event(Zub::Send_onmovetoposstart, "onmovetoposstart");
    bind.Event(Zub::Send_onmovetoposfinish, "onmovetoposfinish");
    bind.Event(Zub::Send_onmoveturntoposstart, "onmoveturntoposstart");
    bind.Event(Zub::Send_onmoveturntoposfinish, "onmoveturntoposfinish");
    bind.Event(Zub::Send_onmovetocreaturestart, "onmovetocreaturestart");
    bind.Event(Zub::Send_onmovetocreaturefinish, "onmovetocreaturefinish");
    bind.Event(Zub::Send_onmoveawaycreaturestart, "onmoveawaycreaturestart");
    bind.Event(Zub::Send_onmoveawaycreaturefinish, "onmoveawaycreaturefinish");
    bind.Event(Zub::Send_onbackawaycreaturestart, "onbackawaycreaturestart");
    bind.Event(Zub::Send_onbackawaycreaturefinish, "onbackawaycreaturefinish");
    bind.Event(Zub::Send_onturntocreaturefinish, "onturntocreaturefinish");
    bind.Event(Zub::Send_onturntoposfinish, "onturntoposfinish");
    bind.Event(Zub::Send_onturntoanglefinish, "onturntoanglefinish");
    bind.Event(Zub::Send_onsurroundcreaturefinish, "onsurroundcreaturefinish");
    bind.Event(Zub::Send_onwanderstop, "onwanderstop");
    bind.Event(Zub::Send_onfleecreaturecower, "onfleecreaturecower");
    bind.Event(Zub::Send_onsurroundhavenewpath, "onsurroundhavenewpath");
    bind.Event(Zub::Send_onwanderstart, "onwanderstart");
    bind.Event(Zub::Send_onfleecreatureflee, "onfleecreatureflee");
    bind.Event(Zub::Send_onstartcombatmove, "onstartcombatmove");
    bind.Event(Zub::Send_onstartchasemove, "onstartchasemove");
    bind.Event(Zub::Send_oncombatwalkforward, "oncombatwalkforward");
    bind.Event(Zub::Send_oncombatwalkleft, "oncombatwalkleft");
    bind.Event(Zub::Send_oncombatwalkright, "oncombatwalkright");
    bind.Event(Zub::Send_oncombatwalkbackwards, "oncombatwalkbackwards");
    // This name has no "on" prefix, unlike the collision events after it; it has to stay as the
    // scripts spell it.
    bind.Event(Zub::Send_collidewithplayer, "collidewithplayer");
    bind.Event(Zub::Send_oncreaturecollide, "oncreaturecollide");
    bind.Event(Zub::Send_onterraincollide, "onterraincollide");
    bind.Event(Zub::Send_onattack, "onattack");
    bind.Event(Zub::Send_onblock, "onblock");
    bind.Event(Zub::Send_onstoppedmoving, "onstoppedmoving");
    bind.Event(Zub::Send_oncollide, "oncollide");
    bind.Event(Zub::Send_onintmsg, "onintmsg");
    bind.Event(Zub::Send_onsignalbox, "onsignalbox");
    bind.Event(Zub::Send_onfootenter, "onfootenter");
    bind.Event(Zub::Send_onfootexit, "onfootexit");
    // From here to islocked the handles are Call_ and not Send_, the same family as gethitdata on
    // the physics type. Keep the prefix in mind when adding a row, since it is part of the
    // handle's name.
    bind.Event(Zub::Call_isgrapplesphere, "isgrapplesphere");
    bind.Event(Zub::Call_ishighvoltagegrapplesphere, "ishighvoltagegrapplesphere");
    bind.Event(Zub::Call_handleshouldavoid, "handleshouldavoid");
    bind.Event(Zub::Call_handlecrushedby, "handlecrushedby");
    bind.Event(Zub::Call_islocked, "islocked");
    bind.Event(Zub::Send_oncreaturedetectorenter, "oncreaturedetectorenter");
    bind.Event(Zub::Send_oncreaturedetectorexit, "oncreaturedetectorexit");

    // For scripts and the heroes; native code does not send them. Those that are also natives, and
    // "gethitdata" of the engine's class, need no row.
    for (const char* name :
         {"oncollidedwithbunny", "onsideattackedbybunny", "onoverheadattackedbybunny",
          "onwhipattackedbybunny", "oncreaturefullysurrounded", "headtrackcreature",
          "headtrackposition", "setupphysics", "applyvel", "attachtoconveyor", "attachtoplatform",
          "detach", "onsignalvolumeenterwalker", "onsignalvolumeexitwalker", "opendoor"}) {
        // Declares the event without a handle. Four of these names, applyvel, attachtoconveyor,
        // attachtoplatform and detach, are natives on CreaturePhysicsScript, so the same word
        // means an event on the creature and a C++ function on its physics.
        bind.RequireEvent(name);
    }
    // These two are required as functions, not events, so they cannot be moved into the loop
    // above. No signature is given, in contrast to the flashlight's colour setters.
    bind.RequireFunction("autoentercombatcamera");
    bind.RequireFunction("searchforclosestseenplayer");
}

// The first four members have static handles that native code can use. The three bools after them
// are declared by name and type alone, so C++ gets no handle to them from here.
void DescribeMembers(Binder<Zub>& bind)
{
    bind.Member(Zub::s_physics, "physics");
    bind.Member(Zub::s_updateAnims, "updateanims");
    bind.Member(Zub::s_wantBunnyMessages, "wantbunnymessages");
    bind.Member(Zub::s_delayBetweenAttacks, "delaybetweenattacks");
    bind.RequireMember<bool>("movedbyplatform");
    bind.RequireMember<bool>("alignwithplatformnormal");
    bind.RequireMember<bool>("deleteintrainingmode");
    // A count of five enums, without their names, so adding or removing one in the script type
    // means changing this number as well.
    bind.RequireEnums(5);
}

}  // namespace

// The three helpers share nothing but the binder, and each handles its own kind of name. A new
// entry belongs in the helper for its kind.
void ZubCreatureScriptDescriptor::Describe(Binder& bind) const
{
    DescribeNatives(bind);
    DescribeEvents(bind);
    DescribeMembers(bind);
}

// Registers the two animation names again for this type, with the same wrappers as the parent. Any
// difference in behaviour therefore comes from the object's PlayAnimation and StartAnimation, not
// from the binding. Everything else is left to the parent's description.
void AnimBlockableScriptDescriptor::Describe(Binder& bind) const
{
    bind.Latent<&Native_playanimation>("playanimation");
    bind.Native<&Native_startanimation>("startanimation");
}

}  // namespace game
