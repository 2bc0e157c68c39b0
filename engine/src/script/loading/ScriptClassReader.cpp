/*
 * Fills a `ScriptClass` with its declarations and code from a sequential input. `Read` takes the
 * header and the counts, then the arrays of records through `ReadRecords`, which calls a reading
 * method for each element. Every field must be read in its stored order, even one that is not
 * used. Types named by other declarations stay unresolved and code stays unpatched until
 * `ScriptClassLinker` has run. Damaged data fails the input, while a layout that disagrees with
 * the engine's native type ends the process.
 */
#include "script/loading/ScriptClassReader.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"
#include "files/streams/StreamLoader.h"
#include "platform/kernel/Console.h"
#include "platform/kernel/Process.h"
#include "script/NativeTypeDescriptor.h"
#include "script/ScriptGroup.h"
#include "script/ScriptManager.h"
#include "script/ScriptOpcode.h"
#include "script/ScriptPackage.h"
#include "script/loading/ScriptGroupFormat.h"

#include <cstdio>

namespace qelScript {
namespace {

using Kind = ScriptTypeKind;

// A method without a function is a single 16-bit index, so no smaller size may be assumed when a
// count is checked.
constexpr uint32_t kSmallestRecord = sizeof(uint16_t);
/// Scripts that disagree with the engine cannot run; the launcher hears of it as of damaged data.
constexpr int kDamagedScriptsStatus = 65;
/// Room for the line that names a damaged package; a longer one is cut.
constexpr size_t kMaxDamageLine = 1024;

}  // namespace

// Makes an array of `count` records and has `read` fill each in place. The count is checked before
// the array is allocated, so a damaged one does not set the size unchecked.
template <class Record>
CountedArray<Record> ScriptClassReader::ReadRecords(uint32_t count,
                                                    void (ScriptClassReader::*read)(Record&))
{
    CountedArray<Record> records(m_input.CheckCount(count, kSmallestRecord));
    for (Record& record : records) {
        (this->*read)(record);
    }
    return records;
}

// The order of the arrays matters beyond the format: a method checks its state against the states
// and points into the functions, so both must be there before the methods are read.
void ScriptClassReader::Read()
{
    m_class.m_persistentIndex = m_input.ReadU16();
    // Stored in 16 bits, of which the low 8 are kept.
    m_class.m_flags = static_cast<uint8_t>(m_input.ReadU16());
    m_class.m_dataSize = m_input.ReadU16();
    m_input.ReadU16();  // Only the compiler has a use for it.
    m_class.m_eventSlotCount = m_input.ReadU16();
    const uint16_t stateCount = m_input.ReadU16();
    const uint16_t enumCount = m_input.ReadU16();
    const uint16_t structCount = m_input.ReadU16();
    const uint16_t memberCount = m_input.ReadU16();
    const uint16_t functionCount = m_input.ReadU16();
    const uint16_t methodCount = m_input.ReadU16();
    // Only a value class has an alignment and a size at this point in the input; for others the
    // records follow directly.
    if (m_class.IsValueClass()) {
        CheckNativeLayout();
    }

    m_class.m_stateNames = ReadRecords(stateCount, &ScriptClassReader::ReadStateName);
    // One table for each state name; the linker creates or shares their contents.
    m_class.m_stateTables = ScriptStateTables(m_class.m_stateNames.GetCount());
    m_class.m_enums = ReadRecords(enumCount, &ScriptClassReader::ReadEnum);
    m_class.m_structs = ReadRecords(structCount, &ScriptClassReader::ReadStruct);
    m_class.m_members = ReadRecords(memberCount, &ScriptClassReader::ReadMember);
    m_class.m_functions = ReadRecords(functionCount, &ScriptClassReader::ReadFunction);
    m_class.m_methods = ReadRecords(methodCount, &ScriptClassReader::ReadMethod);

    // A class that was cut short or damaged does not enter the package, where the linker looks up
    // types by name.
    if (!m_input.HasFailed()) {
        m_class.GetGroup()->GetPackage().AddClass(m_class);
    }
}

// Compares the layout stored with the scripts to that of the engine's type. Both numbers are read
// even when there is no such native type, to keep the input in step.
void ScriptClassReader::CheckNativeLayout()
{
    const uint32_t alignment = m_input.ReadU16();
    const uint32_t size = m_input.ReadU16();
    const NativeTypeDescriptor* descriptor = ScriptManager::Get().FindNativeType(
        m_class.GetGroup()->GetPackage().GetName(), m_class.GetName().key);
    // An alignment of 4 and a size of 12 against the engine's 4 and 16 counts as a mismatch.
    // Numbers from a failed input are not compared.
    if (descriptor && !m_input.HasFailed() &&
        (descriptor->GetAlignment() != alignment || descriptor->GetSize() != size)) {
        LogPrintf("FATAL ERROR: Native type '%s' has inconsistent alignment/size!!!  "
                  "A crash is inevitable.\n",
                  m_class.GetName().display.GetText());
        // Must come before the exit, which does not return to load anything else.
        ReportDamagedPackage(descriptor, alignment, size);
        host::Exit(kDamagedScriptsStatus);
    }
}

/// Names, for the user, the package, its file and the class that the engine cannot run.
void ScriptClassReader::ReportDamagedPackage(const NativeTypeDescriptor* descriptor,
                                             uint32_t alignment, uint32_t size) const
{
    // There may be no current loader, and the message then uses a general phrase for the place.
    const StreamLoader* stream = StreamLoader::GetCurrent();
    const String where = stream ? stream->DescribeResource() : String("its scripts");
    char line[kMaxDamageLine];
    // The casts give `%u` the type it expects, whatever the descriptor's getters return.
    std::snprintf(line, sizeof line,
                  "the script package '%s' is damaged, in %s: its class '%s' gives the native type "
                  "an alignment of %u and a size of %u, where the engine's has %u and %u",
                  m_class.GetGroup()->GetPackage().GetName().GetText(), where.CStr(),
                  m_class.GetName().display.GetText(), alignment, size,
                  static_cast<uint32_t>(descriptor->GetAlignment()),
                  static_cast<uint32_t>(descriptor->GetSize()));
    host::TellUser(line);
}

void ScriptClassReader::ReadStateName(SymbolPair& name)
{
    name = ReadName();
}

void ScriptClassReader::ReadEnum(ScriptEnumDecl& decl)
{
    decl.m_owner = &m_class;
    decl.m_name = ReadName();
    decl.m_flags = m_input.ReadU16();
    // The count serves both loops below.
    decl.m_values = CountedArray<ScriptEnumValue>(m_input.ReadCount16(kSmallestRecord));
    for (ScriptEnumValue& value : decl.m_values) {
        value.name = ReadName();
    }
    // The numbers are stored together after all the names, not beside them, so one loop cannot
    // read both.
    for (ScriptEnumValue& value : decl.m_values) {
        value.value = m_input.ReadS32();
    }
}

void ScriptClassReader::ReadStruct(ScriptStructDecl& decl)
{
    decl.m_owner = &m_class;
    decl.m_name = ReadName();
    decl.m_flags = m_input.ReadU16();
    decl.m_size = m_input.ReadU16();
    // A stored alignment of 0 counts as 1.
    decl.m_alignment = std::max<uint16_t>(m_input.ReadU16(), 1);
    decl.m_members = ReadRecords(m_input.ReadU16(), &ScriptClassReader::ReadMember);
}

// Used for the members of the class and of its structs, which are stored alike.
void ScriptClassReader::ReadMember(ScriptMemberDecl& member)
{
    member.m_name = ReadName();
    member.m_flags = m_input.ReadU16();
    // Takes four bytes of input, of which the low 16 bits are kept.
    member.m_offset = static_cast<uint16_t>(m_input.ReadU32());
    member.m_type = ReadType();
}

// For parameters and locals, which are stored without name and flags, and with the type ahead of
// the offset.
void ScriptClassReader::ReadVariable(ScriptMemberDecl& variable)
{
    variable.m_type = ReadType();
    variable.m_offset = static_cast<uint16_t>(m_input.ReadU32());
}

void ScriptClassReader::ReadFunction(ScriptFunctionDecl& decl)
{
    decl.m_owner = &m_class;
    decl.m_name = ReadName();
    // Flags and kind take one byte each here, unlike the 16-bit flags of the other records.
    decl.m_flags = m_input.ReadU8();
    decl.m_kind = ScriptFunctionKind(m_input.ReadU8());
    decl.m_eventSlot = m_input.ReadU16();
    decl.m_returnType = ReadType();
    decl.m_parameters = ReadRecords(m_input.ReadU16(), &ScriptClassReader::ReadVariable);
}

// Reads a method and ties it to its declaration, which must already be in `m_functions`.
void ScriptClassReader::ReadMethod(ScriptMethod& method)
{
    const uint16_t function = m_input.ReadU16();
    // The end mark in place of an index means a method without a declaration, and nothing more of
    // it is stored. The linker turns such a method into an empty slot.
    if (function == kEndOfList || !m_input.Require(function < m_class.m_functions.GetCount())) {
        return;
    }
    // Points into the array, so `m_functions` must not be reallocated or replaced afterwards.
    method.m_decl = &m_class.m_functions[function];
    method.m_worksOnValue = m_class.IsValueClass();
    method.m_flags = m_input.ReadU16();
    method.m_state = m_input.CheckIndex(m_input.ReadU16(), m_class.GetStateCount());
    method.m_localsSize = m_input.ReadU16();
    m_input.ReadU16();  // Only the compiler has a use for it.
    method.m_stackDepth = m_input.ReadU16();
    method.m_locals = ReadRecords(m_input.ReadU16(), &ScriptClassReader::ReadVariable);
    // A native method has no code in the input, not even a length.
    if (!method.IsNative()) {
        ReadCode(method);
    }
}

void ScriptClassReader::ReadCode(ScriptMethod& method)
{
    const uint32_t length = m_input.ReadCount(sizeof(uint32_t));
    // A method without code just returns.
    method.m_code = CountedArray<uint32_t>(std::max(length, 1u));
    // With a length of 0 this word stays as the whole code; with 3, the read below overwrites it
    // along with the rest.
    method.m_code[0] = Instruction(Opcode::Return).GetWord();
    m_input.Read(method.m_code.begin(), length * sizeof(uint32_t));
}

// Reads a type and, by recursion, the types of its elements. A fixed array of 4 ints is stored as
// the array's kind, the int's kind and then the count 4.
ScriptType ScriptClassReader::ReadType(int depth)
{
    const auto kind = Kind(m_input.ReadU16());
    // `Enum` is the highest kind accepted. The depth limit keeps damaged data from nesting types
    // until the stack runs out.
    if (!m_input.Require(kind <= Kind::Enum && depth < kMaxScriptNesting)) {
        return ScriptType();
    }
    ScriptType type(kind);
    if (type.HasElements()) {
        type.SetElementType(ReadType(depth + 1));
    } else if (type.IsNamed() && kind != Kind::Element) {
        // Just the name is known here; the null is replaced when the linker resolves the type.
        type.SetNamedType(ReadName(), nullptr);
    }
    // The count comes after the whole element type, so it cannot be read before the recursion has
    // returned.
    if (kind == Kind::FixedArray) {
        type.SetCount(m_input.ReadU32());
    }
    return type;
}

SymbolPair ScriptClassReader::ReadName()
{
    return SymbolPair(m_input.ReadSymbol());
}

}  // namespace qelScript
