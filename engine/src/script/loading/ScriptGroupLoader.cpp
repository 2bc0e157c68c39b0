/*
 * Reads a compiled script group in slices, as a state machine that Update moves on until it
 * reports Done. The header declares the group's classes, a table turns names into class pointers,
 * then one pass reads each class's declarations and a second pass links them, both counting with
 * m_currentClass. A size word ahead of each class record tells how many bytes to wait for, and it
 * is read as soon as the record before it is finished. Failure is kept in the input, so most steps
 * read on and leave it to Update to drop the result.
 */
#include "script/loading/ScriptGroupLoader.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/StreamDiagnostics.h"
#include "script/ScriptClass.h"
#include "script/ScriptGroup.h"
#include "script/ScriptManager.h"
#include "script/ScriptPackage.h"
#include "script/loading/ScriptClassReader.h"
#include "script/loading/ScriptGroupFormat.h"
#include "script/loading/ScriptLayoutCheck.h"

namespace qelScript {
namespace {

// Checked between pieces of work and not inside them, so a long record or linker step can overrun
// it.
constexpr Microseconds kBudget = 1000;
/// The header has no size word, so this much must have arrived for it.
constexpr uint32_t kHeaderAllowance = 1024;

}  // namespace

LoaderContextPtr ScriptGroupLoader::CreateContext(ResourceInput& input, const Symbol&)
{
    return MakeLoaderContext<ScriptGroupContext>(AllocKind::QelSys, input);
}

ScriptGroupContext::ScriptGroupContext(ResourceInput& input)
    : m_input(input), m_budget(MicrosecondsToTicks(kBudget))
{
}

// A failed input ends the load whatever the state returned: Blocked and Working become Done, and
// the first class is dropped so that Finish returns null. The linker and the table go in either
// case, since they serve only the loading.
LoadStatus ScriptGroupContext::Update()
{
    m_sliceStart = ReadCycleCounter();
    const LoadStatus status = RunState();
    if (status != LoadStatus::Done && !m_input.HasFailed()) {
        return status;
    }
    m_state = State::Done;
    m_linker.reset();
    m_classTable.Clear();
    if (m_input.HasFailed()) {
        m_firstClass.Reset();
    }
    return LoadStatus::Done;
}

// Gives away the context's reference; a second call would return null.
RefPtr<RefCounted> ScriptGroupContext::Finish()
{
    return std::exchange(m_firstClass, nullptr);
}

LoadStatus ScriptGroupContext::RunState()
{
    switch (m_state) {
    case State::Init:
        return ReadHeader();
    case State::Table:
        return ReadClassTable();
    case State::Load:
        return LoadClasses();
    case State::Link:
        return LinkClasses();
    case State::Done:
        break;
    }
    return LoadStatus::Done;
}

LoadStatus ScriptGroupContext::ReadHeader()
{
    SetLoaderStepName(":Init");
    if (!m_input.IsBuffered(kHeaderAllowance)) {
        return LoadStatus::Blocked;
    }
    // Taken before the read, so that the report points at the version word itself.
    const uint32_t versionAt = m_input.GetPosition();
    if (m_input.ReadU16() != kScriptGroupVersion) {
        // A read that failed also gives no matching version, and then the message would be
        // misleading.
        if (!m_input.HasFailed()) {
            LogPrintf("Invalid version for script group.  Big file is out of date.\n");
        }
        m_input.ReportDamage("a script group of a version that is not known, which is left out",
                             versionAt);
        return LoadStatus::Done;
    }
    ScriptPackage* package = ScriptManager::Get().FindPackage(m_input.ReadSymbol());
    if (!m_input.Require(package)) {
        return LoadStatus::Done;
    }
    // A group that is loaded already is not read again. The result is the first class of its
    // group, or the class itself when it has no group, and the rest of the record stays unread.
    if (ScriptClass* loaded = package->FindClass(m_input.ReadSymbol())) {
        m_firstClass = loaded->GetGroup() ? loaded->GetGroup()->GetClasses().front().Get() : loaded;
        return LoadStatus::Done;
    }
    // If the list of names is empty, m_group stays null although the state moves on to Table.
    // Update sees the failed input and ends the load before the table is read.
    DeclareClasses(*package);
    m_tableSize = m_input.ReadCount16(sizeof(Symbol));
    m_classTable.Reserve(m_tableSize);
    m_state = State::Table;
    return LoadStatus::Working;
}

void ScriptGroupContext::DeclareClasses(ScriptPackage& package)
{
    Array<Symbol> names;
    names.Resize(m_input.ReadCount16(sizeof(Symbol)));
    for (Symbol& name : names) {
        name = m_input.ReadSymbol();
    }
    if (m_input.Require(!names.IsEmpty())) {
        m_firstClass = ScriptGroup::Create(package, names);
        m_group = m_firstClass->GetGroup();
    }
}

LoadStatus ScriptGroupContext::ReadClassTable()
{
    SetLoaderStepName(":Table");
    // The length of the table is also the progress through it, so a later slice goes on at the
    // next name.
    while (m_classTable.GetCount() < m_tableSize) {
        // An entry is added even for an empty or unknown name and then stays null, which keeps
        // later indices in line with the file.
        RefPtr<ScriptClass>& entry = m_classTable.EmplaceBack();
        if (const Symbol name = m_input.ReadSymbol()) {
            // The group's own class wins over one of the same name in the package.
            ScriptClass* own = m_group->FindClass(name);
            entry = own ? own : m_group->GetPackage().FindClass(name);
        }
        if (IsOverBudget()) {
            return LoadStatus::Working;
        }
    }
    ReadReferencedClasses();
    ReadSizeWord();
    m_state = State::Load;
    return GetRecordStatus();
}

void ScriptGroupContext::ReadReferencedClasses()
{
    m_input.Align(sizeof(uint32_t));
    CountedArray<RefPtr<ScriptClass>> classes(m_input.ReadCount16(sizeof(uint16_t)));
    for (RefPtr<ScriptClass>& referenced : classes) {
        const uint16_t index = m_input.ReadU16();
        if (m_input.Require(index < m_tableSize)) {
            referenced = m_classTable[index];
        }
    }
    m_group->SetReferencedClasses(std::move(classes));
}

LoadStatus ScriptGroupContext::LoadClasses()
{
    SetLoaderStepName(":Load");
    while (HasRecordArrived() && !m_input.HasFailed()) {
        ScriptClassReader(m_input, GetCurrentClass()).Read();
        ReadSizeWord();
        // False means that the index is back at 0, where the linking pass starts. The size word
        // just read then belongs to the first link record.
        if (!AdvanceClass()) {
            m_state = State::Link;
            break;
        }
        if (IsOverBudget()) {
            break;
        }
    }
    return GetRecordStatus();
}

LoadStatus ScriptGroupContext::LinkClasses()
{
    do {
        // The linker outlives a slice. It is made once per class, and only when that class's whole
        // record has arrived.
        if (!m_linker) {
            if (!HasRecordArrived()) {
                return LoadStatus::Blocked;
            }
            m_linker.emplace(m_input, GetCurrentClass(), m_classTable);
        }
        if (m_linker->Step()) {
            // In a do-while loop this still evaluates the condition below, so failure and budget
            // are checked after each step.
            continue;
        }
        m_linker.reset();
        if (!AdvanceClass()) {
            m_input.ReadU32();  // The last size word, which no record follows.
            // Only now is the size of every type known.
            m_input.Require(HasSoundLayout(*m_group));
            return LoadStatus::Done;
        }
        ReadSizeWord();
    } while (!m_input.HasFailed() && !IsOverBudget());
    return LoadStatus::Working;
}

ScriptClass& ScriptGroupContext::GetCurrentClass() const
{
    return *m_group->GetClasses()[m_currentClass];
}

bool ScriptGroupContext::AdvanceClass()
{
    // With three classes the index runs 0, 1, 2, 0, and the step back to 0 returns false.
    m_currentClass = (m_currentClass + 1) % m_group->GetClasses().size();
    return m_currentClass != 0;
}

void ScriptGroupContext::ReadSizeWord()
{
    const uint32_t size = m_input.ReadU32();
    // Added in 64 bits, because a size of 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and pass.
    m_input.Require(uint64_t{size} + sizeof(uint32_t) <= m_input.GetRemaining());
    // A record of 100 bytes needs 104, so the size word behind it can be read without another
    // wait.
    m_needed = size + sizeof(uint32_t);
}

bool ScriptGroupContext::HasRecordArrived()
{
    return m_input.IsBuffered(m_needed);
}

LoadStatus ScriptGroupContext::GetRecordStatus()
{
    return HasRecordArrived() ? LoadStatus::Working : LoadStatus::Blocked;
}

bool ScriptGroupContext::IsOverBudget() const
{
    return ReadCycleCounter() - m_sliceStart > m_budget;
}

}  // namespace qelScript
