/*
 * Ties a class to its base and takes loaded classes apart again. Each class knows its base and the
 * classes derived from it, because derived classes point into their base's records and have to be
 * unloaded before it. `Unlink` therefore empties the objects, then goes down through the derived
 * classes, and only then drops the class's own records.
 */
#include "script/ScriptClass.h"

#include "core/containers/Set.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptCallStack.h"
#include "script/ScriptExec.h"
#include "script/ScriptGroup.h"
#include "script/ScriptMemberIterator.h"
#include "script/ScriptObject.h"

namespace qelScript {

ScriptClass::ScriptClass(SymbolPair name, ScriptGroup* group)
    : m_name(std::move(name)), m_group(group)
{
}

ScriptClass::~ScriptClass()
{
    UnlinkDerived();
    Unload();
}

void ScriptClass::OnLastRelease()
{
    // In a group the classes live and die together, so the last release of one is passed on to the
    // group instead of deleting it.
    if (m_group) {
        m_group->Release();
    } else {
        delete this;
    }
}

NativeTypeDescriptor* ScriptClass::GetDescriptor() const
{
    return m_descriptor;
}

bool ScriptClass::IsA(const Symbol& name) const
{
    return IsA(this, name);
}

bool ScriptClass::IsA(const ScriptClass* scriptClass, const Symbol& name)
{
    while (scriptClass && scriptClass->m_name.key != name) {
        scriptClass = scriptClass->m_base;
    }
    return scriptClass != nullptr;
}

ScriptObject* ScriptClass::CreateObject()
{
    return m_linked && !IsValueClass() ? m_descriptor->Create(this) : nullptr;
}

void ScriptClass::SetBase(ScriptClass& base)
{
    assert(!m_base && &base != this);
    m_base = &base;
    LinkBase(base);
}

void ScriptClass::LinkBase(ScriptClass& base)
{
    // The base needs this entry to find the class when it is unlinked itself; `Unload` takes it
    // out again.
    base.m_derived.PushFront(this);
}

void ScriptClass::ListUniqueMembers()
{
    Set<uint32_t> offsets;
    for (ScriptMemberIterator members(*this); !members.IsDone(); members.Next()) {
        // The class's own members come first, so when two declarations share an offset, the most
        // derived one is kept.
        if (offsets.insert(members.GetMember().GetOffset()).second) {
            m_uniqueMembers.PushBack(&members.GetMember());
        }
    }
}

void ScriptClass::KeepSymbol(const Symbol& symbol)
{
    if (!m_symbols.Contains(symbol)) {
        m_symbols.PushBack(symbol);
    }
}

void ScriptClass::Unlink()
{
    if (!m_linked) {
        return;
    }
    // Cleared first, so that no object can be created during the teardown and a nested call
    // returns at once.
    m_linked = false;
    // Collecting its objects, or those of derived classes, may drop the last reference to it.
    const RefPtr<ScriptClass> keepAlive = m_group || GetRefCount() > 0 ? this : nullptr;
    // Goes first, while the member records that `Unload` clears are still there.
    EmptyInstances();
    UnlinkDerived();
    Unload();
}

void ScriptClass::EmptyInstances()
{
    if (!m_firstInstance) {
        return;
    }
    // The list holds objects of exactly this class; those of derived classes are emptied when
    // these are unlinked in turn.
    for (ScriptObject* object = m_firstInstance; object; object = object->GetNextInstance()) {
        object->StopObject();
        object->DestroyMembers();
    }
    // The collector cannot see the operands of running code.
    if (!ScriptCallScope::IsScriptRunning()) {
        GarbageCollector::Get().FullCollect();
    }
}

void ScriptClass::UnlinkDerived()
{
    while (!m_derived.IsEmpty()) {
        // Taken off the list before anything else, so each round shortens it and the loop ends.
        ScriptClass* derived = m_derived.PopFront();
        if (derived->m_linked) {
            derived->Unlink();
        } else {
            // Its binding failed or it is still loading, but it points into this class all the
            // same.
            const RefPtr<ScriptClass> keepAlive = derived->m_group ? derived : nullptr;
            derived->UnlinkDerived();
            derived->Unload();
        }
    }
}

void ScriptClass::Unload()
{
    // Threads hold pointers into the methods' code, so they have to end before the methods are
    // cleared.
    ScriptExec::EndThreadsIn(*this);
    if (ScriptClass* base = std::exchange(m_base, nullptr)) {
        base->m_derived.Remove(this);
    }
    while (!m_nativeValues.IsEmpty()) {
        const NativeValueEntry entry = m_nativeValues.PopFront();
        // Deleted by the descriptor that read it, which the entry keeps alive until then.
        entry.descriptor->Delete(entry.value);
    }

    // Records that point into others go before them: unique members before the members, methods
    // before the functions they were declared by. The name, group, package and descriptor stay.
    m_canBeExtended = false;
    m_flags = 0;
    m_dataSize = 0;
    m_eventSlotCount = 0;
    m_stateTables.Clear();
    m_stateNames.Clear();
    m_uniqueMembers = {};
    m_nativeMembers.Clear();
    m_methods.Clear();
    m_functions.Clear();
    m_members.Clear();
    m_structs.Clear();
    m_enums.Clear();
    m_symbols = {};
}

}  // namespace qelScript
