/*
 * Turns animation events into sounds and effects. Both sound calls pass one gate, which also
 * measures how far the creature is from the listener. An effect skips the distance test: it is
 * created, placed by the reset hook and started, in that order.
 */
#include "scene/CreatureAnimEvents.h"

#include "anim/graph/AnimEvent.h"
#include "core/app/CreatureResetHook.h"
#include "effects/EffectInst.h"
#include "effects/EffectType.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundListener.h"
#include "qelSound/SoundManager.h"
#include "scene/Creature.h"
#include "scene/behavior/LevelKeeper.h"

namespace qelScene {
namespace {

bool MayBeHeard(const Creature* creature)
{
    const SoundListener* listener = SoundManager::Get().GetListener();
    // Both pointers are tested before `Distance` reads them, and the callers rely on true meaning
    // that `creature` is not null.
    return AnimEventsEnabled() && creature && listener &&
           Distance(creature->GetPosition(), listener->GetPosition()) < GetLevelKeeperValue();
}

}  // namespace

void PlayAnimSound(SoundDef* sound, const Creature* creature)
{
    if (sound && MayBeHeard(creature)) {
        sound->PlayAt(creature->GetPosition());
    }
}

void PlayAnimCreatureSound(const char* name, Creature* creature)
{
    if (MayBeHeard(creature)) {
        creature->PlaySound(name, true);
    }
}

void StartAnimEffect(EffectType* type, int32_t bone, const Vec4& offset, const Vec4& angles,
                     Creature* creature)
{
    const RefPtr<EffectInst> effect =
        type && AnimEventsEnabled() ? type->CreateInstance() : nullptr;
    if (!effect) {
        return;
    }
    // Without a hook the effect still starts, unplaced.
    if (CreatureResetHook* hook = GetCreatureResetHook()) {
        hook->PlaceEffect(*effect, bone, offset, EulerToMatrix(angles), creature);
    }
    effect->Start();
}

}  // namespace qelScene
