#include "tests/support/script/GroupWriter.h"

#include "script/ScriptClass.h"
#include "tests/support/script/ScriptAssembler.h"

#include <map>

namespace support {
namespace {

using Kind = ScriptTypeKind;

template <class T>
uint16_t IndexOf(const std::vector<T>& values, const std::type_identity_t<T>& value)
{
    return std::ranges::find(values, value) - values.begin();
}

bool IsAggregate(const AsmType& type)
{
    return ScriptType(type.kind).IsAggregate();
}

uint16_t GetStructFlags(const AsmBlock& layout)
{
    uint16_t flags = 0;
    for (const AsmVariable& member : layout.variables) {
        ForEachLeaf(member.type, 0, [&](const AsmType& leaf, uint32_t) {
            const ScriptType type(leaf.kind);
            flags |= type.HoldsReferences() ? ScriptStructDecl::kHoldsReferences : 0;
            flags |= type.NeedsDestruction() ? ScriptStructDecl::kNeedsDestruction : 0;
        });
    }
    return flags;
}

/// The words that the loader needs for an aggregate and those inside it.
uint32_t CountBlockWords(const AsmValue& value)
{
    uint32_t words = value.entries.empty() ? 0 : 1 + 2 * value.entries.size();
    for (const AsmEntry& entry : value.entries) {
        words += CountBlockWords(entry.value);
    }
    return words;
}

}  // namespace

GroupWriter::GroupWriter(const std::vector<const AsmClass*>& classes)
    : m_classes(classes), m_table(classes)
{
    for (const AsmClass* scriptClass : m_classes) {
        auto& code = m_code.emplace_back();
        for (const AsmMethod& method : scriptClass->methods) {
            code.push_back(method.isNative ? GeneratedCode()
                                           : CodeGenerator::Generate(*scriptClass, method));
        }
    }
    // The class table stands in front of the records that fill it, so a first pass collects it.
    WriteGroup();
    m_out = {};
    WriteGroup();
}

void GroupWriter::WriteGroup()
{
    const AsmClass& first = *m_classes.front();
    m_out.U16(kScriptGroupVersion).Name(first.package).Name(first.name).U16(m_classes.size());
    for (const AsmClass* scriptClass : m_classes) {
        m_out.Name(scriptClass->name);
    }
    m_out.U16(m_table.size());
    for (const AsmClass* entry : m_table) {
        m_out.Name(entry ? entry->name : "");
    }
    m_out.Align(sizeof(uint32_t)).U16(m_table.size() - m_classes.size());
    for (size_t foreign = m_classes.size(); foreign < m_table.size(); ++foreign) {
        m_out.U16(foreign);
    }

    uint32_t sizeWord = m_out.ReserveU32();
    WriteRecords(&GroupWriter::WriteLoadRecord, sizeWord);
    WriteRecords(&GroupWriter::WriteLinkRecord, sizeWord);
}

void GroupWriter::WriteRecords(Record write, uint32_t& sizeWord)
{
    for (size_t i = 0; i < m_classes.size(); ++i) {
        (this->*write)(*m_classes[i], m_code[i]);
        const uint32_t next = m_out.ReserveU32();
        m_out.PatchU32(sizeWord, next - sizeWord - sizeof(uint32_t));
        sizeWord = next;
    }
}

void GroupWriter::WriteClassIndex(const AsmClass* scriptClass)
{
    m_out.U16(AddOnce(m_table, scriptClass));
}

// The load record

void GroupWriter::WriteLoadRecord(const AsmClass& scriptClass,
                                  const std::vector<GeneratedCode>& code)
{
    const AsmBlock data = LayOutMembers(scriptClass);
    const auto states = GetStates(scriptClass);
    const auto slots = GetSlots(scriptClass);
    m_out.U16(IndexOf(scriptClass.assembler->GetClassesOf(scriptClass.package), &scriptClass));
    m_out.U16(scriptClass.valueSize ? ScriptClass::kNativeValueClass : 0);
    m_out.U16(data.size).U16(data.alignment).U16(slots.size()).U16(states.size());
    m_out.U16(scriptClass.enums.size()).U16(scriptClass.structs.size()).U16(data.variables.size());
    m_out.U16(scriptClass.functions.size()).U16(scriptClass.methods.size());
    if (scriptClass.valueSize) {
        m_out.U16(scriptClass.valueAlignment).U16(scriptClass.valueSize);
    }

    for (const std::string& state : states) {
        m_out.Name(state);
    }
    for (const AsmEnum& decl : scriptClass.enums) {
        WriteEnum(decl);
    }
    for (uint16_t i = 0; i < scriptClass.structs.size(); ++i) {
        WriteStruct(scriptClass, i);
    }
    WriteMembers(data.variables);
    for (const AsmFunction& function : scriptClass.functions) {
        WriteFunction(scriptClass, function, IndexOf(slots, function.name));
    }
    for (size_t i = 0; i < code.size(); ++i) {
        WriteMethod(scriptClass, scriptClass.methods[i], code[i]);
    }
}

void GroupWriter::WriteEnum(const AsmEnum& decl)
{
    m_out.Name(decl.name).U16(0).U16(decl.values.size());
    for (const auto& [name, value] : decl.values) {
        m_out.Name(name);
    }
    for (const auto& [name, value] : decl.values) {
        m_out.S32(value);
    }
}

void GroupWriter::WriteStruct(const AsmClass& owner, uint16_t index)
{
    const AsmBlock layout = LayOutStruct(owner, index);
    m_out.Name(owner.structs[index].name).U16(GetStructFlags(layout));
    m_out.U16(layout.size).U16(layout.alignment).U16(layout.variables.size());
    WriteMembers(layout.variables);
}

void GroupWriter::WriteFunction(const AsmClass& owner, const AsmFunction& function, uint16_t slot)
{
    m_out.Name(function.name).U8(0).U8(uint8_t(function.kind)).U16(slot);
    WriteType(Resolve(function.result, owner));
    WriteVariables(LayOutParameters(function, owner).variables);
}

void GroupWriter::WriteMethod(const AsmClass& owner, const AsmMethod& method,
                              const GeneratedCode& code)
{
    m_out.U16(FindFunction(owner, method.signature.name).index);
    m_out.U16(method.isNative ? ScriptMethod::kNative : 0);
    m_out.U16(IndexOf(GetStates(owner), method.state));
    m_out.U16(code.localsSize).U16(0).U16(code.stackDepth);
    WriteVariables(code.locals);
    if (!method.isNative) {
        m_out.U32(code.words.size()).Raw(code.words.data(), code.words.size() * sizeof(uint32_t));
    }
}

void GroupWriter::WriteMembers(const Variables& members)
{
    for (const AsmVariable& member : members) {
        m_out.Name(member.name).U16(0).U32(member.offset);
        WriteType(member.type);
    }
}

void GroupWriter::WriteVariables(const Variables& variables)
{
    m_out.U16(variables.size());
    for (const AsmVariable& variable : variables) {
        WriteType(variable.type);
        m_out.U32(variable.offset);
    }
}

void GroupWriter::WriteType(const AsmType& type)
{
    m_out.U16(uint16_t(type.kind));
    if (type.element) {
        WriteType(*type.element);
    } else if (type.kind >= Kind::NativeValue) {
        m_out.Name(type.name);
    }
    if (type.kind == Kind::FixedArray) {
        m_out.U32(type.count);
    }
}

// The link record

void GroupWriter::WriteLinkRecord(const AsmClass& scriptClass,
                                  const std::vector<GeneratedCode>& code)
{
    WriteStateTables(scriptClass);
    WriteDeclarationFixes(scriptClass);
    WriteCodeFixes(code);
    for (uint16_t i = 0; i < scriptClass.structs.size(); ++i) {
        WriteInitialValues(LayOutStruct(scriptClass, i).variables, scriptClass);
    }
    WriteInitialValues(LayOutMembers(scriptClass).variables, scriptClass);
    for (const GeneratedCode& method : code) {
        WriteInitialValues(method.locals, scriptClass);
    }
    WriteNativeMembers(scriptClass);
}

void GroupWriter::WriteStateTables(const AsmClass& scriptClass)
{
    const AsmClass* base = GetBase(scriptClass);
    m_out.U16(base != nullptr);
    if (base) {
        WriteClassIndex(base);
    }

    // A state that the base has starts from the base's table, and lists only what differs.
    const auto states = GetStates(scriptClass);
    const size_t inheritedStates = base ? GetStates(*base).size() : 0;
    for (size_t state = 0; state < states.size(); ++state) {
        m_out.U16(state < inheritedStates);
    }
    const auto slots = GetSlots(scriptClass);
    const auto lineage = GetLineage(scriptClass);
    for (size_t state = 0; state < states.size(); ++state) {
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            const AsmRecord method = FindMethod(scriptClass, states[state], slots[slot]);
            if (method.owner && (method.owner == &scriptClass || state >= inheritedStates)) {
                m_out.U16(state).U16(slot).U16(IndexOf(lineage, method.owner)).U16(method.index);
            }
        }
    }
    m_out.U16(kEndOfList);
}

