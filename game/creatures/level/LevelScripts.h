#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/script/CreatureScript.h"
#include "script/BaseScript.h"
#include "script/binding/ScriptHandles.h"

// The scripts of small level objects: conveyors, wind, faces that notice who crosses them, and
// node placers.

namespace qelScene {
class Spline;
}  // namespace qelScene

namespace game {

/// The script of a conveyor creature, which moves its riders along its spline.
class BaseConveyorScript : public CreatureScript {
public:
    /// The spline named under this key by the creature's collision model is the conveyor's own.
    static constexpr const char* kSplineKey = "ConveyorSpline";

    using CreatureScript::CreatureScript;

    /// Null for an object of another class.
    static BaseConveyorScript* From(ScriptObject* object);

    /// Takes the spline of its collision model, unless it has one.
    void StartObject() override;

    void Enable(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    /// Null until started, or when its model names none.
    Spline* GetSpline() const { return m_spline.Get(); }
    void SetSpline(RefPtr<Spline> spline) { m_spline = std::move(spline); }

    /// Moves a rider along the spline's direction nearest to it by "speed" for `dt` seconds,
    /// whether enabled or not. Without a spline the rider stays where it is.
    void MoveAlongSpline(const Vec4& position, Vec4& movedPosition, const Vec4& rotation,
                         Vec4& movedRotation, float dt) const;

    /// In units per second.
    static inline ScriptMember<float> s_speed;

private:
    bool m_enabled = true;
    RefPtr<Spline> m_spline;
};

/// The script of a wind that blows along a spline. The heroes' spline registry makes these and
/// reads their settings.
class BaseWindScript : public BaseScript {
public:
    /// Keeps the spline that "spline" names, if one is loaded.
    explicit BaseWindScript(ScriptClass* scriptClass);

    /// Not started yet. Empty names stand for "basewindscript" and "native". Null when the class
    /// is not, or does not extend, "basewindscript".
    static BaseWindScript* New(const Symbol& className, const Symbol& packageName);

    void Enable(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    /// Null when no spline of that name was loaded when it was made.
    Spline* GetSpline() const { return m_spline.Get(); }

    static inline ScriptMember<Symbol> s_spline;
    /// How far from the spline it blows.
    static inline ScriptMember<float> s_radius;
    static inline ScriptMember<float> s_accel;
    static inline ScriptMember<float> s_resist;
    /// Where it starts to die down.
    static inline ScriptMember<float> s_taperStart;
    static inline ScriptMember<int32_t> s_type;

private:
    RefPtr<Spline> m_spline;
    bool m_enabled = true;
};

/// The script of a face that tells when a creature crosses it, once until "rehittimeout" seconds
/// have passed for that creature.
class SignalFaceScript : public CreatureScript {
public:
    using CreatureScript::CreatureScript;

    bool WantsTick() const override { return !m_crossers.IsEmpty(); }
    bool Tick(float dt) override;
    bool HandleMessage(CreatureMessage& message) override;
    /// The face itself is never drawn.
    bool QueryHook() override { return true; }

    /// Those that have crossed lately.
    int GetCrosserCount() const { return static_cast<int>(m_crossers.GetCount()); }

    static inline ScriptEvent<void(Creature* creature)> Send_onplayercrossed;
    static inline ScriptEvent<void(Creature* creature)> Send_oncreaturecrossed;
    /// In seconds.
    static inline ScriptMember<float> s_rehitTimeout;

private:
    struct Crosser {
        WeakPtr<Creature> creature;
        float seconds = 0;
    };

    void OnContacts(const ContactList& contacts);
    /// Whether that creature crossed less than the timeout ago.
    bool HasCrossedLately(const Creature* creature) const;
    void Age(float dt);

    Array<Crosser> m_crossers{AllocKind::Game};
};

/// The script of an object that places nodes; it runs in the editor's time group, as the engine's
/// own placers do, so pausing the game does not stop it.
class NodePlacer : public BaseScript {
public:
    explicit NodePlacer(ScriptClass* scriptClass);
};

}  // namespace game
