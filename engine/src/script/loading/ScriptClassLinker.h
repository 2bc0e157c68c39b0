#pragma once

#include "script/ScriptClass.h"

namespace qelResource {
class ResourceInput;
}

namespace qelScript {

enum class ScriptFixup : uint16_t;

/// Links one loaded class by its link record, in six stages. Damage fails the input.
class ScriptClassLinker {
public:
    /// The record names classes by their index in the table, whose entries may be empty.
    ScriptClassLinker(ResourceInput& input, ScriptClass& scriptClass,
                      std::span<const RefPtr<ScriptClass>> classTable)
        : m_input(input), m_class(scriptClass), m_classTable(classTable)
    {
    }

    /// Does a stage, or a batch of a long one. Returns whether work is left.
    bool Step();

private:
    // The stages. Each returns whether it is done.
    bool LinkBaseAndTables();
    bool AssignSlots();
    bool ResolveDeclarations();
    bool LinkMethods();
    bool ReadInitialValues();
    bool BindDescriptor();

    void AssignSlot(uint16_t state);

    void ResolveTypes(std::span<ScriptMemberDecl> records);
    void ResolveType(ScriptType& type);

    void LinkMethod(ScriptMethod& method);
    void ApplyFixup(ScriptFixup fixup, std::span<uint32_t> code);
    const ScriptMethod* ReadMethodReference(std::span<const ScriptMethod> methods);

    void ReadInitialValue(ScriptMemberDecl& member);
    /// Aggregates are built in the front of `room`, which shrinks.
    ScriptWord ReadValue(const ScriptType& type, std::span<ScriptWord>& room, int depth);
    ScriptWord ReadAggregate(const ScriptType& type, std::span<ScriptWord>& room, int depth);
    const ScriptType& GetEntryType(const ScriptType& aggregate, ScriptWord key);
    void* ReadNativeValue(const ScriptType& type);
    void ReadNativeMembers();

    /// False at the end of a list, and once the input has failed.
    bool ReadListEntry(uint16_t& entry);
    ScriptWord ReadKeptSymbol();
    /// Null for an empty entry.
    ScriptClass* ReadClass();

    // These give null only with a failed input.
    ScriptClass* ReadExistingClass();
    const ScriptClass* ReadAncestor();
    template <class Record>
    Record* GetRecord(std::span<Record> records, uint32_t index);
    /// By a class's index and then the record's.
    template <class Record>
    const Record* ReadRecordOf(std::span<const Record> (ScriptClass::*getRecords)() const);

    ResourceInput& m_input;
    ScriptClass& m_class;
    std::span<const RefPtr<ScriptClass>> m_classTable;
    uint32_t m_stage = 0;
};

}  // namespace qelScript
