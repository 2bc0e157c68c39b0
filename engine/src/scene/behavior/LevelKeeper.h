#pragma once

#include "files/tuning/TuningData.h"
#include "scene/behavior/CreatureBehavior.h"

namespace qelScene {

/// The behaviour of the creature that carries a region's settings. It is never skipped for
/// distance.
class LevelKeeper final : public CreatureBehavior {
public:
    static constexpr const char* kBehaviorName = "levelKeeper";
    static constexpr const char* kClassName = "levelkeeper";

    static Behavior* Create(Creature& creature);

    void Init(const TuningData* birthValue) override;

    const TuningData* GetBirthValue() const { return m_birthValue; }

private:
    RefPtr<const TuningData> m_birthValue;
};

/// The tuning data of the level keeper's class; null without the class or the data.
const TuningData* FindLevelKeeperData();
/// Null changes nothing.
void ApplyLevelKeeperData(const TuningData* data);
void FindAndApplyLevelKeeperData();
/// Goes back to the settings of a game without a level keeper.
void ForgetLevelKeeperData();

/// How near to the listener a creature must be for its animations to play their sounds.
float GetLevelKeeperValue();

}  // namespace qelScene
