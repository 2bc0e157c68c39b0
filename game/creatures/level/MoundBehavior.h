#pragma once

#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/behavior/CreatureBehavior.h"

namespace game {

/// A small heap of snow or sand that follows a creature along under the surface of its kind,
/// jittering, and dies when the creature is gone or the surface above it is another.
class MoundBehavior : public CreatureBehavior {
public:
    /// How far above the followed creature the surface is looked for.
    static constexpr float kProbeHeight = 144;

    /// The birth data that the mound's spawner builds in place and keeps until the mound is born.
    struct Birth {
        WeakPtr<Creature> followed;
        float jitter;
        /// At this speed or faster the jitter is whole; 0 keeps it whole.
        float referenceSpeed;
    };

    void Init(const TuningData* birthValue) override;
    void Update(float dt) override { m_dt = dt; }
    void PostUpdate(float dt) override;

    /// The name of the surface that it lives on.
    virtual const char* GetSurfaceType() const = 0;

private:
    WeakPtr<Creature> m_followed;
    float m_jitter = 0;
    float m_referenceSpeed = 0;
    Vec4 m_lastPosition;
    float m_dt = 0;
};

class SnowMoundBehavior final : public MoundBehavior {
public:
    static constexpr const char* kBehaviorName = "snowmound";
    static Behavior* Create(Creature& creature);
    const char* GetSurfaceType() const override { return "Snow"; }
};

class SandMoundBehavior final : public MoundBehavior {
public:
    static constexpr const char* kBehaviorName = "sandmound";
    static Behavior* Create(Creature& creature);
    const char* GetSurfaceType() const override { return "Sand"; }
};

/// Lets a level keeper creature take a game behaviour by name; it does nothing of its own.
class GameSpecificLevelKeeper final : public CreatureBehavior {
public:
    static constexpr const char* kBehaviorName = "GameSpecificLevelKeeper";
    static Behavior* Create(Creature& creature);
};

/// Registers the behaviours of the game's level objects by their names, in a fixed order. Call it
/// once at start-up, before the first creature class is read.
void RegisterLevelBehaviors();

}  // namespace game
