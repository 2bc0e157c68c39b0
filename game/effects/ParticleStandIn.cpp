// TODO(particles): replace this file by the particle-level modules and the game's particle.
#include "effects/Particle.h"
#include "game/effects/GameEffectModuleRegistry.h"

#include <utility>

namespace game {
namespace {

// The module id is a template argument, so each id gets a class of its own.
template <ParticleModuleId kId>
class PlainParticleModule final : public GameEffectModule<PlainParticleModule<kId>, kId> {
};

/// Flies straight on.
class PlainParticle final : public Particle {
public:
    PlainParticle(const EffectType& type, const Vec4& position, const Vec4& velocity)
        : Particle(type, position, velocity)
    {
    }

    // Nothing to bind: `Update` reads only the particle's own position and velocity.
    void Bind(ParticleEmitter&) override {}
    void Update(float, float step) override
    {
        // The velocity never changes here: at (2, 0, 0) a step of 0.5 moves the particle by 1
        // along x.
        SetPosition(AsPoint(GetPosition() + GetVelocity() * step));
    }
};

/// Every set of modules.
constexpr char kPattern[] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
// `sizeof` counts the terminating null, hence the + 1: a module added without its character in the
// pattern stops the build.
static_assert(sizeof(kPattern) == kParticleModuleCount + 1);

// The fold fills slot n with the module of id n, so that index and id agree.
template <size_t... kIndex>
void CreateAll(std::span<EffectModule*, kParticleModuleCount> prototypes,
               std::index_sequence<kIndex...>)
{
    ((prototypes[kIndex] =
          new (AllocKind::EffectType) PlainParticleModule<static_cast<ParticleModuleId>(kIndex)>),
     ...);
}

}  // namespace

void CreateParticlePrototypes(std::span<EffectModule*, kParticleModuleCount> prototypes)
{
    CreateAll(prototypes, std::make_index_sequence<kParticleModuleCount>());
}

ParticleLevelFactory* CreateParticleFactory()
{
    // Size and creation function must name the same class.
    return new (AllocKind::EffectType) ParticleLevelFactory(
        kPattern, sizeof(PlainParticle), &ParticleLevelFactory::CreateParticle<PlainParticle>);
}

}  // namespace game
