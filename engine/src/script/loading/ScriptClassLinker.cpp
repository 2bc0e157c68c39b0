/*
 * Connects a class that has been read to its base, the other classes, its symbols and its native
 * type. `Step` runs the stages in order over one sequential link record, so each must consume
 * exactly its own part or the later ones read the wrong data. Indices from the record are checked
 * through the input, whose failure is the common error state. The base comes first because
 * ancestor lookups walk it, and types are resolved before the initial values, whose layout depends
 * on them. The native binding comes last and reads nothing from the record.
 */
#include "script/loading/ScriptClassLinker.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/StreamDiagnostics.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptGroup.h"
#include "script/ScriptIdioms.h"
#include "script/ScriptLoaderNatives.h"
#include "script/ScriptManager.h"
#include "script/ScriptPackage.h"
#include "script/loading/ScriptGroupFormat.h"

namespace qelScript {
namespace {

using Kind = ScriptTypeKind;

// Limits for one call of `Step`, counted in list entries.
constexpr int kAssignmentsPerStep = 256;
constexpr int kMethodsPerStep = 16;

}  // namespace

// The caller repeats this until it returns false, and must not call it again after that, as
// `m_stage` is then past the table. When the input has failed the result may still be true, so the
// caller has to look at the input as well.
bool ScriptClassLinker::Step()
{
    static constexpr struct {
        const char* name;
        bool (ScriptClassLinker::*run)();
    } kStages[] = {
        {":Link0", &ScriptClassLinker::LinkBaseAndTables},
        {":Link1", &ScriptClassLinker::AssignSlots},
        {":Link2", &ScriptClassLinker::ResolveDeclarations},
        {":Link3", &ScriptClassLinker::LinkMethods},
        {":Link4", &ScriptClassLinker::ReadInitialValues},
        {":Link5", &ScriptClassLinker::BindDescriptor},
    };

    // The class is emptied when its base is released between two steps.
    if (m_input.Require(m_stage == 0 || m_class.m_canBeExtended)) {
        SetLoaderStepName(kStages[m_stage].name);
        // A stage that is not done adds 0 and runs again at the next call, going on where the
        // input stands.
        m_stage += (this->*kStages[m_stage].run)();
    }
    return m_stage < std::size(kStages);
}

// References

bool ScriptClassLinker::ReadListEntry(uint16_t& entry)
{
    // The end mark is consumed here, so the next read starts on whatever follows the list.
    entry = m_input.ReadU16();
    return entry != kEndOfList && !m_input.HasFailed();
}

// Symbols end up as bare bits in code words and initial values, which cannot hold a reference of
// their own, so the symbol is also handed to the class.
ScriptWord ScriptClassLinker::ReadKeptSymbol()
{
    const Symbol symbol = m_input.ReadSymbol();
    m_class.KeepSymbol(symbol);
    return ScriptWord::FromSymbol(symbol);
}

// The common bounds check for indices from the record. An empty span rejects every index, and null
// is given only together with a failed input.
template <class Record>
Record* ScriptClassLinker::GetRecord(std::span<Record> records, uint32_t index)
{
    return m_input.Require(index < records.size()) ? &records[index] : nullptr;
}

// Null has two meanings here: an index outside the table, which fails the input, or an empty
// entry, which does not. Callers that cannot do without a class use `ReadExistingClass`.
ScriptClass* ScriptClassLinker::ReadClass()
{
    const RefPtr<ScriptClass>* entry = GetRecord(m_classTable, m_input.ReadU16());
    return entry ? entry->Get() : nullptr;
}

ScriptClass* ScriptClassLinker::ReadExistingClass()
{
    ScriptClass* scriptClass = ReadClass();
    m_input.Require(scriptClass);
    return scriptClass;
}

// The record gives the distance up the chain of bases: 0 is the class itself, 1 its base. For a
// class with two ancestors, 2 gives the topmost, while 3 runs off the end and fails the input. The
// base must be set before this is called.
const ScriptClass* ScriptClassLinker::ReadAncestor()
{
    const ScriptClass* ancestor = &m_class;
    for (uint32_t steps = m_input.ReadU16(); ancestor && steps > 0; --steps) {
        ancestor = ancestor->GetBase();
    }
    m_input.Require(ancestor);
    return ancestor;
}

// The class index comes first in the record. If it names no class, the input has failed and the
// record's index is not read.
template <class Record>
const Record* ScriptClassLinker::ReadRecordOf(std::span<const Record> (ScriptClass::*getRecords)()
                                                  const)
{
    const ScriptClass* owner = ReadExistingClass();
    return owner ? GetRecord((owner->*getRecords)(), m_input.ReadU16()) : nullptr;
}

// The base and the state tables

bool ScriptClassLinker::LinkBaseAndTables()
{
    // The class index follows only when this flag is not 0.
    const bool hasBase = m_input.ReadU16() != 0;
    // A base comes before its descendants, which also rules out a ring.
    if (ScriptClass* base = hasBase ? ReadClass() : nullptr;
        base && m_input.Require(base->m_canBeExtended)) {
        m_class.SetBase(*base);
    }
    for (uint32_t state = 0; state < m_class.GetStateCount(); ++state) {
        const ScriptClass* owner = ReadAncestor();
        if (!m_input.Require(owner && state < owner->GetStateCount())) {
            break;
        }
        // A state whose owner is the class itself gets a table of its own, to be filled by
        // `AssignSlots`. Otherwise the owner's table for the same state index is shared.
        if (owner == &m_class) {
            m_class.m_stateTables[state].Create(m_class.GetEventSlotCount());
        } else {
            m_class.m_stateTables[state].Share(owner->m_stateTables[state]);
        }
    }
    m_class.ListUniqueMembers();
    // Set only once the base and the tables are in place. It lets `Step` go on to the later stages
    // and lets descendants take this class as their base.
    m_class.m_canBeExtended = true;
    return true;
}

// Works through the list in batches: 600 assignments take steps of 256, 256 and 88, the last of
// which also meets the end mark. A list of exactly 256 needs a second step just to read that mark.
bool ScriptClassLinker::AssignSlots()
{
    for (int i = 0; i < kAssignmentsPerStep; ++i) {
        uint16_t state;
        if (!ReadListEntry(state)) {
            return true;
        }
        AssignSlot(state);
    }
    return false;
}

// Puts one method into one slot of a state's table. The method may belong to an ancestor, which is
// how an inherited one gets into the class's own table.
void ScriptClassLinker::AssignSlot(uint16_t state)
{
    // The record type is spelled out because a span parameter is not deduced from another
    // container.
    ScriptStateTable* table = GetRecord<ScriptStateTable>(m_class.m_stateTables, state);
    const uint32_t slot = m_input.CheckIndex(m_input.ReadU16(), m_class.GetEventSlotCount());
    const ScriptClass* owner = ReadAncestor();
    const auto* method = owner ? GetRecord(owner->GetMethods(), m_input.ReadU16()) : nullptr;
    // One test covers all the reads above; `table` and `method` may be null until it has passed.
    if (!m_input.HasFailed()) {
        // A method that was read without a declaration stands for an empty slot.
        table->Set(slot, method->GetDecl() ? method : nullptr, m_class.GetEventSlotCount());
    }
}

// Named types

bool ScriptClassLinker::ResolveDeclarations()
{
    uint16_t index;
    // The record has no struct list, not even an end mark, for a class without structs. The member
    // list and the parameter lists are left out in the same way, while the function list is
    // present even when empty. Reading a list that is not there would eat the start of the next
    // one.
    while (!m_class.m_structs.IsEmpty() && ReadListEntry(index)) {
        if (auto* decl = GetRecord<ScriptStructDecl>(m_class.m_structs, index)) {
            ResolveTypes(decl->m_members);
        }
    }
    if (!m_class.m_members.IsEmpty()) {
        ResolveTypes(m_class.m_members);
    }
    while (ReadListEntry(index)) {
        if (auto* decl = GetRecord<ScriptFunctionDecl>(m_class.m_functions, index)) {
            ResolveType(decl->m_returnType);
            if (!decl->m_parameters.IsEmpty()) {
                ResolveTypes(decl->m_parameters);
            }
        }
    }
    return true;
}

// The list names only the records that need resolving, each index followed by what `ResolveType`
// reads for it.
void ScriptClassLinker::ResolveTypes(std::span<ScriptMemberDecl> records)
{
    for (uint16_t index; ReadListEntry(index);) {
        if (ScriptMemberDecl* record = GetRecord(records, index)) {
            ResolveType(record->m_type);
        }
    }
}

// Works on the type at the bottom of any nesting: for an array of arrays of a struct, that is the
// struct.
void ScriptClassLinker::ResolveType(ScriptType& outermost)
{
    ScriptType& type = outermost.GetInnermostType();
    switch (type.GetKind()) {
    case Kind::Struct:
        // Structs and enums are named by class index and record index, and so take input.
        return type.Resolve(ReadRecordOf(&ScriptClass::GetStructs));
    case Kind::Enum:
        return type.Resolve(ReadRecordOf(&ScriptClass::GetEnums));
    case Kind::NativeValue:
    case Kind::Object:
        // Found by name in the class's own package, so nothing is read from the record.
        return type.Resolve(m_class.GetGroup()->GetPackage().FindClass(type.GetName().key));
    case Kind::Element:
        return type.Resolve(nullptr);
    default:
        return;
    }
}

// Code

bool ScriptClassLinker::LinkMethods()
{
    for (int i = 0; i < kMethodsPerStep; ++i) {
        uint16_t index;
        if (!ReadListEntry(index)) {
            // Runs after the last fixup, so that idioms are looked for in finished code. It covers
            // methods that had no entry in the list too.
            for (ScriptMethod& method : m_class.m_methods) {
                MarkIdioms(method.m_code);
            }
            return true;
        }
        if (auto* method = GetRecord<ScriptMethod>(m_class.m_methods, index)) {
            LinkMethod(*method);
        }
    }
    return false;
}

// Resolves the types of the locals, then patches the code. Each fixup is a kind, a position and
// the operands of that kind.
void ScriptClassLinker::LinkMethod(ScriptMethod& method)
{
    method.m_variableShape = 0;
    if (!method.m_locals.IsEmpty()) {
        ResolveTypes(method.m_locals);
    }
    const std::span<uint32_t> code = method.m_code;
    for (uint16_t fixup; ReadListEntry(fixup);) {
        const uint16_t position = m_input.ReadU16();
        // A position below the size leaves at least one word in the subspan, so `ApplyFixup` may
        // write `code[0]` without a check.
        if (m_input.Require(position < code.size())) {
            ApplyFixup(ScriptFixup(fixup), code.subspan(position));
        }
    }
}

// Overwrites placeholder words with symbols and addresses. Each case reads just the operands that
// its kind has in the record.
void ScriptClassLinker::ApplyFixup(ScriptFixup fixup, std::span<uint32_t> code)
{
    switch (fixup) {
    case ScriptFixup::PushSymbol:
        // The whole instruction is replaced, since the symbol's bits share the word with the
        // opcode.
        code[0] = Instruction(Opcode::PushSymbol, ReadKeptSymbol().GetBits()).GetWord();
        break;
    case ScriptFixup::Cast:
        code[0] = Instruction(Opcode::Cast, ReadKeptSymbol().GetBits()).GetWord();
        break;
    case ScriptFixup::Class:
        // An empty table entry is accepted here, unlike in the cases that need something from the
        // class.
        code[0] = AddressToWord(ReadClass());
        break;
    case ScriptFixup::Descriptor:
        if (const ScriptClass* owner = ReadExistingClass()) {
            code[0] = AddressToWord(owner->GetDescriptor());
        }
        break;
    case ScriptFixup::Function:
        code[0] = AddressToWord(ReadRecordOf(&ScriptClass::GetFunctions));
        break;
    case ScriptFixup::Method:
        if (const ScriptClass* owner = ReadExistingClass()) {
            code[0] = AddressToWord(ReadMethodReference(owner->GetMethods()));
        }
        break;
    case ScriptFixup::ContainerMethod:
        // The container's kind is read while the arguments are evaluated, so before the method
        // index that `ReadMethodReference` reads.
        code[0] = AddressToWord(ReadMethodReference(
            ScriptLoaderNatives::Get().GetMethodTable(Kind(m_input.ReadU16()))));
        break;
    case ScriptFixup::ClassFunction:
        // This kind fills two words, so a position on the last word of the code is refused.
        if (const ScriptClass* owner = ReadClass(); m_input.Require(owner && code.size() > 1)) {
            code[0] = AddressToWord(&owner->GetStateTables());
            // `ReadRecordOf` reads a class index of its own, so the function may be declared by
            // another class than the one whose state tables are used.
            code[1] = AddressToWord(ReadRecordOf(&ScriptClass::GetFunctions));
        }
        break;
    case ScriptFixup::Struct:
        code[0] = AddressToWord(ReadRecordOf(&ScriptClass::GetStructs));
        break;
    }
}

// A method without a declaration fails the input here, though `AssignSlot` takes it for an empty
// slot.
const ScriptMethod* ScriptClassLinker::ReadMethodReference(std::span<const ScriptMethod> methods)
{
    const ScriptMethod* method = GetRecord(methods, m_input.ReadU16());
    m_input.Require(method && method->GetDecl());
    return method;
}

// Initial values

bool ScriptClassLinker::ReadInitialValues()
{
    const auto readAll = [this](std::span<ScriptMemberDecl> members) {
        for (ScriptMemberDecl& member : members) {
            ReadInitialValue(member);
        }
    };
    for (ScriptStructDecl& decl : m_class.m_structs) {
        readAll(decl.m_members);
    }
    readAll(m_class.m_members);
    for (ScriptMethod& method : m_class.m_methods) {
        readAll(method.m_locals);
    }
    ReadNativeMembers();
    return true;
}

void ScriptClassLinker::ReadInitialValue(ScriptMemberDecl& member)
{
    if (member.m_type.IsAggregate()) {
        // The number of words for the aggregate and everything nested in it. With 0 there is no
        // initial value, and nothing more follows for this member.
        member.m_initialBlock = CountedArray<ScriptWord>(m_input.ReadU16());
        if (member.m_initialBlock.IsEmpty()) {
            return;
        }
    }
    std::span<ScriptWord> room = member.m_initialBlock;
    // The value of an aggregate is an address inside `m_initialBlock`, so that block must stay as
    // long as the value is used.
    member.m_initialValue = ReadValue(member.m_type, room, 0);
}

// Reads as many bytes as the kind takes: one for a bool or char, four for an int or enum, none for
// void. `depth` grows only on the way into an aggregate.
ScriptWord ScriptClassLinker::ReadValue(const ScriptType& type, std::span<ScriptWord>& room,
                                        int depth)
{
    switch (type.GetKind()) {
    case Kind::Void:
    case Kind::Element:
        break;
    case Kind::Bool:
    case Kind::Char:
        return ScriptWord::FromBits(m_input.ReadU8());
    case Kind::Int:
    case Kind::Enum:
        return ScriptWord::FromBits(m_input.ReadU32());
    case Kind::Float:
        return ScriptWord::FromFloat(m_input.ReadFloat());
    case Kind::Symbol:
        return ReadKeptSymbol();
    case Kind::NativeValue:
        return ScriptWord::FromAddress(ReadNativeValue(type));
    case Kind::Object:
        return ScriptWord::FromAddress(ReadClass());
    case Kind::FixedArray:
    case Kind::DynamicArray:
    case Kind::Map:
    case Kind::Struct:
        return ReadAggregate(type, room, depth + 1);
    }
    return {};
}

ScriptWord ScriptClassLinker::ReadAggregate(const ScriptType& type, std::span<ScriptWord>& room,
                                            int depth)
{
    const uint32_t count = m_input.ReadU16();
    // One word for the count and two for each entry: 3 entries take 7 words. The count has 16
    // bits, so the length is at most 131071 and cannot overflow.
    const uint32_t length = 1 + 2 * count;
    if (count == 0 || !m_input.Require(length <= room.size() && depth < kMaxScriptNesting)) {
        return {};
    }
    // The block is taken off the front before the entries are read, so nested aggregates land
    // behind it: from a room of 20 words, 3 entries leave 13 for them.
    ScriptWord* block = std::exchange(room, room.subspan(length)).data();
    block[0] = ScriptWord::FromBits(count);

    // Starts below any index, so that 0 is accepted first.
    int32_t lastIndex = -1;
    for (auto& [key, value] : std::span(reinterpret_cast<ScriptInitialEntry*>(block + 1), count)) {
        if (type.GetKind() == Kind::Map) {
            key = ReadKeptSymbol();
        } else {
            key = ScriptWord::FromBits(m_input.ReadU16());
            // Indices must rise strictly: 0, 2, 5 is accepted with its gaps, while a repeated 2
            // fails the input. Map keys are not compared.
            m_input.Require(key.AsInt() > std::exchange(lastIndex, key.AsInt()));
        }
        value = ReadValue(GetEntryType(type, key), room, depth);
    }
    return ScriptWord::FromAddress(block);
}

// Gives the type by which an entry's value is read. The key is an index below the count in a fixed
// array and a member number in a struct; it has no upper bound here in a dynamic array.
const ScriptType& ScriptClassLinker::GetEntryType(const ScriptType& aggregate, ScriptWord key)
{
    if (aggregate.GetKind() == Kind::FixedArray) {
        m_input.Require(key.GetBits() < aggregate.GetCount());
    }
    if (aggregate.GetKind() != Kind::Struct) {
        return aggregate.GetElementType();
    }
    const ScriptStructDecl* decl = aggregate.GetStruct();
    return m_input.Require(decl && key.GetBits() < decl->GetMembers().size())
               ? decl->GetMember(key.GetBits()).GetType()
               : kVoidType;
}

// Lets the descriptor of the value's type build it from the input. An unknown type is logged and
// gives null, but does not fail the input.
void* ScriptClassLinker::ReadNativeValue(const ScriptType& type)
{
    const bool present = m_input.ReadU16() != 0;
    const uint32_t length = present ? m_input.ReadCount(1) : 0;
    if (!present || m_input.HasFailed()) {
        return nullptr;
    }
    NativeTypeDescriptor* descriptor = ScriptManager::Get().FindValueType(type.GetName().key);
    if (!descriptor) {
        LogPrintf("ERROR: Invalid native type %s in specified in script %s\n",
                  type.GetName().display.GetText(), m_class.GetName().display.GetText());
    }
    // Confines the descriptor's reading to the length given for this value.
    m_input.PushLimit(length);
    void* value = descriptor ? descriptor->ReadValue(m_input) : nullptr;
    m_input.PopLimit();
    if (value) {
        // Kept with its descriptor, as the bare address does not tell the type.
        m_class.m_nativeValues.PushFront({descriptor, value});
    }
    return value;
}

void ScriptClassLinker::ReadNativeMembers()
{
    // Each entry is a class index and an offset, hence the least size of two 16-bit numbers.
    for (uint32_t count = m_input.ReadCount16(2 * sizeof(uint16_t)); count > 0; --count) {
        const ScriptClass* type = ReadExistingClass();
        const uint16_t offset = m_input.ReadU16();
        // A class without a descriptor is left out, after its offset has been read to keep the
        // input in step.
        if (type && type->GetDescriptor()) {
            m_class.m_nativeMembers.PushFront({type->GetDescriptor(), offset});
        }
    }
}

// The native side

bool ScriptClassLinker::BindDescriptor()
{
    const ScriptManager& manager = ScriptManager::Get();
    const Symbol& packageName = m_class.GetGroup()->GetPackage().GetName();
    if (auto* descriptor = manager.FindNativeType(packageName, m_class.GetName().key)) {
        // Set before `Bind` is given the class, and kept even when the binding fails.
        m_class.m_descriptor = descriptor;
        m_class.m_linked = descriptor->Bind(&m_class);
        if (!m_class.m_linked) {
            LogPrintf("ERROR: Could not initialize native script type %s/%s\n",
                      packageName.GetText(), m_class.GetName().display.GetText());
        }
    } else if (const ScriptClass* base = m_class.GetBase()) {
        // Its objects would be the base's native ones, which cannot work on a failed binding.
        m_class.m_descriptor = base->m_descriptor;
        // Copies the base's state as it is now, so the base has to be bound before its
        // descendants.
        m_class.m_linked = base->m_linked;
    } else {
        m_class.m_descriptor = m_class.IsValueClass() ? &manager.GetDefaultValueDescriptor()
                                                      : &manager.GetDefaultObjectDescriptor();
        m_class.m_linked = true;
    }
    return true;
}

}  // namespace qelScript
