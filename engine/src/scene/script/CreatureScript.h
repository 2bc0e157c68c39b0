#pragma once

#include "core/math/Vec4.h"
#include "scene/Creature.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/BaseScriptRecords.h"

namespace qelScene {

/// The base of the scripts of actors that animate, sense and get hit.
class CreatureScript : public BaseCreatureScript {
public:
    /// How long a script waits for an animation that its creature does not have.
    static constexpr float kMissingAnimationDelay = 10;

    using BaseCreatureScript::BaseCreatureScript;

    /// The creature's script if it is one of these; else null, as for no creature.
    static CreatureScript* Of(const Creature* creature);

    /// Takes the creature's bone trackers away, too.
    void StopObject() override;

    virtual Vec4 GetVelocity() const { return g_vecZero; }
    /// Starts a sequence, and returns a task that waits until it has reached its target `count`
    /// times, or for good at 0. Null without a name or without animation.
    virtual ScriptTask* PlayAnimation(const Symbol& name, int count);
    virtual void StartAnimation(const Symbol& name);
    /// Scales the time of its animation waits. A walker answers with its "getsimspeed".
    virtual float GetAnimationSpeed() { return 1.0f; }
    /// A region that the object waits for is ready.
    virtual void HandleNamedEvent([[maybe_unused]] const Symbol& name) {}

    bool HasNamedAnimation(const Symbol& name) const;
    /// Null without a creature, or when that has no animation.
    AnimationInst* GetAnimInst() const;

    /// Whether an animation wait's animation is running.
    bool IsAnimating() const { return m_animating; }
    void SetAnimating(bool animating)
    {
        m_animating = animating;
        m_animationNumber += animating;
    }
    /// Rises with each animation that sets the flag.
    uint32_t GetAnimationNumber() const { return m_animationNumber; }

    // Events. A sensor or a channel is known to scripts by a number.

    static inline ScriptEvent<void()> Send_targetreached;
    static inline ScriptEvent<void()> Send_oncinematiclink;
    static inline ScriptEvent<void()> Send_oncinematicunlink;
    static inline ScriptEvent<void(int event, bool skipping)> Send_oncinematicevent;

    static inline ScriptEvent<HitRecord()> Call_gethitdata;
    static inline ScriptEvent<void(HitRecord hit)> Send_ongethit;
    static inline ScriptEvent<void(const Vec4& velocity)> Send_onhitbyprojectile;
    static inline ScriptEvent<void(const Vec4& position, const Vec4& velocity)>
        Send_onboomerangreturn;
    static inline ScriptEvent<void(const Vec4& position)> Send_onhitbylaser;

    using PlayerSensorEvent = ScriptEvent<void(int sensor, float distance)>;
    static inline PlayerSensorEvent Send_onplayerinrange;
    static inline PlayerSensorEvent Send_onplayeroutofrange;
    static inline PlayerSensorEvent Send_onplayerinlos;
    static inline PlayerSensorEvent Send_onplayeroutoflos;

    using CreatureSensorEvent = ScriptEvent<void(int sensor, Creature* creature)>;
    static inline CreatureSensorEvent Send_oncreatureinrange;
    static inline CreatureSensorEvent Send_oncreatureoutofrange;
    static inline CreatureSensorEvent Send_onfirstcreatureinrange;
    static inline CreatureSensorEvent Send_onlastcreatureoutofrange;

    static inline ScriptEvent<void(int channel, int value, float distance)> Send_onrangesignal;
    static inline ScriptEvent<void(int value)> Send_onheardsound;
    static inline ScriptEvent<void(int code)> Send_onplayerbehavior;

    static inline ScriptEvent<void()> Send_oncreatureattackdone;
    static inline ScriptEvent<void()> Send_oncreaturefiregun;
    static inline ScriptEvent<void()> Send_oncreaturegetupdone;

    // Members of the script class.

    static inline ScriptMember<bool> s_animAccumMotion;
    static inline ScriptMember<bool> s_animIgnoreMotion;
    static inline ScriptMember<bool> s_animIsPaused;
    static inline ScriptMember<bool> s_getHitAccepted;

private:
    bool m_animating = false;
    uint32_t m_animationNumber = 0;
};

}  // namespace qelScene
