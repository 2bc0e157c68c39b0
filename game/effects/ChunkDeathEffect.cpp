/*
 * Ties an effect handle to a creature and replays the effect there. A script value forwards to the
 * object it owns; Attach has to come before Play, which does nothing unless a living creature is
 * held.
 */
#include "game/effects/ChunkDeathEffect.h"

#include "scene/script/CreatureScript.h"

namespace game {

void ChunkDeathEffectObject::Attach(Creature* creature)
{
    if (!creature) {
        return;
    }
    m_creature = creature;
    m_effect->Spawn();
    m_effect->MoveRelativeToCreature(creature, kOrigin, Vec4());
}

void ChunkDeathEffectObject::Play()
{
    if (!m_creature) {
        return;
    }
    // An instance lets itself go when it stops, so a replay may need a new one before the reset.
    m_effect->Spawn();
    m_effect->Reset();
    // Resetting makes the instance forget the creature that it follows.
    m_effect->MoveRelativeToCreature(m_creature.Get(), kOrigin, Vec4());
    m_effect->Start(0);
}

void ChunkDeathEffectObject::CopyFrom(const ChunkDeathEffectObject& other)
{
    // Both objects then share one handle, so playing either restarts the same instance.
    m_effect = other.m_effect;
    m_creature = other.m_creature;
}

ChunkDeathEffect::ChunkDeathEffect(RefPtr<EffectHandle> effect)
    : m_object(new (AllocKind::EffectInst) ChunkDeathEffectObject(std::move(effect)))
{
}

ChunkDeathEffect& ChunkDeathEffect::operator=(const ChunkDeathEffect& other)
{
    // The copy constructor comes here with no object yet, so a copied value stays empty.
    if (m_object && other.m_object && this != &other) {
        m_object->CopyFrom(*other.m_object);
    }
    return *this;
}

ChunkDeathEffect::~ChunkDeathEffect()
{
    delete m_object.Get();
}

void ChunkDeathEffect::AttachToCreature(CreatureScript* script)
{
    if (m_object && script) {
        m_object->Attach(script->GetCreature());
    }
}

void ChunkDeathEffect::Play()
{
    if (m_object) {
        m_object->Play();
    }
}

}  // namespace game
