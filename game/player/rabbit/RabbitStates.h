#pragma once

#include "game/player/rabbit/RabbitState.h"

// The rabbit's sixteen states. Each is made by `MakeRabbitState<State>`, whose address is its kind.

namespace game {

#define VANTOREL_RABBIT_STATE(Class, Name)                                                         \
    class Class final : public RabbitStateBase {                                                   \
    public:                                                                                        \
        explicit Class(const RabbitTransition& transition);                                        \
        const char* GetName() const override { return Name; }                                      \
        void OnExit() override;                                                                    \
                                                                                                   \
    protected:                                                                                     \
        void Update(float dt) override;                                                            \
                                                                                                   \
    private:                                                                                       \
        RabbitTransition m_values;                                                                 \
    }

VANTOREL_RABBIT_STATE(RabbitAlignState, "Align");
VANTOREL_RABBIT_STATE(RabbitAttachState, "Attach");
VANTOREL_RABBIT_STATE(RabbitCinematicState, "Cinematic");
VANTOREL_RABBIT_STATE(RabbitDeathState, "Death");
VANTOREL_RABBIT_STATE(RabbitDragState, "Drag");
VANTOREL_RABBIT_STATE(RabbitFlungState, "Flung");
VANTOREL_RABBIT_STATE(RabbitGrappleState, "Grapple");
VANTOREL_RABBIT_STATE(RabbitHyperState, "Hyper");
VANTOREL_RABBIT_STATE(RabbitHopState, "Hop");
VANTOREL_RABBIT_STATE(RabbitJumpState, "Jump");
VANTOREL_RABBIT_STATE(RabbitRunState, "Run");
VANTOREL_RABBIT_STATE(RabbitTugOfWarState, "Tug of War");
VANTOREL_RABBIT_STATE(RabbitTurretState, "Turret");
VANTOREL_RABBIT_STATE(RabbitZiplineState, "Zipline");

#undef VANTOREL_RABBIT_STATE

/// Floats under the helium power-up, at the speed that the hero's buttons choose.
class RabbitHeliumState final : public RabbitStateBase {
public:
    enum Mode : int32_t { kUnset = -1, kSlow = 0, kNormal = 1, kFast = 2 };

    explicit RabbitHeliumState(const RabbitTransition& transition);
    const char* GetName() const override { return "Helium"; }
    int32_t GetMode() const { return m_mode; }
    /// Counts a wall met while rising; true when the power-up ran out of bumps.
    bool CountBump();

protected:
    void Update(float dt) override;

private:
    int32_t m_mode = kUnset;
    float m_timeInState = 0;
    float m_burstTimer = 0;
    bool m_boostAllowed = true;
    int32_t m_bumps = 0;
};

/// The nitro lunge: the rabbit is pushed away from the hero and steered by the stick until it
/// meets something head on or the hyper power-up ends.
class RabbitNitroState final : public RabbitStateBase {
public:
    explicit RabbitNitroState(const RabbitTransition& transition);
    const char* GetName() const override { return "Nitro"; }
    void OnExit() override;
    /// A collision with that surface normal; true when it stopped the lunge.
    bool TestStop(const Vec4& normal, float stopAngleDegrees);

protected:
    void Update(float dt) override;

private:
    Vec4 m_push;
    float m_turnRate;
};

}  // namespace game
