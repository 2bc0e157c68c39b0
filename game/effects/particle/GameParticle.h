#pragma once

#include "effects/Particle.h"
#include "effects/modules/EffectFactory.h"
#include "game/effects/particle/ParticleContext.h"

namespace game {

/// Every live particle of the game. Its type's enabled modules act on it in fixed orders at its
/// birth, in each motion pass, at its death and when it is drawn; each is tested by its bit, and
/// none is called through a virtual function. The emitter's pool holds it, followed by its event
/// nodes and its modules' data.
class GameParticle final : public Particle {
public:
    GameParticle(const EffectType& type, const Vec4& position, const Vec4& velocity)
        : Particle(type, position, velocity)
    {
    }
    ~GameParticle() override;

    void Bind(ParticleEmitter& emitter) override;
    void Init(float birthTime) override;
    void Update(float time, float step) override;
    void Draw(const Vec4& offset) override;

    /// At `time`, with `rest` of the update left: the death modules act, and it is marked dead.
    void Die(float time, float rest);

private:
    /// Moves it from `time` over `dt`, in passes cut at its collisions. False when it died.
    bool Step(float time, float dt);
    /// One pass, cut at the first impact.
    void Move(MotionPass& pass);
    /// The state that changes with time alone. False when it died.
    bool AdvanceTimedModules(float time, float dt);
    /// False when it died.
    bool Collide(float time, float rest);
    /// False when it died.
    bool HandleEvent(int32_t id, float time, float rest);
    void FinishUpdate(float dt);
};

/// Builds `GameParticle`s, whichever modules a type has.
ParticleLevelFactory* CreateParticleFactory();

/// Where a particle's fields end: its event nodes start here.
inline constexpr int32_t kParticleHeaderSize = sizeof(GameParticle);

}  // namespace game
