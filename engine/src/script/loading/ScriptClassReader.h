#pragma once

#include "script/ScriptClass.h"

namespace qelResource {
class ResourceInput;
}

namespace qelScript {

class NativeTypeDescriptor;

/// Fills a declared class from its load record, and files it in its package. What the record names
/// stays unresolved until the class is linked. Damage fails the input.
class ScriptClassReader {
public:
    ScriptClassReader(ResourceInput& input, ScriptClass& scriptClass)
        : m_input(input), m_class(scriptClass)
    {
    }

    void Read();

private:
    void CheckNativeLayout();
    void ReportDamagedPackage(const NativeTypeDescriptor* descriptor, uint32_t alignment,
                              uint32_t size) const;
    void ReadStateName(SymbolPair& name);
    void ReadEnum(ScriptEnumDecl& decl);
    void ReadStruct(ScriptStructDecl& decl);
    void ReadMember(ScriptMemberDecl& member);
    void ReadVariable(ScriptMemberDecl& variable);
    void ReadFunction(ScriptFunctionDecl& decl);
    void ReadMethod(ScriptMethod& method);
    void ReadCode(ScriptMethod& method);
    ScriptType ReadType(int depth = 0);
    SymbolPair ReadName();

    template <class Record>
    CountedArray<Record> ReadRecords(uint32_t count, void (ScriptClassReader::*read)(Record&));

    ResourceInput& m_input;
    ScriptClass& m_class;
};

}  // namespace qelScript