void GroupWriter::WriteDeclarationFixes(const AsmClass& scriptClass)
{
    for (uint16_t i = 0; i < scriptClass.structs.size(); ++i) {
        m_out.U16(i);
        WriteTypeFixes(LayOutStruct(scriptClass, i).variables);
    }
    if (!scriptClass.structs.empty()) {
        m_out.U16(kEndOfList);
    }
    WriteTypeFixes(LayOutMembers(scriptClass).variables);
    for (uint16_t i = 0; i < scriptClass.functions.size(); ++i) {
        m_out.U16(i);
        WriteResolution(Resolve(scriptClass.functions[i].result, scriptClass).GetInnermost());
        WriteTypeFixes(LayOutParameters(scriptClass.functions[i], scriptClass).variables);
    }
    m_out.U16(kEndOfList);
}

void GroupWriter::WriteTypeFixes(const Variables& variables)
{
    for (uint16_t i = 0; i < variables.size(); ++i) {
        if (const AsmType& type = variables[i].type.GetInnermost(); type.owner) {
            m_out.U16(i);
            WriteResolution(type);
        }
    }
    if (!variables.empty()) {
        m_out.U16(kEndOfList);
    }
}

void GroupWriter::WriteResolution(const AsmType& type)
{
    if (type.kind == Kind::Struct || type.kind == Kind::Enum) {
        WriteClassIndex(type.owner);
        m_out.U16(type.index);
    } else if (type.owner && type.owner->group < m_classes.front()->group) {
        // The linker finds it by name, but the group must still keep it.
        AddOnce(m_table, type.owner);
    }
}

