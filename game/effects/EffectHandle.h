#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "effects/EffectType.h"
#include "game/effects/GameEffectModule.h"
#include "script/ScriptTask.h"
#include "world/models/Model.h"

#include <memory>

namespace qelScene {
class Creature;
}

namespace game {

class GameEffectInst;

/// What a script knows of one effect: which type to play and where, and the one instance that it
/// last spawned, which lets itself go when it stops. Placement and attractor settings are kept, and
/// given to every instance that it spawns.
class EffectHandle final : public RefCounted {
public:
    /// `type` may be null: the handle then never spawns anything.
    explicit EffectHandle(RefPtr<EffectType> type);
    /// Stops its instance.
    ~EffectHandle() override;
    EffectHandle(const EffectHandle&) = delete;
    EffectHandle& operator=(const EffectHandle&) = delete;

    /// The instance, made when there is none; null when the type cannot make one.
    GameEffectInst* Spawn();
    /// Null before the first spawn, and once the instance is gone.
    GameEffectInst* GetInstance() const;
    EffectType* GetEffectType() const { return m_type; }

    /// `creature` may be null: the place is then in the world. Angles are radians.
    void MoveRelativeToCreature(Creature* creature, const Vec4& position, const Vec4& rotation);
    void StopTracking();
    void Trigger();
    void SetAttractor(Creature* creature, int32_t bone, const Vec4& position);
    void SetTrackBone(int32_t bone);
    void SetBeamTarget(const Vec4& position);
    void SetExternalModel(Model* model);
    /// Begins `time` seconds into the effect's life when that is above 0.
    void Start(float time);
    /// The live particles run out.
    void StopEmitting();
    void Reset();
    /// Whether its instance lives, running or not.
    bool IsRunning() const { return GetInstance() != nullptr; }
    void ForceUpdate();
    /// Leaves the instance out of every cell.
    void ResetSpace();
    /// `Start`, and a task that runs while the instance lives; null when there is none.
    ScriptTask* Play(float time);
    /// With the same type, placement, tracking and attractor, and no instance.
    RefPtr<EffectHandle> Clone() const;

private:
    struct Attractor {
        Vec4 position;
        WeakPtr<Creature> creature;
        int32_t bone = 0;
    };

    void Place(GameEffectInst& instance) const;
    void ApplyAttractor(GameEffectInst& instance) const;
    bool HasModule(EffectModuleId id) const;

    RefPtr<EffectType> m_type;
    WeakPtr<EffectInst> m_instance;
    Vec4 m_position;
    Vec4 m_rotation;
    WeakPtr<Creature> m_creature;
    int32_t m_trackBone = -1;  ///< -1 for none: the type's own.
    std::unique_ptr<Attractor> m_attractor;
};

/// Waits while an effect handle and its instance live.
class EffectPlayTask final : public ScriptTask {
public:
    explicit EffectPlayTask(EffectHandle& handle) : m_handle(&handle) {}

    bool IsRunning() const override { return m_handle && m_handle->IsRunning(); }
    void Abort() override { m_handle.Reset(); }
    void Update(float) override {}

private:
    WeakPtr<EffectHandle> m_handle;
};

}  // namespace game
