#pragma once

#include "core/memory/Ptr32.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/effects/EffectHandle.h"

namespace qelScene {
class CreatureScript;
}

namespace game {

/// One particle effect that plays on a creature as it breaks into chunks. A `ChunkDeathEffect`
/// value owns it.
class ChunkDeathEffectObject {
public:
    explicit ChunkDeathEffectObject(RefPtr<EffectHandle> effect) : m_effect(std::move(effect)) {}

    /// Keeps the creature weakly. The effect follows it when its type tracks a creature, and is
    /// otherwise placed once where the creature stands. Null is ignored.
    void Attach(Creature* creature);
    /// Plays the effect from its start, while the creature it is attached to lives.
    void Play();
    /// Takes the other's effect and creature.
    void CopyFrom(const ChunkDeathEffectObject& other);

    EffectHandle* GetEffect() const { return m_effect.Get(); }
    Creature* GetCreature() const { return m_creature.Get(); }

private:
    RefPtr<EffectHandle> m_effect;
    WeakPtr<Creature> m_creature;
};

/// A script's chunk-death effect: an owned object, or none. Scripts' values start empty and
/// assigning copies into an object that the destination already has, and nothing else.
class ChunkDeathEffect {
public:
    ChunkDeathEffect() = default;
    /// The initial data name nothing that the value uses.
    explicit ChunkDeathEffect(const Symbol&) {}
    /// With an object that plays this effect.
    explicit ChunkDeathEffect(RefPtr<EffectHandle> effect);
    ChunkDeathEffect(const ChunkDeathEffect& other) { *this = other; }
    ChunkDeathEffect& operator=(const ChunkDeathEffect& other);
    ~ChunkDeathEffect();

    /// Nothing without an object or a script.
    void AttachToCreature(CreatureScript* script);
    /// Nothing without an object.
    void Play();

    /// Null when empty.
    ChunkDeathEffectObject* GetObject() const { return m_object.Get(); }

private:
    Ptr32<ChunkDeathEffectObject> m_object;
};

}  // namespace game
