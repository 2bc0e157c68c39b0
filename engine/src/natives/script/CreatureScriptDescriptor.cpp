/*
 * Describes to the binder what a CreatureScript shares with the script language: natives, events,
 * members and three record types. Describe runs the four steps on one binder, and the natives come
 * from BindCreatureScriptNatives, so what is added here is events, members or records. Each entry
 * pairs a C++ name with the lower-case name that the script uses, and the strings have to match
 * the script's spelling.
 */
#include "natives/script/CreatureScriptDescriptor.h"

#include "natives/creature/CreatureScriptNatives.h"
#include "scene/script/CreatureScriptRecords.h"

namespace qelNatives {
namespace {

// Each event ties a script handler's name to the static object through which C++ code raises it. A
// handler that is renamed in the scripts has to be renamed here too.
void DescribeEvents(Binder<CreatureScript>& bind)
{
    bind.Event(CreatureScript::Send_targetreached, "targetreached");
    bind.Event(CreatureScript::Send_oncinematiclink, "oncinematiclink");
    bind.Event(CreatureScript::Send_oncinematicunlink, "oncinematicunlink");
    bind.Event(CreatureScript::Send_oncinematicevent, "oncinematicevent");
    // Bound through a Call_ object, where the other events here use Send_ ones.
    bind.Event(CreatureScript::Call_gethitdata, "gethitdata");
    bind.Event(CreatureScript::Send_ongethit, "ongethit");
    bind.Event(CreatureScript::Send_onhitbyprojectile, "onhitbyprojectile");
    bind.Event(CreatureScript::Send_onboomerangreturn, "onboomerangreturn");
    bind.Event(CreatureScript::Send_onhitbylaser, "onhitbylaser");
    bind.Event(CreatureScript::Send_onplayerinrange, "onplayerinrange");
    bind.Event(CreatureScript::Send_onplayeroutofrange, "onplayeroutofrange");
    bind.Event(CreatureScript::Send_onplayerinlos, "onplayerinlos");
    bind.Event(CreatureScript::Send_onplayeroutoflos, "onplayeroutoflos");
    bind.Event(CreatureScript::Send_oncreatureinrange, "oncreatureinrange");
    bind.Event(CreatureScript::Send_oncreatureoutofrange, "oncreatureoutofrange");
    bind.Event(CreatureScript::Send_onfirstcreatureinrange, "onfirstcreatureinrange");
    bind.Event(CreatureScript::Send_onlastcreatureoutofrange, "onlastcreatureoutofrange");
    bind.Event(CreatureScript::Send_onrangesignal, "onrangesignal");
    bind.Event(CreatureScript::Send_onheardsound, "onheardsound");
    bind.Event(CreatureScript::Send_onplayerbehavior, "onplayerbehavior");
    bind.Event(CreatureScript::Send_oncreatureattackdone, "oncreatureattackdone");
    bind.Event(CreatureScript::Send_oncreaturefiregun, "oncreaturefiregun");
    bind.Event(CreatureScript::Send_oncreaturegetupdone, "oncreaturegetupdone");
    // No sender is bound to this name, so it is just required to exist.
    bind.RequireEvent("setanimationtoend");
    // The sender for this name is BaseScript::Send_onsignal, which BaseScriptDescriptor binds.
    // Here the event is required with a signature of two ints, and no second sender is bound.
    bind.RequireEvent<void(int, int)>("onsignal");
}

void DescribeMembers(Binder<CreatureScript>& bind)
{
    // The static members serve all scripts of the class. The object is passed in when one is read,
    // in the way that Text3DScript writes s_value(*this).
    bind.Member(CreatureScript::s_animAccumMotion, "anim_accummotion");
    bind.Member(CreatureScript::s_animIgnoreMotion, "anim_ignoremotion");
    bind.Member(CreatureScript::s_animIsPaused, "anim_ispaused");
    bind.Member(CreatureScript::s_getHitAccepted, "gethitaccepted");
    // Required by type and name, with no ScriptMember for C++ code to reach it by.
    bind.RequireMember<bool>("wantplayerbehaviorevents");
}

void DescribeDeclaredTypes(Binder<CreatureScript>& bind)
{
    bind.RequireEnums(10);
    // Fourteen fields. All but the duration and the bone come in pairs, the hero's before the
    // rabbit's, and a new pair should keep that order. None is skipped, in contrast to surfacedata
    // in BaseScriptDescriptor.
    bind.Struct<AlignRecord>("aligndata")
        .Field(AlignRecord::duration, "duration")
        .Field(AlignRecord::heroApproachOffset, "heroapproachoffset")
        .Field(AlignRecord::rabbitApproachOffset, "rabbitapproachoffset")
        .Field(AlignRecord::heroApproachYaw, "heroapproachyaw")
        .Field(AlignRecord::rabbitApproachYaw, "rabbitapproachyaw")
        .Field(AlignRecord::heroAnimation, "heroanimation")
        .Field(AlignRecord::rabbitAnimation, "rabbitanimation")
        .Field(AlignRecord::heroEndYaw, "heroendyaw")
        .Field(AlignRecord::rabbitEndYaw, "rabbitendyaw")
        .Field(AlignRecord::heroExitOffset, "heroexitoffset")
        .Field(AlignRecord::rabbitExitOffset, "rabbitexitoffset")
        .Field(AlignRecord::heroExitYaw, "heroexityaw")
        .Field(AlignRecord::rabbitExitYaw, "rabbitexityaw")
        .Field(AlignRecord::bone, "bone");
    // Nine fields: four pairs, again with the hero's first, and then one duration for both.
    bind.Struct<HopRecord>("hopdata")
        .Field(HopRecord::heroTarget, "herotarget")
        .Field(HopRecord::rabbitTarget, "rabbittarget")
        .Field(HopRecord::heroBone, "herobone")
        .Field(HopRecord::rabbitBone, "rabbitbone")
        .Field(HopRecord::heroPosition, "heroposition")
        .Field(HopRecord::rabbitPosition, "rabbitposition")
        .Field(HopRecord::heroRotation, "herorotation")
        .Field(HopRecord::rabbitRotation, "rabbitrotation")
        .Field(HopRecord::duration, "duration");
    // Thirteen fields, with no hero and rabbit pairs: the bone and the offset at the end exist for
    // the rabbit alone. The force and hold limits are given as a minimum followed by its maximum.
    bind.Struct<TugOfWarRecord>("tugofwardata")
        .Field(TugOfWarRecord::isMachine, "ismachine")
        .Field(TugOfWarRecord::minForce, "minforce")
        .Field(TugOfWarRecord::maxForce, "maxforce")
        .Field(TugOfWarRecord::minHold, "minhold")
        .Field(TugOfWarRecord::maxHold, "maxhold")
        .Field(TugOfWarRecord::ascendTime, "ascendtime")
        .Field(TugOfWarRecord::descendTime, "descendtime")
        .Field(TugOfWarRecord::forcePeriod, "forceperiod")
        .Field(TugOfWarRecord::positiveLimitTime, "positivelimittime")
        .Field(TugOfWarRecord::negativeLimitTime, "negativelimittime")
        .Field(TugOfWarRecord::timeLimit, "timelimit")
        .Field(TugOfWarRecord::rabbitBone, "rabbitbone")
        .Field(TugOfWarRecord::rabbitOffset, "rabbitoffset");
}

}  // namespace

void CreatureScriptDescriptor::Describe(Binder& bind) const
{
    // Takes the same binder as the three helpers below, so all four add to one description of the
    // class.
    BindCreatureScriptNatives(bind);
    DescribeEvents(bind);
    DescribeMembers(bind);
    DescribeDeclaredTypes(bind);
}

}  // namespace qelNatives
