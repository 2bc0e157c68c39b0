#pragma once

#include "natives/values/VectorValues.h"
#include "scene/classes/CreatureFactory.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

/// What a spawner is declared with.
struct SpawnerInit {
    static constexpr AllocKind kAllocKind = AllocKind::Game;

    /// There is no text form.
    static std::optional<SpawnerInit> ParseText(const char*) { return std::nullopt; }
    static SpawnerInit Read(ResourceInput& input);

    Symbol creatureClass;
    // Without these, the creatures get the script of their class.
    Symbol scriptPackage;
    Symbol scriptClass;
};

/// Makes creatures of one class in one region, and remembers them without owning them.
class NTCreatureSpawner : Unassignable {
public:
    NTCreatureSpawner() = default;
    /// Loads the creature class. A script class that no creature can have is dropped.
    explicit NTCreatureSpawner(const SpawnerInit& init);

    /// Takes the region of a creature's script, or of a region's.
    void InitMember(ScriptObject& owner);
    /// Its home region; none for null.
    void SetRegionFromCreature(const Creature* creature);

    /// Does nothing without a class or a region.
    void SpawnCreature(const Vec4& position = kOrigin, const NTRotation& rotation = {});
    /// Null when that creature has died, or could not be made.
    Creature* GetLastSpawn() const;
    /// The latest first.
    const WeakList<Creature>& GetSpawned() const { return m_spawned; }

private:
    RefPtr<CreatureFactory> m_factory;
    RefPtr<ScriptClass> m_scriptClass;
    WeakPtr<CreatureRegion> m_region;
    WeakList<Creature> m_spawned;
};

class CreatureSpawnerDescriptor final
    : public ValueDescriptor<NTCreatureSpawner, 16, 4, SpawnerInit> {
public:
    CreatureSpawnerDescriptor() : ValueDescriptor("CreatureSpawner") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
