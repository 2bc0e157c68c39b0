#include "natives/creature/GroupNatives.h"

#include "natives/creature/CreatureNatives.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/ScriptNames.h"

namespace qelNatives {
namespace {

NTCreatureList Native_getcreaturesinrange(const CreatureSensor& sensor)
{
    return NTCreatureList(sensor.GetCreaturesInRange());
}

}  // namespace

void NTCreatureGroup::InitMember(ScriptObject& owner)
{
    const BaseCreatureScript* script = BaseCreatureScript::From(owner);
    if (!script) {
        m_group = nullptr;
    } else if (m_group && script->GetCreature()) {
        m_group->Add(script->GetCreature());
    }
}

void CreatureGroupDescriptor::Describe(Binder& bind) const
{
    bind.Native<&CreatureGroup::Remove>("removecreature");
}

NTCreatureSensor::NTCreatureSensor(const Symbol& groupName)
    : m_sensor(MakeRef<CreatureSensor>(AllocKind::GameSensor, groupName))
{
}

NTCreatureSensor::~NTCreatureSensor()
{
    if (m_sensor) {
        m_sensor->Disable();
    }
}

void NTCreatureSensor::InitMember(ScriptObject& owner)
{
    Creature* creature = GetCreatureOf(owner);
    if (m_sensor && creature) {
        m_sensor->SetCallback(*creature);
    }
}

void CreatureSensorDescriptor::Describe(Binder& bind) const
{
    bind.Native<&CreatureSensor::GetId>("getid");
    bind.Native<&CreatureSensor::Enable>("enable");
    bind.Native<&CreatureSensor::Disable>("disable");
    bind.Native<&CreatureSensor::SetRange>("setrangecallback");
    bind.Native<&Native_getcreaturesinrange>("getcreaturesinrange");
    bind.Native<&CreatureSensor::IsCreatureInRange>("iscreatureinrange");
}

NTSimGroup::NTSimGroup(const Symbol& name) : m_group(name ? FindOrCreateSimGroup(name) : nullptr) {}

NTSimGroup::~NTSimGroup()
{
    if (m_linkedThread) {
        m_linkedThread->Unlink(*m_group);
    }
}

void NTSimGroup::InitMember(ScriptObject& owner)
{
    const bool hasThread = owner.IsA(names::kBaseScript);
    Thread* thread = hasThread ? static_cast<BaseScript&>(owner).GetThread() : nullptr;
    if (!m_group || !thread) {
        return;
    }
    thread->Link(*m_group);
    m_linkedThread = thread;
    m_group->Start(StartMode::NextFrame);
    if (Creature* creature = GetCreatureOf(owner)) {
        creature->SetFlag(CreatureFlag::kNeverSkipped, true);
    }
}

void SimGroupDescriptor::InitMember(void* value, ScriptObject* owner, const ScriptMethod* method)
{
    if (!method) {
        ValueDescriptor::InitMember(value, owner, method);
    }
}

}  // namespace qelNatives
