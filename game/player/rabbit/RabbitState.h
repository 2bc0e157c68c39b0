#pragma once

#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"

namespace game {

class BaseRabbitScript;
class RabbitState;

/// What a rabbit state is made from: the two heroes, the rabbit's script and the values of that
/// kind of state.
struct RabbitTransition {
    Creature* rabbit = nullptr;
    Creature* hero = nullptr;
    BaseRabbitScript* script = nullptr;
    // Jump: "m_jumpparams".
    float upSpeed = 0;
    float forwardSpeed = 0;
    // Nitro: "m_nitroparams"; the turn rate in radians per second.
    float pushForce = 0;
    float turnRate = 0;
    float damping = 0;
    // Tug of war and turret: bones of the opponent or the turret.
    int32_t bone = 0;
    Vec4 offset;
};

/// A state's kind is the address of its factory.
using RabbitStateFactory = RabbitState* (*)(const RabbitTransition&);

/// One of the rabbit's states. Entering it is its construction, leaving it `OnExit`; the rabbit's
/// script owns the current one.
class RabbitState {
public:
    virtual ~RabbitState() = default;

    RabbitStateFactory GetType() const { return m_factory; }
    virtual const char* GetName() const = 0;
    void RunUpdate(float dt) { Update(dt); }
    virtual void OnExit() {}
    bool IsDone() const { return m_done; }
    void SetDone() { m_done = true; }
    void SetFactory(RabbitStateFactory factory) { m_factory = factory; }

protected:
    virtual void Update([[maybe_unused]] float dt) {}

private:
    bool m_done = false;
    RabbitStateFactory m_factory = nullptr;
};

/// The base of the concrete states: the heroes are held weakly, the script by the rabbit's
/// creature.
class RabbitStateBase : public RabbitState {
protected:
    explicit RabbitStateBase(const RabbitTransition& transition)
        : m_rabbit(transition.rabbit), m_hero(transition.hero)
    {
    }

    Creature* GetRabbit() const { return m_rabbit.Get(); }
    Creature* GetHero() const { return m_hero.Get(); }
    /// Null once the rabbit or its script has gone.
    BaseRabbitScript* GetScript() const;

private:
    WeakPtr<Creature> m_rabbit;
    WeakPtr<Creature> m_hero;
};

template <class State>
RabbitState* MakeRabbitState(const RabbitTransition& transition)
{
    RabbitState* state = new (AllocKind::Player) State(transition);
    state->SetFactory(&MakeRabbitState<State>);
    return state;
}

}  // namespace game
