/*
 * Drives a script object from a scheduler thread of its own. The script holds a counted reference
 * to the thread, while the thread has only a bare pointer back, which must be cleared before the
 * script goes away. The thread stops itself when the script has nothing to tick, and `StartObject`
 * and `Step` start it again.
 */
#include "script/BaseScript.h"

#include "core/tasks/TimeGroup.h"

namespace qelScript {

/// Ticks one script, which it does not keep alive. Once detached it stops at its next update.
class BaseScriptThread final : public Thread {
public:
    explicit BaseScriptThread(BaseScript& script) : m_script(&script) {}

    void Detach() { m_script = nullptr; }
    void SetTimeGroup(TimeGroup& group) { m_timeGroup = &group; }

    float GetInterval() const override
    {
        // The thread may outlive its script and still be asked for its properties, so each query
        // has an answer for the detached case.
        return m_script ? m_script->GetTickInterval() : BaseScript::kDefaultTickInterval;
    }
    TimeGroup& GetTimeGroup() const override { return *m_timeGroup; }
    const char* GetName() const override
    {
        return m_script ? m_script->GetClass()->GetName().display.GetText() : "null script";
    }

private:
    RunPhase OnStart(StartMode) override
    {
        return m_script ? m_script->OnThreadStart() : RunPhase::Finished;
    }

    void OnStop() override
    {
        if (m_script) {
            m_script->OnThreadStop();
        }
    }

    bool Update(float dt) override
    {
        if (m_script && m_script->NeedsTick()) {
            return m_script->Tick(dt);
        }
        // Reached when the script is detached or idle. `OnStop` passes the stop on only while
        // there still is a script.
        Stop();
        return false;
    }

    void PostUpdate() override
    {
        if (m_script) {
            m_script->PostTick();
        }
    }

    BaseScript* m_script;
    RefPtr<TimeGroup> m_timeGroup = &TimeGroups::Get().GetGame();
};

BaseScript::BaseScript(ScriptClass* scriptClass, bool withThread) : ScriptObject(scriptClass)
{
    if (withThread) {
        m_thread = new (AllocKind::QelThread) BaseScriptThread(*this);
    }
}

BaseScript::~BaseScript()
{
    DetachThread();
}

void BaseScript::Finalize()
{
    // Detaching comes first, so that the thread cannot tick a script that is being finalized. The
    // destructor's later call then finds `m_thread` null and does nothing.
    DetachThread();
    ScriptObject::Finalize();
}

void BaseScript::StartObject()
{
    StartThread();
    ScriptObject::StartObject();
}

void BaseScript::Step()
{
    StartThread();
    ScriptObject::Step();
}

Thread* BaseScript::GetThread() const
{
    return m_thread.Get();
}

void BaseScript::SetTimeScaleGroup(TimeGroup& group)
{
    if (m_thread) {
        m_thread->SetTimeGroup(group);
    }
}

bool BaseScript::Tick(float dt)
{
    ScriptObject::Update(dt);
    return false;
}

void BaseScript::StartThread()
{
    // This goes through the virtual getter, so a subclass that returns another thread has that one
    // started.
    if (Thread* thread = GetThread()) {
        thread->Start(StartMode::NextFrame);
    }
}

void BaseScript::DetachThread()
{
    if (m_thread) {
        m_thread->Detach();
        m_thread = nullptr;
    }
}

}  // namespace qelScript
