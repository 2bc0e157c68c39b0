/*
 * Gives a script object its data block, its place in the class's list of instances and the task
 * that runs its state's body. The state is a byte inside the data block, so an object without data
 * reads as being in the default state. Starting, updating and changing state all lead to one step
 * function. Code run by a step or by ending a task may change the state again, so `m_stateThread`
 * has to be looked at afresh after either.
 */
#include "script/ScriptObject.h"

#include "script/NativeTypeDescriptor.h"
#include "script/ScriptCallStack.h"
#include "script/ScriptExec.h"

namespace qelScript {

ScriptObject::ScriptObject(ScriptClass* scriptClass) : m_class(scriptClass)
{
    EnableMarkReferences();
    EnableFinalize();
    ConstructMembers();
    JoinInstances();
}

ScriptObject::~ScriptObject()
{
    // An override of `Finalize` may not have called ours.
    LeaveInstances();
    DestroyMembers();
}

void ScriptObject::ConstructMembers()
{
    // The block needs room for the state byte even if the class has no data: a size of 0 becomes
    // 1.
    const size_t size = std::max(m_class->GetDataSize(), kStateOffset + 1);
    m_data =
        static_cast<std::byte*>(AllocOrStop(GetDefaultAllocator(), size, AllocKind::ScriptInst));
    // Zeroing also sets the state byte to `kDefaultState`.
    std::fill_n(m_data, size, std::byte{0});

    // Building a member may construct another script object, so the outer one is remembered and
    // put back afterwards.
    ScriptObject* const outer = std::exchange(s_constructingObject, this);
    for (const ScriptMemberDecl* member : m_class->GetUniqueMembers()) {
        member->GetType().ConstructFrom(member->GetAddress(m_data), member->GetInitialValue());
    }
    s_constructingObject = outer;
}

void ScriptObject::DestroyMembers()
{
    // It counts as absent from here on, so a dying member cannot run its code.
    if (std::byte* data = std::exchange(m_data, nullptr)) {
        for (const ScriptMemberDecl* member : m_class->GetUniqueMembers()) {
            member->GetType().Destruct(member->GetAddress(data));
        }
        GetDefaultAllocator().Free(data);
    }
}

void ScriptObject::JoinInstances()
{
    // New objects go to the front, which is why `m_nextInstance` leads to the next older one.
    m_nextInstance = std::exchange(m_class->m_firstInstance, this);
    if (m_nextInstance) {
        m_nextInstance->m_previousInstance = this;
    }
}

void ScriptObject::LeaveInstances()
{
    ScriptObject* next = std::exchange(m_nextInstance, nullptr);
    ScriptObject* previous = std::exchange(m_previousInstance, nullptr);
    if (next) {
        next->m_previousInstance = previous;
    }
    if (previous) {
        // Having no previous object means being first or having left already. The test tells these
        // apart, so leaving a second time does not disturb the list.
        previous->m_nextInstance = next;
    } else if (m_class->m_firstInstance == this) {
        m_class->m_firstInstance = next;
    }
}

void ScriptObject::MarkReferences()
{
    Grey(m_stateThread);
    if (m_data) {
        for (const ScriptMemberDecl* member : m_class->GetUniqueMembers()) {
            member->GetType().MarkValue(member->GetAddress(m_data));
        }
    }
}

void ScriptObject::Finalize()
{
    EndStateThread();
    LeaveInstances();
}

Symbol ScriptObject::GetTypeName() const
{
    return Symbol(SymbolConcatAfter("Script: ", m_class->GetName().display));
}

void ScriptObject::StartObject()
{
    if (!m_data || GetState() != kDefaultState) {
        return;
    }
    // Native members are initialised before the body starts, because its first step runs at once
    // and may use them.
    for (const auto& [descriptor, offset] : m_class->GetNativeMembers()) {
        descriptor->InitMember(m_data + offset, this, nullptr);
    }
    StartStateThread();
    StepStateThread(0.0f);
}

void ScriptObject::StopObject()
{
    EndStateThread();
    SetState(kDefaultState);
}

void ScriptObject::Update(float dt)
{
    StepStateThread(dt);
}

void ScriptObject::Step()
{
    StepStateThread(0.0f);
}

void ScriptObject::ChangeState(uint32_t state)
{
    // With a state count of 3, only 1 and 2 get past this. Naming the current state is allowed and
    // restarts its body.
    if (!m_data || state == kDefaultState || state >= m_class->GetStateCount()) {
        return;
    }
    ScriptCallScope::FinishFramesOf(*this);
    EndStateThread();
    // Aborting a task can run an event that moves on to a state of its own choice.
    if (m_stateThread) {
        return;
    }
    SetState(state);
    StartStateThread();
    Step();
}

int ScriptObject::CallMethod(const ScriptMethod* method, int argumentCount,
                             const ScriptWord* arguments, void* result)
{
    // A native runs directly and its return value is passed on. Script code gets a temporary
    // thread that is updated once and then destroyed, whether or not it has finished.
    if (!method || !m_data) {
        return 0;
    }
    if (method->IsNative()) {
        return method->CallNative(this, argumentCount, arguments, result);
    }
    auto* thread = new (AllocKind::ScriptInst) ScriptExec(*this, *method, argumentCount, arguments,
                                                          result, ScriptExec::Lifetime::OneUpdate);
    if (thread) {
        // The pin holds the thread while its code runs, and is let go before the explicit
        // destruction.
        GCPin pin = thread;
        thread->Update(0.0f);
        pin.Reset();
        GarbageCollector::Get().DestroyObject(*thread);
    }
    return 0;
}

void ScriptObject::SetState(uint32_t state)
{
    if (m_data) {
        m_data[kStateOffset] = static_cast<std::byte>(state);
    }
}

void ScriptObject::StartStateThread()
{
    // Without a body `m_stateThread` is left as it is, so a previous task must have been ended
    // first.
    const ScriptMethod* body = GetMethod(GetState(), ScriptStateTable::kBodySlot);
    if (!body) {
        return;
    }
    m_stateThread = body->IsNative() ? body->StartNative(this, 0, nullptr)
                                     : new (AllocKind::ScriptInst) ScriptExec(*this, *body);
}

// Inlined into its callers, which only forward to it, so that an update makes one call less; a
// script thread's update is inlined here too.
[[gnu::always_inline]] inline void ScriptObject::StepStateThread(float dt)
{
    // The update may replace `m_stateThread`, so the task being stepped is kept in a local.
    ScriptTask* const thread = m_stateThread;
    if (!thread) {
        return;
    }
    const auto endIfDone = [this](auto& task) {
        // If the update moved to another state, the member now holds the new body's task, which
        // must not be ended because the old one finished.
        if (m_stateThread == &task && !task.IsRunning()) {
            EndStateThread();
        }
    };
    if (ScriptExec* const exec = ScriptExec::AsThread(*thread)) [[likely]] {
        exec->UpdateAsStateThread(dt);
        endIfDone(*exec);
    } else {
        {
            // A native body that changes the state must outlive its own update, too.
            const ScriptCallScope scope(nullptr);
            thread->Update(dt);
        }
        endIfDone(*thread);
    }
    // Comes after the checks above, which still refer to the stepped task.
    FlushDeferredReleases();
}

void ScriptObject::EndStateThread()
{
    // The member is cleared before the task ends, so code run by the ending can install a new
    // task. `ChangeState` relies on this to notice such a nested change.
    if (ScriptTask* thread = std::exchange(m_stateThread, nullptr)) {
        EndTask(*thread);
    }
}

}  // namespace qelScript
