/*
 * Turns a group of script classes into one payload, with all the work done in the constructor,
 * after which the object is only read. ScriptAssembler::Assemble builds a writer for each group,
 * keeps the payload as a resource and walks the class table to find which further packages the
 * group's package has to import.
 */
#pragma once

#include "tests/support/script/CodeGenerator.h"

namespace support {

/// Writes the payload of one "bscripts" resource. A base comes before the classes derived from it.
class GroupWriter {
public:
    explicit GroupWriter(const std::vector<const AsmClass*>& classes);

    // The reference is to the writer's own buffer and ends with it, so Assemble stores a copy in
    // its Resource.
    const ChunkWriter& GetPayload() const { return m_out; }
    /// The classes that the group refers to, with its own first.
    const std::vector<const AsmClass*>& GetClassTable() const { return m_table; }

private:
    using Variables = std::vector<AsmVariable>;
    using Record = void (GroupWriter::*)(const AsmClass&, const std::vector<GeneratedCode>&);

    void WriteGroup();
    // WriteLoadRecord and WriteLinkRecord both match the Record signature, so either can be passed
    // as `write`.
    void WriteRecords(Record write, uint32_t& sizeWord);

    void WriteLoadRecord(const AsmClass& scriptClass, const std::vector<GeneratedCode>& code);
    void WriteEnum(const AsmEnum& decl);
    void WriteStruct(const AsmClass& owner, uint16_t index);
    void WriteFunction(const AsmClass& owner, const AsmFunction& function, uint16_t slot);
    void WriteMethod(const AsmClass& owner, const AsmMethod& method, const GeneratedCode& code);
    void WriteMembers(const Variables& members);
    void WriteVariables(const Variables& variables);
    void WriteType(const AsmType& type);

    void WriteLinkRecord(const AsmClass& scriptClass, const std::vector<GeneratedCode>& code);
    void WriteStateTables(const AsmClass& scriptClass);
    void WriteDeclarationFixes(const AsmClass& scriptClass);
    void WriteTypeFixes(const Variables& variables);
    void WriteResolution(const AsmType& type);
    void WriteCodeFixes(const std::vector<GeneratedCode>& code);
    void WriteFixup(const AsmFixup& fixup);
    void WriteInitialValues(const Variables& variables, const AsmClass& scope);
    void WriteValue(const AsmValue& value, const AsmType& type, const AsmClass& scope);
    void WriteAggregate(const AsmValue& value, const AsmType& type, const AsmClass& scope);
    void WriteNativeMembers(const AsmClass& scriptClass);

    /// Null stands for an empty entry.
    void WriteClassIndex(const AsmClass* scriptClass);

    // These point at classes that the assembler owns, so it must outlive the writer.
    std::vector<const AsmClass*> m_classes;
    std::vector<std::vector<GeneratedCode>> m_code;  ///< By class and method.
    // An entry can be null, so Assemble tests each one before it reads the package.
    std::vector<const AsmClass*> m_table;
    ChunkWriter m_out;
};

}  // namespace support
