/*
 * Keeps a mound on the surface above the creature it follows and shakes it there. Init takes the
 * target and the jitter from the birth data; Update only stores the time step, and PostUpdate does
 * the moving with it, so Update has to run first. The snow and sand kinds differ only in their
 * surface and name. The registration at the end ties the names of the level behaviours, platforms
 * included, to their factories.
 */
#include "game/creatures/level/MoundBehavior.h"

#include "core/math/Random.h"
#include "files/tuning/TuningData.h"
#include "game/creatures/level/PlatformBehaviors.h"
#include "game/creatures/level/Surfaces.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureManager.h"
#include "scene/behavior/BehaviorManager.h"

namespace game {
namespace {

float RandomSpread(float amplitude)
{
    return amplitude * (2 * g_random.NextUnit() - 1);
}

}  // namespace

Behavior* SnowMoundBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) SnowMoundBehavior;
}

Behavior* SandMoundBehavior::Create(Creature&)
{
    return new (AllocKind::Behaviors) SandMoundBehavior;
}

Behavior* GameSpecificLevelKeeper::Create(Creature&)
{
    return new (AllocKind::Behaviors) GameSpecificLevelKeeper;
}

void MoundBehavior::Init(const TuningData* birthValue)
{
    GetCreature()->SetFlag(CreatureFlag::kBehaviorPostUpdate, true);
    const Birth* birth = birthValue ? birthValue->GetAs<Birth>() : nullptr;
    if (!birth) {
        KillCreature(GetCreature());
        return;
    }
    m_followed = birth->followed;
    m_jitter = birth->jitter;
    m_referenceSpeed = birth->referenceSpeed;
}

/// Sits on the surface over the creature, jittering less while it moves slowly.
void MoundBehavior::PostUpdate(float)
{
    Creature& mound = *GetCreature();
    const Creature* followed = m_followed.Get();
    if (!followed) {
        KillCreature(&mound);
        return;
    }
    const SurfaceUnderCreature surface = GetSurfaceUnderCreature(followed, kProbeHeight);
    // The negated comparison also turns away a distance that is not a number, not just zero and
    // negative ones.
    if (surface.name != GetSurfaceType() || !(surface.distance > 0)) {
        KillCreature(&mound);
        return;
    }
    const Vec4 position = followed->GetPosition() + Vec4(0, 0, surface.distance, 0);
    mound.SetRotation(followed->GetRotation());
    const float speed = SafeDivide(Length(position - m_lastPosition), m_dt);
    const float reference = m_referenceSpeed;
    // With a reference of 4, a speed of 1 gives a quarter of the jitter and a speed of 6 gives all
    // of it. The zero test comes first, so the division never sees a zero reference.
    const float scale = reference == 0 || !(reference > speed) ? 1.0f : speed / reference;
    // The place without jitter is kept, so the shaking itself never counts as speed in the next
    // frame.
    m_lastPosition = position;
    const float amplitude = m_jitter * scale;
    mound.SetPosition(position + Vec4(RandomSpread(amplitude), RandomSpread(amplitude),
                                      RandomSpread(amplitude), 0));
}

void RegisterLevelBehaviors()
{
    constexpr struct {
        const char* name;
        BehaviorFactory factory;
    } kBehaviors[] = {
        {AttachablePlatformBehavior::kBehaviorName, &AttachablePlatformBehavior::Create},
        {CrumblePlatformBehavior::kBehaviorName, &CrumblePlatformBehavior::Create},
        {GameSpecificLevelKeeper::kBehaviorName, &GameSpecificLevelKeeper::Create},
        {PlatformBehavior::kBehaviorName, &PlatformBehavior::Create},
        {SnowMoundBehavior::kBehaviorName, &SnowMoundBehavior::Create},
        {SandMoundBehavior::kBehaviorName, &SandMoundBehavior::Create},
        {TeeterPlatformBehavior::kBehaviorName, &TeeterPlatformBehavior::Create},
    };
    for (const auto& [name, factory] : kBehaviors) {
        RegisterBehavior(name, factory);
    }
}

}  // namespace game
