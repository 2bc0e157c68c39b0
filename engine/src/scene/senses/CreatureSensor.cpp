/*
 * Watches the members of a group and tells the target's script when they enter or leave the range
 * around it. SetCallback chooses the target and notes which events its script handles; OnStart
 * refuses to run without a target, a group, a range and the enabled flag. A run copies the
 * members, passes them to Enter or Leave, and derives the next interval from the nearest one.
 * Handlers run in the middle of this and may stop or restart the sensor, so its state is tested
 * again after they return.
 */
#include "scene/senses/CreatureSensor.h"

#include "core/tasks/TimeGroup.h"
#include "scene/script/CreatureScript.h"
#include "script/ScriptNames.h"

namespace qelScene {
namespace {

/// In units per second. Nothing slower gets into range between two runs.
constexpr float kApproachSpeed = 350;

struct SensorEvent {
    const char* name;
    const CreatureScript::CreatureSensorEvent& send;
};

/// By `CreatureSensor::Event`.
constexpr SensorEvent kEvents[] = {
    {"oncreatureinrange", CreatureScript::Send_oncreatureinrange},
    {"oncreatureoutofrange", CreatureScript::Send_oncreatureoutofrange},
    {"onfirstcreatureinrange", CreatureScript::Send_onfirstcreatureinrange},
    {"onlastcreatureoutofrange", CreatureScript::Send_onlastcreatureoutofrange},
};

/// Whether a class between the script's and "creaturescript" handles the event in any state.
bool OverridesEvent(const CreatureScript& script, const Symbol& event)
{
    // The walk ends at "creaturescript", whose own methods do not count as overrides. It relies on
    // the script being of that class, which CreatureScript::Of has checked.
    for (const ScriptClass* owner = script.GetClass();
         owner->GetName().key != names::kCreatureScript; owner = owner->GetBase()) {
        for (const ScriptMethod& method : owner->GetMethods()) {
            if (method.GetDecl() && method.GetDecl()->GetName().key == event) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

CreatureSensor::CreatureSensor(const Symbol& groupName) : m_group(GetCreatureGroup(groupName)) {}

int32_t CreatureSensor::GetId() const
{
    return static_cast<int32_t>(AddressToWord(this));
}

bool CreatureSensor::SetCallback(Creature& creature)
{
    const CreatureScript* script = CreatureScript::Of(&creature);
    for (int event = 0; script && event < kEventCount; ++event) {
        m_isHandled[event] |= OverridesEvent(*script, Symbol(kEvents[event].name));
    }
    if (std::ranges::count(m_isHandled, true) == 0) {
        return false;
    }
    m_target = &creature;
    m_enabled = true;
    return true;
}

void CreatureSensor::Enable()
{
    m_enabled = true;
    Start();
}

void CreatureSensor::Disable()
{
    m_enabled = false;
    Stop();
}

void CreatureSensor::SetRange(float radius, float minHeight, float maxHeight)
{
    m_radius = radius;
    m_minHeight = minHeight;
    m_maxHeight = maxHeight;
    if (HasRange()) {
        // OnStart still turns this down for a disabled sensor, so setting a range does not enable
        // it.
        Start();
    } else {
        Stop();
    }
}

Array<WeakPtr<Creature>> CreatureSensor::GetCreaturesInRange() const
{
    Array<WeakPtr<Creature>> creatures;
    creatures.Reserve(m_inRange.GetCount());
    for (const WeakPtr<Creature>& creature : m_inRange) {
        creatures.PushBack(creature);
    }
    return creatures;
}

TimeGroup& CreatureSensor::GetTimeGroup() const
{
    return TimeGroups::Get().GetGame();
}

RunPhase CreatureSensor::OnStart(StartMode)
{
    return m_enabled && HasRange() && m_group && m_target ? RunPhase::Update : RunPhase::Finished;
}

bool CreatureSensor::Update(float)
{
    // The list is filled just for the length of a pass, so members in it mean that a handler has
    // started the sensor again. This inner run then leaves the list and the interval to the outer
    // pass.
    const bool isRestartedByHandler = !m_beingSensed.IsEmpty();
    if (!m_target) {
        Stop();
    } else if (!isRestartedByHandler) {
        // A handler may release the last other reference to the sensor, and this one keeps it
        // alive until the pass is over.
        const RefPtr<CreatureSensor> self(this);
        // Dead creatures drop out without an out-of-range event.
        m_inRange.RemoveIf([](const WeakPtr<Creature>& creature) { return !creature; });
        m_group->RemoveDeadMembers();
        m_interval = ChooseInterval(SenseMembers());
    }
    return false;
}

float CreatureSensor::SenseMembers()
{
    for (const WeakPtr<Creature>& member : m_group->GetMembers()) {
        // The pass works on a copy, since a handler may change the group.
        m_beingSensed.PushBack(member);
    }

    const Vec4 centre = m_target->GetPosition();
    float nearestSquare = kFloatMax;
    for (const WeakPtr<Creature>& member : m_beingSensed) {
        // An earlier handler may have ended either.
        if (!member || !IsRunning()) {
            continue;
        }
        const Vec4 offset = member->GetPosition() - centre;
        const float square = LengthSquared(offset);
        // Taken before the height test, so a member above or below the limits still shortens or
        // lengthens the interval.
        nearestSquare = std::min(nearestSquare, square);
        // With a radius of 200 and heights from -50 to 100, a member 120 straight above is near
        // enough, 14400 < 40000, but too high, and so it leaves.
        if (square < Square(m_radius) && m_minHeight < offset.z && offset.z < m_maxHeight) {
            Enter(member);
        } else {
            Leave(member);
        }
    }
    m_beingSensed.Clear();
    return nearestSquare;
}

void CreatureSensor::Enter(const WeakPtr<Creature>& member)
{
    if (m_inRange.Contains(member)) {
        return;
    }
    if (m_inRange.IsEmpty()) {
        Send(kFirstInRange, member);
    }
    Send(kInRange, member);
    // If a handler has stopped the sensor, the member is not recorded and will be announced as new
    // after a restart.
    if (IsRunning()) {
        m_inRange.PushFront(member);
    }
}

void CreatureSensor::Leave(const WeakPtr<Creature>& member)
{
    // Removed before the events go out, so a handler that asks for the creatures in range no
    // longer finds it. A member that was not in range causes no event.
    if (!m_inRange.Remove(member)) {
        return;
    }
    Send(kOutOfRange, member);
    if (m_inRange.IsEmpty()) {
        Send(kLastOutOfRange, member);
    }
}

void CreatureSensor::Send(Event event, Creature* member)
{
    CreatureScript* script = CreatureScript::Of(m_target);
    if (script && m_isHandled[event] && IsRunning()) {
        kEvents[event].send(*script, GetId(), member);
    }
}

float CreatureSensor::ChooseInterval(float nearestSquare) const
{
    // Slowest with a member inside the radius, too: the levels are tuned to the late farewell.
    if (nearestSquare < Square(m_radius)) {
        return kLongestInterval;
    }
    // With a radius of 100 and the nearest member at 450, the gap of 350 takes 1 second at the
    // approach speed, which is then clamped. An empty group leaves kFloatMax and so gets the
    // longest interval.
    const float gap = std::sqrt(nearestSquare) - m_radius;
    return std::clamp(gap / kApproachSpeed, kShortestInterval, kLongestInterval);
}

}  // namespace qelScene
