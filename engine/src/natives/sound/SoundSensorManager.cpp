/*
 * Matches the sounds announced during a frame with the sensors of creature scripts. Adding an
 * emitter starts the manager's thread; its PostUpdate sends at most one event for each sensor,
 * empties the emitter list and stops the thread again. Sensors list themselves on construction, so
 * the manager must exist before the first of them.
 */
#include "natives/sound/SoundSensorManager.h"

#include "scene/script/CreatureScript.h"
#include "script/ScriptNames.h"

namespace qelNatives {

NTSoundSensor::NTSoundSensor()
{
    ScriptObject* owner = ScriptObject::GetConstructingObject();
    // A sensor in any other object keeps a null owner, which Listen skips. The cast there relies
    // on this check.
    if (owner && owner->IsA(names::kCreatureScript)) {
        m_owner = owner;
    }
    SoundSensorManager::Get().AddSensor(*this);
}

NTSoundSensor::~NTSoundSensor()
{
    // Script garbage may outlast the manager.
    if (SoundSensorManager::Exists()) {
        SoundSensorManager::Get().RemoveSensor(*this);
    }
}

void CreateSoundSensorManager()
{
    SoundSensorManager::Create();
}

void DestroySoundSensorManager()
{
    SoundSensorManager::Get().Stop();
    SoundSensorManager::Destroy();
}

void SoundSensorManager::RemoveSensor(const NTSoundSensor& sensor)
{
    if (const int index = m_sensors.IndexOf(&sensor); index >= 0) {
        m_sensors.RemoveAt(index);
    }
}

void SoundSensorManager::AddEmitter(int notifyValue, const Vec4& position, float radius)
{
    // Equal values keep their order of arrival: into 9, 5, 5, 2 a new 5 goes just before the 2.
    const SoundEmitter* place = std::ranges::upper_bound(m_emitters, notifyValue, std::greater(),
                                                         &SoundEmitter::notifyValue);
    m_emitters.Insert(place - m_emitters.begin(), {position, radius, notifyValue});
    Start();
}

void SoundSensorManager::PostUpdate()
{
    // A handler may add sensors, or take some away.
    Array<GCHandle<ScriptObject>> owners(AllocKind::GameSensor);
    owners.Reserve(m_sensors.GetCount());
    for (const NTSoundSensor* sensor : m_sensors) {
        owners.PushBack(sensor->GetOwner());
    }
    for (ScriptObject* owner : owners) {
        Listen(owner);
    }
    m_emitters.Clear();
    Stop();
}

void SoundSensorManager::Listen(ScriptObject* owner) const
{
    const Creature* creature = owner ? static_cast<CreatureScript*>(owner)->GetCreature() : nullptr;
    if (!creature) {
        return;
    }
    // The list falls by value, so the first emitter in range is the most important. At distance
    // 10, value 9 with radius 5 is passed over for value 4 with radius 20.
    const SoundEmitter* heard = std::ranges::find_if(m_emitters, [&](const SoundEmitter& emitter) {
        return Distance(creature->GetPosition(), emitter.position) <= emitter.radius;
    });
    if (heard != m_emitters.end()) {
        CreatureScript::Send_onheardsound(*owner, heard->notifyValue);
    }
}

}  // namespace qelNatives
