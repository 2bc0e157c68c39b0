#pragma once

#include "effects/EffectOp.h"
#include "effects/ParticleEmitter.h"
#include "game/effects/EffectLevelState.h"
#include "game/effects/GameEffectModule.h"
#include "world/cells/CellDrawable.h"

namespace qelRender {
class Pixmap;
}

namespace game {

class GameEffectInst;

/// How the cells draw an effect: by drawing its instance.
class EffectDrawable final : public CellDrawable {
public:
    EffectDrawable() : CellDrawable(AllocKind::EffectInst) {}

    void SetOwner(EffectInst* owner) { m_owner = owner; }
    void Draw(int32_t frame) override;

private:
    EffectInst* m_owner = nullptr;
};

/// Puts an effect into the cells near its bounds once the frame's effect update is over. The
/// centre is read then, not when the update is queued, so that the effect is filed where it is by
/// that time. The drawable and the centre belong to the instance's emitter, which lives as long as
/// the instance that the operation keeps.
class EffectCellUpdateOp final : public EffectOp {
public:
    EffectCellUpdateOp(EffectInst& instance, EffectDrawable& drawable, const Vec4& centre,
                       float radius, RenderWorld* world);
    ~EffectCellUpdateOp() override;

private:
    RefPtr<EffectInst> m_instance;
    EffectDrawable& m_drawable;
    const Vec4& m_centre;
    float m_radius;
    RenderWorld* m_world;
};

/// The game's simulation of an effect: it carries out the effect-level modules of its type, and
/// keeps the values that they give the particles in its `EffectLevelState`. Made by the effect
/// level's factory, with its event nodes right behind it.
class GameEffectEmitter final : public ParticleEmitter {
public:
    /// The bytes that an emitter needs, with its event nodes, for this type.
    static size_t GetAllocationSize(const EffectType& type);

    GameEffectEmitter(GameEffectInst& owner, EffectType& type);
    ~GameEffectEmitter() override;

    void Reset() override;
    bool Start() override;
    void Stop() override;
    bool PrepareDraw() override;

    EffectLevelState& GetState() { return m_state; }
    const EffectLevelState& GetState() const { return m_state; }
    EffectDrawable& GetDrawable() { return m_drawable; }

    /// One emission at effect age `age`, from the first enabled shape. False when the type's
    /// limits or the emitting flag forbid it.
    bool Emit(float age, float preSimTime = 0);

    // The beam's present look.
    Pixmap* GetBeamTexture() const { return m_beamTexture; }
    float GetBeamWidth() const { return m_beamWidth; }
    uint32_t GetBeamColour() const { return m_beamColour; }
    int32_t GetBeamFrame() const { return m_beamFrame; }

protected:
    void UpdateEffect(float age, float step) override;
    void PostUpdate(float age, float step) override;

private:
    /// What a drawn delay of a timed event is raised to, where a delay of 0 would re-arm the event
    /// for ever within one step.
    static constexpr float kShortestDelay = 0.01f;

    template <class Module>
    bool Has() const
    {
        return GetType().GetEffectLevel().IsEnabled(Module::kIndex);
    }
    template <class Module>
    const Module& Get() const
    {
        return GetModule<Module>(GetType());
    }
    void Schedule(EffectModuleId id, float time);

    /// Stops the instance, or only its emission.
    void StopEffect(bool emittingOnly);
    void SampleShape(Vec4& offset, Vec4& direction) const;
    void Burst(int32_t count, float age);
    void RunEvents(float age, float step);
    bool HandleEvent(int32_t id, float time);
    void AdvanceTracking(float step);
    void PlaceInCellsNow();
    void QueueCellUpdate();
    Vec4 GetBoundCentre() const;

    // Time, trigger and stop.
    bool StopOnTriggerActs();
    bool StopWhenEmptyActs();

    // Schedules.
    void ScheduleInterval(float age);
    void FireInterval(float time);
    void ScheduleSwitch(float time);

    // Forces, attractors, bounds and floors.
    void ResetAttractors();
    void PlaceRelativeAttractors();
    void FollowAttractorCreature();
    void PrepareForces(float step);
    void GrowBounds();
    void ResetFloor();
    void UpdateRelativeFloor();
    void ProbeFloor();

    // Tracking.
    void ResetTracking();
    Creature* GetTrackedCreature() const;
    void AttachToCreature(bool attach);
    void FollowTrackedCreature(float step);

    // Beams.
    void ResetBeamLook();
    void StartBeam(float age);
    void ScheduleBeamFrame(float time);
    void StepBeamFrame(float time);
    void ScheduleBeamEmission(float time);
    void LayBeam(float age);
    Vec4 ProbeBeamEnd(const Vec4& end);
    void DrawBeam();

    EffectLevelState m_state;
    float m_boundRadiusSq = 0;
    Vec4 m_lastCellPos;
    EffectDrawable m_drawable;
    bool m_scheduleOn = false;
    bool m_hadParticles = false;

    Pixmap* m_beamTexture = nullptr;  ///< One of `BeamDraw`'s frames, which hold it.
    float m_beamWidth = 0;
    uint32_t m_beamColour = 0;
    int32_t m_beamFrame = 0;
    int32_t m_beamFrameStep = 0;  ///< 0 for random frames, else -1 or 1.
    bool m_beamEmitPending = false;
};

}  // namespace game
