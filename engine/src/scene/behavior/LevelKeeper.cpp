/*
 * Shares one distance, read from the level keeper's class data, with the rest of the game. Until
 * data are applied, and again after they are forgotten, it is the largest float.
 */
#include "scene/behavior/LevelKeeper.h"

#include "scene/Creature.h"
#include "scene/classes/CreatureFactory.h"

namespace qelScene {
namespace {

// Laid over the raw tuning data, so the three unused words must stay: they put the distance at
// byte 12.
struct LevelKeeperTuning {
    uint32_t unused[3];
    float animSoundDistance;
};

constinit RefPtr<CreatureFactory> s_levelKeeperClass;
constinit float s_animSoundDistance = kFloatMax;

}  // namespace

Behavior* LevelKeeper::Create(Creature&)
{
    return new (AllocKind::Behaviors) LevelKeeper;
}

void LevelKeeper::Init(const TuningData*)
{
    // Taken from the creature; the argument is ignored.
    m_birthValue = GetCreature()->GetBirthValue();
    GetCreature()->SetFlag(CreatureFlag::kNeverSkipped | CreatureFlag::kKeepNeverSkipped, true);
}

const TuningData* FindLevelKeeperData()
{
    // The reference keeps the class loaded between calls. A failed search isn't remembered, so the
    // next call searches again.
    if (!s_levelKeeperClass) {
        s_levelKeeperClass = FindCreatureFactory(LevelKeeper::kClassName);
    }
    return s_levelKeeperClass ? s_levelKeeperClass->GetClassData() : nullptr;
}

void ApplyLevelKeeperData(const TuningData* data)
{
    if (const auto* tuning = data ? data->GetAs<LevelKeeperTuning>() : nullptr) {
        s_animSoundDistance = tuning->animSoundDistance;
    }
}

void FindAndApplyLevelKeeperData()
{
    ApplyLevelKeeperData(FindLevelKeeperData());
}

void ForgetLevelKeeperData()
{
    s_levelKeeperClass.Reset();
    s_animSoundDistance = kFloatMax;
}

float GetLevelKeeperValue()
{
    return s_animSoundDistance;
}

}  // namespace qelScene
