#pragma once

#include "core/containers/Array.h"
#include "core/containers/SList.h"
#include "core/object/GCPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "script/binding/Descriptor.h"

namespace game {

/// What the hero may lock on to: a creature, the ids of the collision spheres to aim at (-1 aims at
/// the creature's position) and whether a nitro lunge may target it.
struct AutoTargetRecord {
    WeakPtr<Creature> creature;
    SList<int32_t, AllocKind::Game> spheres;  ///< Newest first.
    int32_t isNitroLungeTarget = 1;
};

/// The creatures that the hero may lock on to, by priority. The hero's search tries the priorities
/// 1, 2 ... up to the highest ever registered, and takes the first that yields a target. An entry
/// is a copy of its record when it was registered.
class AutoTargetRegistry {
public:
    struct Entry {
        int32_t priority;
        AutoTargetRecord record;
    };

    static void Create();
    static void Destroy();
    static bool Exists() { return s_instance != nullptr; }
    static AutoTargetRegistry& Get();

    /// Nothing when an entry of that priority has the same creature; a dead creature is the same
    /// as none.
    void Register(int32_t priority, const AutoTargetRecord& record);
    /// Removes the first entry of that priority with the record's creature.
    void Unregister(int32_t priority, const AutoTargetRecord& record);

    /// By priority, the first registered first among equals.
    std::span<const Entry> GetEntries() const { return m_entries; }
    int32_t GetHighestPriority() const { return m_highestPriority; }

private:
    /// The first entry of that priority whose creature is the record's; the count for none.
    uint32_t Find(int32_t priority, const AutoTargetRecord& record) const;

    Array<Entry> m_entries{AllocKind::Game};
    int32_t m_highestPriority = 0;  ///< Never lowered.

    static inline AutoTargetRegistry* s_instance = nullptr;
};

/// A script's auto-target. A member of a creature script registers its creature when the object
/// starts, and its setters register it again, with what they changed.
class AutoTarget : public Unassignable {
public:
    AutoTarget() = default;
    ~AutoTarget();

    void InitMember(ScriptObject& owner);

    void Enable();
    void Disable();
    void SetPriority(int32_t priority);
    void SetIsNitroLungeTarget(bool on);
    /// Nothing when the sphere is listed already.
    void AddSphere(int32_t id);
    /// From this value's list only: the registry keeps the sphere until the next registration.
    void RemoveSphere(int32_t id);

    const AutoTargetRecord& GetRecord() const { return m_record; }
    int32_t GetPriority() const { return m_priority; }

private:
    GCHandle<ScriptObject> m_owner;
    AutoTargetRecord m_record;
    int32_t m_priority = 1;
};

static_assert(sizeof(AutoTarget) == 20);

class AutoTargetDescriptor final : public ValueDescriptor<AutoTarget, 20, 4> {
public:
    AutoTargetDescriptor() : ValueDescriptor("AutoTarget") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