void GroupWriter::WriteCodeFixes(const std::vector<GeneratedCode>& code)
{
    for (uint16_t i = 0; i < code.size(); ++i) {
        m_out.U16(i);
        WriteTypeFixes(code[i].locals);
        for (const AsmFixup& fixup : code[i].fixups) {
            WriteFixup(fixup);
        }
        m_out.U16(kEndOfList);
    }
    m_out.U16(kEndOfList);
}

void GroupWriter::WriteFixup(const AsmFixup& fixup)
{
    m_out.U16(uint16_t(fixup.kind)).U16(fixup.position);
    switch (fixup.kind) {
    case ScriptFixup::PushSymbol:
    case ScriptFixup::Cast:
        m_out.Name(fixup.symbol);
        return;
    case ScriptFixup::Class:
    case ScriptFixup::Descriptor:
        return WriteClassIndex(fixup.record.owner);
    case ScriptFixup::ContainerMethod:
        m_out.U16(uint16_t(fixup.container)).U16(fixup.record.index);
        return;
    case ScriptFixup::ClassFunction:
        WriteClassIndex(fixup.tablesOwner);
        [[fallthrough]];
    case ScriptFixup::Function:
    case ScriptFixup::Method:
    case ScriptFixup::Struct:
        WriteClassIndex(fixup.record.owner);
        m_out.U16(fixup.record.index);
        return;
    }
}

void GroupWriter::WriteInitialValues(const Variables& variables, const AsmClass& scope)
{
    for (const AsmVariable& variable : variables) {
        if (IsAggregate(variable.type)) {
            m_out.U16(CountBlockWords(variable.initial));
        }
        if (!IsAggregate(variable.type) || !variable.initial.entries.empty()) {
            WriteValue(variable.initial, variable.type, scope);
        }
    }
}

void GroupWriter::WriteValue(const AsmValue& value, const AsmType& type, const AsmClass& scope)
{
    if (IsAggregate(type)) {
        WriteAggregate(value, type, scope);
    } else if (type.kind == Kind::Bool || type.kind == Kind::Char) {
        m_out.U8(GetBits(value, type));
    } else if (type.kind == Kind::Symbol) {
        m_out.Name(value.text);
    } else if (type.kind == Kind::Object) {
        WriteClassIndex(value.text.empty() ? nullptr : Resolve(value.text, scope).owner);
    } else if (type.kind != Kind::NativeValue) {
        m_out.U32(GetBits(value, type));
    } else if (m_out.U16(value.writeNative != nullptr); value.writeNative) {
        const uint32_t lengthWord = m_out.ReserveU32();
        value.writeNative(m_out);
        m_out.PatchU32(lengthWord, m_out.GetSize() - lengthWord - sizeof(uint32_t));
    }
}

void GroupWriter::WriteAggregate(const AsmValue& value, const AsmType& type, const AsmClass& scope)
{
    m_out.U16(value.entries.size());
    if (type.kind == Kind::Map) {
        for (const auto& [key, entry] : value.entries) {
            m_out.Name(key.text);
            WriteValue(entry, *type.element, scope);
        }
        return;
    }
    const Variables members =
        type.element ? Variables() : LayOutStruct(*type.owner, type.index).variables;
    std::map<uint16_t, const AsmValue*> byIndex;
    for (const auto& [key, entry] : value.entries) {
        const AsmVariable* member = FindNamed(members, key.text);
        byIndex[member ? member - members.data() : GetBits(key, kInt)] = &entry;
    }
    for (const auto& [index, entry] : byIndex) {
        m_out.U16(index);
        WriteValue(*entry, type.element ? *type.element : members.at(index).type, scope);
    }
}

void GroupWriter::WriteNativeMembers(const AsmClass& scriptClass)
{
    std::vector<AsmRecord> values;  // Each with its offset.
    for (const AsmClass* ancestor : GetLineage(scriptClass)) {
        for (const AsmVariable& member : LayOutMembers(*ancestor).variables) {
            ForEachLeaf(member.type, member.offset, [&](const AsmType& leaf, uint32_t offset) {
                if (leaf.kind == Kind::NativeValue) {
                    values.push_back({leaf.owner, static_cast<uint16_t>(offset)});
                }
            });
        }
    }
    m_out.U16(values.size());
    for (const auto& [type, offset] : values) {
        WriteClassIndex(type);
        m_out.U16(offset);
    }
}

}  // namespace support
