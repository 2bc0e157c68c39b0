#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "natives/creature/SpawnerNatives.h"
#include "scene/script/CreatureScript.h"
#include "script/binding/ScriptHandles.h"
#include "world/splines/Spline.h"

namespace game {

/// Spawns a row of creatures along a level spline and moves them along it every frame, as the
/// members of its script class say. Lengths in the members become fractions of the spline at start.
class SplineTracker : public CreatureScript {
public:
    enum class Mode : int32_t { Once = 0, Wrap = 1, PingPong = 2 };

    /// The last fraction of the spline that a row may reach.
    static constexpr float kLastFraction = 0.99999f;
    static constexpr float kLeastSpacing = 0.0001f;

    struct Record {
        WeakPtr<Creature> creature;
        float min = 0;
        float max = 0;
        /// Where it is, as a fraction of the length.
        float t = 0;
        float direction = 1;
    };

    using CreatureScript::CreatureScript;

    void StartObject() override;
    bool WantsTick() const override { return true; }
    bool Tick(float dt) override;

    bool IsActive() const { return m_spline != nullptr; }
    bool IsFinished() const { return m_finished; }
    std::span<const Record> GetRecords() const { return m_records; }

    static inline ScriptMember<NTCreatureSpawner> s_spawner;
    static inline ScriptMember<Symbol> s_spline;
    static inline ScriptMember<float> s_spacing;
    static inline ScriptMember<Vec4> s_offset;
    static inline ScriptMember<bool> s_usePitch;
    static inline ScriptMember<bool> s_useYaw;
    static inline ScriptMember<int32_t> s_maxCreatures;
    static inline ScriptMember<float> s_initialOffset;
    static inline ScriptMember<float> s_motionRange;
    static inline ScriptMember<int32_t> s_mode;
    static inline ScriptMember<float> s_speed;

private:
    /// Clamps the members and makes their lengths fractions. Returns how many creatures to spawn.
    int32_t NormaliseMembers();
    void SpawnRow(int32_t count);
    /// False when the row has run out, in the once-through mode.
    bool Advance(Record& record, float dt);
    void Place(Creature& creature, float t) const;

    RefPtr<Spline> m_spline;
    float m_length = 0;
    Array<Record> m_records{AllocKind::Game};
    bool m_finished = false;
};

}  // namespace game
