#include "natives/creature/CreatureScriptNatives.h"

#include "collision/CollisionSystem.h"
#include "natives/creature/CreatureNatives.h"
#include "natives/sound/SoundNatives.h"
#include "natives/world/TerrainNatives.h"
#include "qelSound/SoundManager.h"
#include "qelSound/music/MusicBank.h"
#include "regions/RegionDBase.h"
#include "render/view/View.h"
#include "scene/CreatureManager.h"
#include "scene/CreatureMessage.h"
#include "scene/navigation/NavHandles.h"
#include "world/cells/CellManager.h"
#include "world/cells/Portal.h"

namespace qelNatives {
namespace {

// Identity and surroundings

Creature* Native_creaturebyname(const Creature& creature, const Symbol& name)
{
    return name ? FindCreatureByName(name.ToString(), creature.GetHomeRegion()) : nullptr;
}

TerrainInstance* Native_terrainbyname(const Creature& creature, const Symbol& name)
{
    return FindTerrainByName(name, RegionDBase::Of(creature.GetHomeRegion()));
}

/// In degrees; positive when the position lies to the creature's right.
float Native_headingrelativetopos(const Creature* creature, const Vec4& position)
{
    if (!creature) {
        return 0;
    }
    const Vec4 way = position - creature->GetPosition();
    float angle = creature->GetRotation().z - std::atan2(way.y, way.x);
    WrapAnglePi(angle);
    return RadiansToDegrees(angle);
}

NavSetHandle Native_getclosestnavset(const Creature& creature, const Vec4& position)
{
    NavSetManager* sets = GetNavSetsOf(creature);
    return sets ? NavSetHandle(*sets, sets->FindClosestSet(position)) : NavSetHandle();
}

NavSetHandle Native_getnavset(const Creature& creature, const Symbol& name)
{
    NavSetManager* sets = GetNavSetsOf(creature);
    return sets ? NavSetHandle(*sets, sets->Find(name)) : NavSetHandle();
}

template <Portal* (CellManager::*kFind)(const Symbol&, const Symbol&) const>
void EnablePortal(const Symbol& cell, const Symbol& name, bool on)
{
    if (Portal* portal = cell && name ? (CellManager::Get().*kFind)(cell, name) : nullptr) {
        portal->SetOpen(on);
    }
}

// Simulation and collision

template <uint32_t kFlag, bool kOn>
void SetFlag(Creature& creature)
{
    creature.SetFlag(kFlag, kOn);
}

void Native_enablesimcull(Creature& creature)
{
    if (!creature.HasFlag(CreatureFlag::kKeepNeverSkipped)) {
        creature.SetFlag(CreatureFlag::kNeverSkipped, false);
    }
}

void Native_disablecollision(Creature& creature)
{
    SuspendCollision(creature.GetCollisionOwner());
}

void Native_enablecollision(Creature& creature)
{
    ResumeCollision(creature.GetCollisionOwner());
}

void Native_enablecameracollision(Creature& creature, bool on)
{
    const auto change = [on](uint32_t bits) {
        return on ? bits | CollisionFlag::kCameraCollides : bits & ~CollisionFlag::kCameraCollides;
    };
    if (Collideable* body = creature.GetFirstCollideable()) {
        body->SetFlags(change(body->GetFlags()), change(body->GetMask()));
    }
}

// Sound

void Native_setmusicvar(int index, int value)
{
    if (std::in_range<uint8_t>(value)) {
        SoundManager::Get().SetMusicVar(index, value);
    }
}

void Native_setreverbtype(int type)
{
    SoundManager::Get().SetReverbType(type);
}

void Native_setreverbvolume(float volume)
{
    SoundManager::Get().SetReverbVolume(volume);
}

void Native_unloadbank(const Symbol& name)
{
    if (const RefPtr<MusicBank> bank = MusicManager::Get().FindBank(name)) {
        bank->Unload();
    }
}

void Native_setsoundlistenercreaturerelative(Creature* creature)
{
    if (View* view = GetMainView()) {
        view->SetListenerCreature(creature, creature ? &creature->GetPosition() : nullptr);
    }
}

void Native_setsoundlistenercamerarelative()
{
    Native_setsoundlistenercreaturerelative(nullptr);
}

int Native_getmaxstreams()
{
    return SoundManager::Get().GetMaxStreams();
}

void Native_setmaxstreams(int count)
{
    SoundManager::Get().SetMaxStreams(count);
}

ScriptTask* Native_waitforsoundtoplay(const NTSound& sound)
{
    ScriptSoundInst* inst = sound.GetNativeTarget();
    return inst ? new (AllocKind::ScriptInst) SoundPlayWait(*inst) : nullptr;
}

void Native_lipsync(Creature* speaker, bool on, const NTSound& sound, int value)
{
    const ScriptSoundInst* inst = sound.GetNativeTarget();
    SoundInst* voice = inst ? inst->GetInstance() : nullptr;
    if (speaker && !on) {
        speaker->SendMessage(SoundStartedMessage(nullptr));
    } else if (speaker && voice && voice->IsReady()) {
        speaker->SendMessage(SoundStartedMessage(voice, value));
    }
}

void BindSurroundingsNatives(CreatureScriptBinder& bind)
{
    bind.Native<&Creature::GetName>("getname");
    bind.Native<&Creature::GetPosition>("getposition");
    bind.Native<&GetCreatureRotation>("getrotation");
    bind.Native<&CreatureScript::GetVelocity>("getvelocity");
    bind.Native<&CreatureScript::GetCreature>("creatureself");
    bind.Native<&Native_creaturebyname>("creaturebyname");
    bind.Native<&Native_terrainbyname>("terrainbyname");
    bind.Native<&Native_headingrelativetopos>("headingrelativetopos");
    bind.Native<&Native_getclosestnavset>("getclosestnavset");
    bind.Native<&Native_getnavset>("getnavset");
    bind.Native<&EnablePortal<&CellManager::FindPortal>>("enableportal");
    bind.Native<&EnablePortal<&CellManager::FindPortalTo>>("enableportalbyadjacentcellname");
}

void BindSimulationNatives(CreatureScriptBinder& bind)
{
    using Flag = CreatureFlag;
    bind.Native<&SetFlag<Flag::kEditModeSimulate, false>>("disableeditmodesimulate");
    bind.Native<&SetFlag<Flag::kAccumulateWhileSkipped, true>>(
        "enablesimtimeaccumulatewhileculled");
    bind.Native<&SetFlag<Flag::kNeverSkipped, true>>("disablesimcull");
    bind.Native<&Native_enablesimcull>("enablesimcull");
    bind.Native<&Native_disablecollision>("disablecollision");
    bind.Native<&Native_enablecollision>("enablecollision");
    bind.Native<&Native_enablecameracollision>("enablecameracollision");
}

void BindSoundNatives(CreatureScriptBinder& bind)
{
    bind.Native<&Native_setmusicvar>("setmusicvar");
    bind.Native<&Native_setreverbtype>("setreverbtype");
    bind.Native<&Native_setreverbvolume>("setreverbvolume");
    bind.Native<&Native_unloadbank>("unloadbank");
    bind.Native<&Native_setsoundlistenercreaturerelative>("setsoundlistenercreaturerelative");
    bind.Native<&Native_setsoundlistenercamerarelative>("setsoundlistenercamerarelative");
    bind.Native<&Native_getmaxstreams>("getmaxstreams");
    bind.Native<&Native_setmaxstreams>("setmaxstreams");
    bind.Latent<&Native_waitforsoundtoplay>("waitforsoundtoplay");
    bind.Native<&Native_lipsync>("lipsync");
}

}  // namespace

void BindCreatureScriptNatives(CreatureScriptBinder& bind)
{
    BindSurroundingsNatives(bind);
    BindSimulationNatives(bind);
    BindSoundNatives(bind);
    BindAnimationNatives(bind);
    BindBoneNatives(bind);
    BindAppearanceNatives(bind);
    BindAnimatedMaterialNatives(bind);
}

}  // namespace qelNatives
