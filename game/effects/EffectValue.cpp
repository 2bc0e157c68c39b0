/*
 * Turns script arguments into calls on a shared effect handle, and resource names into effect
 * types. The initial value comes from text or a resource, and building the script value from it
 * makes a handle only when it holds a type. The natives unwrap creatures, scripts and models
 * first, and those that need one do nothing when it is missing.
 */
#include "game/effects/EffectValue.h"

#include "effects/ParticleManager.h"
#include "files/resource/ResourceInput.h"
#include "natives/render/ModelNatives.h"
#include "natives/values/VectorValues.h"
#include "scene/script/CreatureScript.h"

namespace game {
namespace {

RefPtr<EffectType> FindType(const Symbol& name)
{
    // Without a particle manager every name counts as unknown: ParseText then fails for any text
    // but an empty one, while Read gives no type.
    return ParticleManager::Exists() ? ParticleManager::Get().FindParticleEffect(name) : nullptr;
}

}  // namespace

std::optional<EffectTypeRef> EffectTypeRef::ParseText(const char* text)
{
    if (!text || !*text) {
        return EffectTypeRef{};
    }
    RefPtr<EffectType> type = FindType(Symbol(text));
    if (!type) {
        return std::nullopt;
    }
    return EffectTypeRef{std::move(type)};
}

EffectTypeRef EffectTypeRef::Read(ResourceInput& input)
{
    return {FindType(input.ReadSymbol())};
}

EffectRef::EffectRef(const EffectTypeRef& initial)
{
    if (initial.type) {
        m_handle = new (AllocKind::EffectInst) EffectHandle(initial.type);
    }
}

void EffectRef::Native_move(EffectHandle& handle, const Vec4& position, const NTRotation& rotation)
{
    handle.MoveRelativeToCreature(nullptr, position, rotation);
}

void EffectRef::Native_moverelative(EffectHandle& handle, CreatureScript* script,
                                    const Vec4& position, const NTRotation& rotation)
{
    // A missing creature leaves the effect where it is; passing null on, as
    // Native_moverelativetocreature does, would place it in the world.
    if (Creature* creature = script ? script->GetCreature() : nullptr) {
        handle.MoveRelativeToCreature(creature, position, rotation);
    }
}

void EffectRef::Native_moverelativetocreature(EffectHandle& handle, Creature* creature,
                                              const Vec4& position, const NTRotation& rotation)
{
    handle.MoveRelativeToCreature(creature, position, rotation);
}

void EffectRef::Native_setattractor(EffectHandle& handle, const Vec4& position)
{
    handle.SetAttractor(nullptr, 0, position);
}

void EffectRef::Native_setattractortrackcreature(EffectHandle& handle, Creature* creature, int bone)
{
    // The start is the translation of the creature's own matrix, not that of the bone.
    const Vec4 position = creature ? creature->GetWorldMatrix().GetTranslation() : Vec4{};
    handle.SetAttractor(creature, bone, position);
}

void EffectRef::Native_setexternalmodel(EffectHandle& handle, CreatureScript* script)
{
    if (Creature* creature = script ? script->GetCreature() : nullptr) {
        handle.SetExternalModel(creature->GetModelInst().GetPart(0));
    }
}

void EffectRef::Native_setexternalmodel2(EffectHandle& handle, const NTModel& model)
{
    if (Model* held = model.GetAttachment() ? model.GetAttachment()->GetModel() : nullptr) {
        handle.SetExternalModel(held);
    }
}

EffectRef EffectRef::Native_clone(const EffectHandle& handle)
{
    return EffectRef(handle.Clone());
}

}  // namespace game
