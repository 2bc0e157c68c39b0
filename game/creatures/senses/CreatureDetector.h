#pragma once

#include "core/containers/SList.h"
#include "core/math/Vec4.h"
#include "core/object/WeakPtr.h"
#include "game/Namespace.h"
#include "scene/Creature.h"
#include "script/binding/Descriptor.h"

namespace qelScene {
class CreatureScript;
}

namespace game {

/// What a script's creature detector listens for: a creature, or a position, within a radius.
/// Nothing evaluates detectors: the detected list stays empty, and no detector ever reports to its
/// listener's script.
class CreatureDetectorObject {
public:
    enum class Mode : uint8_t { Creature, Position };

    /// Joins the list of all detectors, at its end.
    CreatureDetectorObject();
    ~CreatureDetectorObject();
    CreatureDetectorObject(const CreatureDetectorObject&) = delete;
    CreatureDetectorObject& operator=(const CreatureDetectorObject&) = delete;

    /// Both forget what was detected.
    void Listen(Creature* creature, float radius);
    void ListenAt(Creature* creature, const Vec4& position, float radius);

    Creature* GetCreature() const { return m_creature.Get(); }
    const Vec4& GetPosition() const { return m_position; }
    Mode GetMode() const { return m_mode; }
    float GetRadius() const { return m_radius; }
    const WeakList<Creature, AllocKind::Game>& GetDetected() const { return m_detected; }

    /// The live detectors, oldest first.
    static CreatureDetectorObject* GetFirst() { return s_first; }
    CreatureDetectorObject* GetNext() const { return m_next; }

private:
    WeakPtr<Creature> m_creature;
    Vec4 m_position = kOrigin;
    Mode m_mode = Mode::Creature;
    float m_radius = 0;
    WeakList<Creature, AllocKind::Game> m_detected;

    CreatureDetectorObject* m_previous = nullptr;
    CreatureDetectorObject* m_next = nullptr;
    static inline CreatureDetectorObject* s_first = nullptr;
    static inline CreatureDetectorObject* s_last = nullptr;
};

/// A script's detector, which owns its object.
class CreatureDetector : public Unassignable {
public:
    CreatureDetector() : m_object(new (AllocKind::Game) CreatureDetectorObject) {}
    ~CreatureDetector() { delete m_object.Get(); }

    CreatureDetectorObject* GetNativeTarget() const { return m_object.Get(); }

    // Nothing without a listener.
    static void Listen(CreatureDetectorObject& self, const CreatureScript* listener, float radius);
    static void ListenAtPos(CreatureDetectorObject& self, const CreatureScript* listener,
                            const Vec4& position, float radius);
    static int32_t GetId(const CreatureDetectorObject& self);

private:
    Ptr32<CreatureDetectorObject> m_object;
};

class CreatureDetectorDescriptor final : public ValueDescriptor<CreatureDetector, 4, 4> {
public:
    CreatureDetectorDescriptor() : ValueDescriptor("CreatureDetector") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace game
