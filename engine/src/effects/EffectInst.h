#pragma once

#include "core/object/RefPtr.h"
#include "effects/EffectInstBase.h"

#include <memory>

namespace qelRender {

class EffectType;
class Particle;
class ParticleEmitter;

/// One occurrence of a particle effect, made by `EffectType::CreateInstance`. Hold it by `RefPtr`,
/// or `Activate` it as auto-delete and watch it by `WeakPtr`.
class EffectInst : public EffectInstBase {
public:
    /// For factories. It is of no use until `EffectType::CreateInstance` has given it its emitter.
    explicit EffectInst(EffectType& type);
    ~EffectInst() override;

    /// Has it simulated in every frame, drawn or not. An auto-delete instance holds itself from
    /// `Start` until the manager's first update after it stops.
    void Activate(bool autoDelete);
    /// While off, no particles are born and the live ones run out.
    void SetEmitting(bool on);
    void SetMatrix(const Mat44& matrix);

    EffectTypeBase* GetType() const override;
    bool IsRunning() const override;
    void Start() override;
    bool Stop() override;
    void Reset() override;
    void Simulate(float dt) override;
    const Mat44& GetTransform() const override;
    bool Draw() override;

    EffectType& GetParticleType() const;
    ParticleEmitter& GetEmitter() const { return *m_emitter; }
    int32_t GetParticleCount() const;
    bool IsAutoDelete() const { return m_autoDelete; }

    /// The instance that simulates for this one's shared slot; null when that is this one, or when
    /// the type has no slots.
    EffectInst* FindMaster() const;
    /// The first of the particles, for the followers to draw.
    Particle* GetSharedParticles() const;

private:
    friend class EffectType;

    /// Apart from the constructor, so that the emitter meets a whole instance.
    bool BuildEmitter();
    void JoinSharedSlot();
    void Advance(float dt);
    void QueueRelease();

    RefPtr<EffectType> m_type;
    std::unique_ptr<ParticleEmitter> m_emitter;
    uint32_t m_sharedSlot = 0;
    bool m_autoDelete = false;
    RefPtr<EffectInst> m_self;  ///< Set while it runs as auto-delete.
};

}  // namespace qelRender
