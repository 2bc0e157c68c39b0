#include "natives/creature/ControllerNatives.h"

#include "natives/creature/MotionWaits.h"
#include "natives/values/VectorValues.h"
#include "scene/Creature.h"
#include "scene/components/Records.h"
#include "scene/script/BaseCreatureScript.h"

namespace qelNatives {
namespace {

void Native_setrotation(Creature& creature, const NTRotation& angles)
{
    creature.SetRotation(angles);
}

void Native_translaterootmatrix(Creature& creature, const Vec4& offset)
{
    const Vec4 position = creature.GetInitialTransform().GetTranslation() + offset;
    creature.GetComponent<InitialPoseComponent>()->matrix.SetTranslation(position);
    creature.ResetToInitialTransform();
}

ScriptTask* Native_translateto(Creature& creature, const Vec4& offset, float speed)
{
    return new (AllocKind::ScriptInst) TranslateWait(creature, offset, speed);
}

ScriptTask* Native_rotateaxisby(Creature& creature, const Vec4& axis, float degrees, float seconds)
{
    if (VectorIsNearZero(axis)) {
        return nullptr;
    }
    return new (AllocKind::ScriptInst)
        RotateWait(creature, axis, DegreesToRadians(degrees), seconds);
}

template <const Vec4& kAxis>
ScriptTask* RotateBy(Creature& creature, float degrees, float seconds)
{
    return Native_rotateaxisby(creature, kAxis, degrees, seconds);
}

ScriptTask* Native_rotatezaround(Creature& creature, float degrees, float seconds,
                                 const Vec4& centre)
{
    return new (AllocKind::ScriptInst)
        RotateAroundWait(creature, DegreesToRadians(degrees), seconds, centre);
}

}  // namespace

void NTCreatureController::SetCreature(const BaseCreatureScript* script)
{
    m_creature = script ? script->GetCreature() : nullptr;
}

Creature* NTCreatureController::GetNativeTarget() const
{
    return m_creature;
}

void CreatureControllerDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTCreatureController::SetCreature>("setcreature");
    bind.Native<&Creature::SetPosition>("setposition");
    bind.Native<&Native_setrotation>("setrotation");
    bind.Native<&Native_translaterootmatrix>("translaterootmatrix");
    bind.Latent<&Native_translateto>("translateto");
    bind.Latent<&RotateBy<kAxisX>>("rotatexby");
    bind.Latent<&RotateBy<kAxisY>>("rotateyby");
    bind.Latent<&RotateBy<kAxisZ>>("rotatezby");
    bind.Latent<&Native_rotateaxisby>("rotateaxisby");
    bind.Latent<&Native_rotatezaround>("rotatezaround");
}

}  // namespace qelNatives
