#include "game/creatures/senses/CreatureDetector.h"

#include "core/tasks/Thread.h"
#include "core/tasks/TimeGroup.h"
#include "game/creatures/ZubCreatureScript.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "scene/Creature.h"
#include "scene/CreatureFlags.h"
#include "scene/CreatureManager.h"
#include "scene/script/CreatureScript.h"

namespace game {

/// Runs its detector's passes. The detector forgets it before it goes.
class CreatureDetectorPass final : public Thread {
public:
    explicit CreatureDetectorPass(CreatureDetectorObject& detector) : m_detector(&detector) {}

    void Forget()
    {
        m_detector = nullptr;
        Stop();
    }

    float GetInterval() const override { return CreatureDetectorObject::kPassInterval; }
    TimeGroup& GetTimeGroup() const override { return TimeGroups::Get().GetGame(); }
    const char* GetName() const override { return "CreatureDetector"; }

    bool Update(float) override
    {
        const RefPtr<CreatureDetectorPass> keep(this);
        if (m_detector) {
            m_detector->Detect();
        }
        return false;
    }

private:
    CreatureDetectorObject* m_detector;
};

namespace {

bool IsGoneOrDying(const Creature* creature)
{
    return !creature || creature->HasFlag(CreatureFlag::kDying);
}

}  // namespace

CreatureDetectorObject::CreatureDetectorObject()
    : m_pass(new (AllocKind::GameSensor) CreatureDetectorPass(*this)), m_previous(s_last)
{
    (s_last ? s_last->m_next : s_first) = this;
    s_last = this;
}

CreatureDetectorObject::~CreatureDetectorObject()
{
    m_pass->Forget();
    (m_previous ? m_previous->m_next : s_first) = m_next;
    (m_next ? m_next->m_previous : s_last) = m_previous;
}

void CreatureDetectorObject::Listen(Creature* creature, float radius)
{
    m_creature = creature;
    m_radius = radius;
    m_mode = Mode::Creature;
    m_detected.Clear();
    m_pass->Start(StartMode::NextFrame);
}

void CreatureDetectorObject::ListenAt(Creature* creature, const Vec4& position, float radius)
{
    m_creature = creature;
    m_position = AsPoint(position);
    m_radius = radius;
    m_mode = Mode::Position;
    m_detected.Clear();
    m_pass->Start(StartMode::NextFrame);
}

void CreatureDetectorObject::Detect()
{
    const RefPtr<Creature> listener = m_creature.Get();
    if (IsGoneOrDying(listener.Get())) {
        return;
    }
    const Vec4 centre = m_mode == Mode::Creature ? listener->GetPosition() : m_position;
    const float reach = m_radius * m_radius;
    const auto perceives = [&](const Creature* creature) {
        return !IsGoneOrDying(creature) && creature != listener.Get() &&
               GetDetectorVisibility(creature) != 0 &&
               DistanceSquared(creature->GetPosition(), centre) <= reach;
    };
    int exits = 0;
    m_detected.RemoveIf([&](const WeakPtr<Creature>& detected) {
        const bool left = !perceives(detected.Get());
        exits += left ? 1 : 0;
        return left;
    });
    int enters = 0;
    for (Creature* creature : CreatureManager::Get().GetAwake()) {
        if (perceives(creature) && !m_detected.Contains(creature)) {
            m_detected.PushBack(WeakPtr<Creature>(creature));
            ++enters;
        }
    }
    // The list is whole before the script hears of it: a handler may listen anew.
    ZubCreatureScript* script = ZubCreatureScript::Of(listener.Get());
    const GCPin pin(script);
    for (; script && exits > 0; --exits) {
        ZubCreatureScript::Send_oncreaturedetectorexit(*script);
    }
    for (; script && enters > 0; --enters) {
        ZubCreatureScript::Send_oncreaturedetectorenter(*script);
    }
}

void CreatureDetector::Listen(CreatureDetectorObject& self, const CreatureScript* listener,
                              float radius)
{
    if (listener) {
        self.Listen(GetCreatureOf(*listener), radius);
    }
}

void CreatureDetector::ListenAtPos(CreatureDetectorObject& self, const CreatureScript* listener,
                                   const Vec4& position, float radius)
{
    if (listener) {
        self.ListenAt(GetCreatureOf(*listener), position, radius);
    }
}

int32_t CreatureDetector::GetId(const CreatureDetectorObject& self)
{
    return static_cast<int32_t>(AddressToWord(&self));
}

void CreatureDetectorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&CreatureDetector::Listen>("listen");
    bind.Native<&CreatureDetector::ListenAtPos>("listenatpos");
    bind.Native<&CreatureDetector::GetId>("getid");
}

}  // namespace game
