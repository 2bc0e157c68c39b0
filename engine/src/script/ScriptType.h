#pragma once

#include "script/ScriptWord.h"

#include <span>

namespace qelScript {

class NativeTypeDescriptor;
class ScriptClass;
class ScriptEnumDecl;
class ScriptStructDecl;

/// Compiled scripts store these numbers.
enum class ScriptTypeKind : uint32_t {
    Void,
    Bool,
    Int,
    Float,
    Symbol,
    Char,
    FixedArray,    ///< The elements inline.
    DynamicArray,  ///< A reference to a `ScriptArray`, which is copied with the value.
    Map,           ///< The same with a `ScriptMap`.
    Element,       ///< In the signature of a container's native: the container's element type.
    NativeValue,   ///< Bytes that a `NativeTypeDescriptor` manages.
    Object,        ///< A reference to a `ScriptObject`, or null.
    Struct,        ///< The members inline.
    Enum,          ///< Stored as an int.
};

/// One entry of an array's, map's or struct's initial value. That value is null or the address of a
/// word with the number of entries, which follow it; those of arrays and structs rise by key.
struct ScriptInitialEntry {
    ScriptWord key;  ///< An element's or member's index, or a map's symbol.
    ScriptWord value;

    static std::span<const ScriptInitialEntry> GetAll(ScriptWord initial);
};

/// The type of a piece of script data, and all that can be done with one. Values have no header:
/// each operation takes the address of bytes that are laid out as the type says.
class ScriptType {
public:
    using Kind = ScriptTypeKind;

    constexpr explicit ScriptType(Kind kind = Kind::Void)
        : m_kind(kind), m_countOrResolved(kind < Kind::FixedArray)
    {
    }
    /// Copies the element type, and shares what a name stands for.
    ScriptType(const ScriptType& other);
    ScriptType(ScriptType&& other) noexcept : ScriptType() { Swap(other); }
    ~ScriptType();
    ScriptType& operator=(ScriptType other) noexcept;

    /// Makes it void.
    void Clear();
    /// These two do nothing to a kind that has no elements, or no count.
    void SetElementType(ScriptType element);
    void SetCount(uint32_t count);
    /// `target` is the `ScriptClass` of an object or native value, the `ScriptStructDecl` or the
    /// `ScriptEnumDecl`; null leaves the type unresolved, unless it is the type of `null`.
    void SetNamedType(const SymbolPair& name, const void* target);
    /// The linker's last word on a named type: it counts as resolved even without a target.
    void Resolve(const void* target);

    Kind GetKind() const { return m_kind; }
    bool HasElements() const { return m_kind >= Kind::FixedArray && m_kind <= Kind::Map; }
    bool IsNamed() const { return m_kind >= Kind::Element && m_kind <= Kind::Enum; }
    /// Whether its initial value is a list of `ScriptInitialEntry`.
    bool IsAggregate() const { return HasElements() || m_kind == Kind::Struct; }
    /// Whether a `ScriptWord` holds the value's address, as opposed to the value.
    bool IsPassedByAddress() const
    {
        return m_kind == Kind::FixedArray || m_kind == Kind::NativeValue || m_kind == Kind::Struct;
    }
    bool IsResolved() const;

    const SymbolPair& GetName() const { return m_name; }
    /// Of a fixed array; 0 for other kinds.
    uint32_t GetCount() const { return m_kind == Kind::FixedArray ? m_countOrResolved : 0; }
    /// Void when there is none.
    const ScriptType& GetElementType() const;
    /// The type itself, or the elements' of its elements, as far down as that goes.
    const ScriptType& GetInnermostType() const;
    ScriptType& GetInnermostType();

    // Each is null for another kind, and while the type is unresolved.
    ScriptClass* GetClass() const;
    NativeTypeDescriptor* GetDescriptor() const;
    const ScriptStructDecl* GetStruct() const;
    const ScriptEnumDecl* GetEnum() const;

    /// Named types are equal when their keys are.
    bool Equals(const ScriptType& other) const;
    uint32_t GetSize() const;
    uint32_t GetAlignment() const;
    bool NeedsDestruction() const;
    bool HoldsReferences() const;

    /// The default value: zeros, empty containers, a struct's own initial values.
    void Construct(void* place) const;
    /// From a compiled initial value. For an object that is its class: a new one is started.
    void ConstructFrom(void* place, ScriptWord initial) const;
    /// Containers are copied deeply. A null source gives the default value.
    void CopyConstruct(void* place, const void* source) const;
    /// `CopyConstruct` from an argument.
    void ConstructFromArgument(void* place, const ScriptWord& argument) const
    {
        CopyConstruct(place, GetArgumentAddress(argument));
    }
    /// A container keeps its identity and takes the elements. A null source changes nothing.
    void AssignValue(void* destination, const void* source) const;
    void Destruct(void* value) const;
    /// Greys what the value refers to.
    void MarkValue(const void* value) const;

    /// Where the value lies that an argument stands for.
    const void* GetArgumentAddress(const ScriptWord& argument) const
    {
        return IsPassedByAddress() ? argument.AsAddress() : &argument;
    }

private:
    void Swap(ScriptType& other) noexcept;
    ScriptType* GetOwnedElementType() const;
    void ConstructElementsFrom(void* place, ScriptWord initial) const;

    Kind m_kind;
    uint32_t m_countOrResolved;
    Ptr32<const void> m_elementOrTarget;  ///< An element type is owned, a target is not.
    SymbolPair m_name;
};

static_assert(sizeof(ScriptType) == 16);

extern const ScriptType kVoidType;
extern const ScriptType kBoolType;
extern const ScriptType kIntType;
extern const ScriptType kFloatType;
extern const ScriptType kCharType;
extern const ScriptType kSymbolType;

}  // namespace qelScript
