#pragma once

#include "tests/support/script/AsmClass.h"

#include <algorithm>

// What the assembler works out from the declarations: what names stand for, and where things lie.

namespace support {

template <class Records>
auto* FindNamed(const Records& records, const std::string& name)
{
    const auto found = std::ranges::find(records, name, &Records::value_type::name);
    return found != records.end() ? &*found : nullptr;
}

/// Returns its position.
template <class T>
uint16_t AddOnce(std::vector<T>& values, const std::type_identity_t<T>& value)
{
    const size_t position = std::ranges::find(values, value) - values.begin();
    if (position == values.size()) {
        values.push_back(value);
    }
    return static_cast<uint16_t>(position);
}

/// Variables with their types looked up and their offsets set.
struct AsmBlock {
    /// Lays them out behind the others.
    void Append(const std::vector<AsmVariable>& more, const AsmClass& scope);

    std::vector<AsmVariable> variables;
    uint32_t size = 0;
    uint32_t alignment = 1;
};

/// A function or method by its class and position.
struct AsmRecord {
    bool operator==(const AsmRecord&) const = default;

    const AsmClass* owner = nullptr;
    uint16_t index = 0;
};

const AsmClass* GetBase(const AsmClass& scriptClass);
/// The class, then its bases.
std::vector<const AsmClass*> GetLineage(const AsmClass& scriptClass);

/// Looks up the names in a type, as seen from a class. The functions below take such types.
AsmType Resolve(AsmType type, const AsmClass& scope);
uint32_t SizeOf(const AsmType& type);
uint32_t AlignmentOf(const AsmType& type);
bool IsPassedByAddress(const AsmType& type);
/// Calls `visit` with the type and offset of each value that lies inline in one of this type.
void ForEachLeaf(const AsmType& type, uint32_t offset,
                 const std::function<void(const AsmType&, uint32_t)>& visit);
/// The word of a bool, char, int, float or enum.
uint32_t GetBits(const AsmValue& value, const AsmType& type);

/// The class's own members, behind those of its bases.
AsmBlock LayOutMembers(const AsmClass& scriptClass);
AsmBlock LayOutStruct(const AsmClass& owner, uint16_t index);
AsmBlock LayOutParameters(const AsmFunction& function, const AsmClass& scope);

/// With those of the bases first.
std::vector<std::string> GetStates(const AsmClass& scriptClass);
std::vector<std::string> GetSlots(const AsmClass& scriptClass);

/// The nearest declaration, in the class or a base.
AsmRecord FindFunction(const AsmClass& scriptClass, const std::string& name);
/// What runs in a state: its own method, else that of the default state. It may have no owner.
AsmRecord FindMethod(const AsmClass& scriptClass, const std::string& state,
                     const std::string& name);

}  // namespace support
