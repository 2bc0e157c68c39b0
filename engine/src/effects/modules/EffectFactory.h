#pragma once

#include "core/math/Vec4.h"
#include "core/text/String.h"

namespace qelRender {

class EffectInst;
class EffectType;
class Particle;
class ParticleEmitter;

/// Makes the objects that carry out one level's modules, for the combinations that it matches.
class EffectFactory {
public:
    virtual ~EffectFactory() = default;

    /// `moduleString` has a '1' or a '0' for each module of the level.
    bool Matches(const String& moduleString) const;
    /// The size of an emitter or a particle, without its event nodes and module data.
    int32_t GetBaseSize() const { return m_baseSize; }

protected:
    /// The pattern has a character for each module: '1' on, '0' off, 'x' either.
    EffectFactory(String pattern, int32_t baseSize) : m_pattern(pattern), m_baseSize(baseSize) {}

private:
    String m_pattern;
    int32_t m_baseSize;
};

/// Both operations allocate as "Effect Inst", and give null when memory is short.
class EffectLevelFactory : public EffectFactory {
public:
    virtual EffectInst* CreateInstance(EffectType& type) const = 0;
    /// With as many event nodes as the type's effect level needs. The instance deletes it.
    virtual ParticleEmitter* CreateEmitter(EffectInst& instance, EffectType& type) const = 0;

protected:
    using EffectFactory::EffectFactory;
};

/// Builds a particle at the start of `storage`.
using ParticleConstructor = Particle* (*)(void* storage, const EffectType& type,
                                          const Vec4& position, const Vec4& velocity);

class ParticleLevelFactory : public EffectFactory {
public:
    ParticleLevelFactory(String pattern, int32_t baseSize, ParticleConstructor constructor)
        : EffectFactory(pattern, baseSize), m_constructor(constructor)
    {
    }

    /// The `ParticleConstructor` of a particle class.
    template <class ParticleClass>
    static Particle* CreateParticle(void* storage, const EffectType& type, const Vec4& position,
                                    const Vec4& velocity)
    {
        return storage ? new (storage) ParticleClass(type, position, velocity) : nullptr;
    }

    ParticleConstructor GetConstructor() const { return m_constructor; }

private:
    ParticleConstructor m_constructor;
};

}  // namespace qelRender
