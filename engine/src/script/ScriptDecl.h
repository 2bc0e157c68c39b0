#pragma once

#include "core/containers/CountedArray.h"
#include "script/ScriptType.h"

#include <bit>
#include <cstring>
#include <limits>

// The declarations of a compiled class. The loader fills them, and the class owns them.

namespace qelScript {

class ScriptMethod;

/// A member of a class or struct, a parameter or a local. The last two have no name.
class ScriptMemberDecl {
public:
    ScriptMemberDecl() = default;
    ScriptMemberDecl(SymbolPair name, ScriptType type);
    ScriptMemberDecl(const ScriptMemberDecl& other);
    ScriptMemberDecl(ScriptMemberDecl&&) = default;
    ScriptMemberDecl& operator=(const ScriptMemberDecl& other);
    ScriptMemberDecl& operator=(ScriptMemberDecl&&) = default;

    const SymbolPair& GetName() const { return m_name; }
    const ScriptType& GetType() const { return m_type; }
    /// As compiled; they mean nothing to the runtime.
    uint32_t GetFlags() const { return m_flags; }
    /// In bytes from the start of the object's data, the struct or the frame's locals.
    uint32_t GetOffset() const { return m_offset; }
    /// For `ScriptType::ConstructFrom`.
    ScriptWord GetInitialValue() const { return m_initialValue; }

    void* GetAddress(void* block) const { return static_cast<std::byte*>(block) + m_offset; }
    const void* GetAddress(const void* block) const
    {
        return static_cast<const std::byte*>(block) + m_offset;
    }

private:
    friend class ScriptClassLinker;
    friend class ScriptClassReader;

    uint32_t m_flags = 0;
    SymbolPair m_name;
    ScriptType m_type;
    uint16_t m_offset = 0;
    ScriptWord m_initialValue;
    CountedArray<ScriptWord> m_initialBlock;  ///< Holds an aggregate initial value.
};

struct ScriptEnumValue {
    SymbolPair name;
    int32_t value = 0;
};

class ScriptEnumDecl {
public:
    ScriptClass* GetOwner() const { return m_owner; }
    const SymbolPair& GetName() const { return m_name; }
    uint32_t GetFlags() const { return m_flags; }
    std::span<const ScriptEnumValue> GetValues() const { return m_values; }

private:
    friend class ScriptClassReader;

    ScriptClass* m_owner = nullptr;
    uint32_t m_flags = 0;
    SymbolPair m_name;
    CountedArray<ScriptEnumValue> m_values;
};

/// A struct, and the operations of `ScriptType` on one, member by member.
class ScriptStructDecl {
public:
    static constexpr uint16_t kHoldsReferences = 1 << 0;
    static constexpr uint16_t kNeedsDestruction = 1 << 1;

    ScriptClass* GetOwner() const { return m_owner; }
    const SymbolPair& GetName() const { return m_name; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetAlignment() const { return m_alignment; }
    bool HoldsReferences() const { return m_flags & kHoldsReferences; }
    bool NeedsDestruction() const { return m_flags & kNeedsDestruction; }

    std::span<const ScriptMemberDecl> GetMembers() const { return m_members; }
    const ScriptMemberDecl& GetMember(uint32_t index) const { return m_members[index]; }

    void ConstructDefault(void* place) const { ConstructFrom(place, {}); }
    void ConstructFrom(void* place, ScriptWord initial) const;
    void CopyConstruct(void* place, const void* source) const;
    void AssignValue(void* destination, const void* source) const;
    void Destruct(void* value) const;
    void MarkValue(const void* value) const;

private:
    friend class ScriptClassLinker;
    friend class ScriptClassReader;

    ScriptClass* m_owner = nullptr;
    SymbolPair m_name;
    uint16_t m_flags = 0;
    uint16_t m_size = 0;
    uint16_t m_alignment = 1;
    CountedArray<ScriptMemberDecl> m_members;
};

/// Compiled scripts store these numbers.
enum class ScriptFunctionKind : uint8_t { Function, Event, Sequence };

/// The signature of a function, event or sequence. Each state may have a `ScriptMethod` for it.
class ScriptFunctionDecl {
public:
    /// Null for the natives of the built-in containers.
    ScriptClass* GetOwner() const { return m_owner; }
    const SymbolPair& GetName() const { return m_name; }
    uint32_t GetFlags() const { return m_flags; }
    ScriptFunctionKind GetKind() const { return m_kind; }
    /// Its column in the state tables.
    uint32_t GetEventSlot() const { return m_eventSlot; }

    std::span<const ScriptMemberDecl> GetParameters() const { return m_parameters; }
    uint32_t GetParameterCount() const { return m_parameters.GetCount(); }
    const ScriptType& GetReturnType() const { return m_returnType; }
    bool ReturnsValue() const { return m_returnType.GetKind() != ScriptTypeKind::Void; }

    /// The method in its slot of the class's table for the state, or null: what
    /// `ScriptClass::GetMethod` gives. The last one found is kept, as a declaration is mostly
    /// called on one class in one state.
    const ScriptMethod* FindMethod(const ScriptClass& scriptClass, uint32_t state) const;

    /// A method that `FindMethod` found, which stands while no state table has changed since,
    /// with what a call to it takes of it, which the call then reaches in one load fewer.
    /// Every declaration has one, so it is packed into 28 bytes, which the declaration's name
    /// fills out to the alignment of the pointer after it.
    struct FoundMethod {
        /// Two words, since a 64-bit member would align the record to 8 and pad it to 32 bytes.
        uint32_t tablesVersion[2] = {};
        Ptr32<const ScriptClass> scriptClass;
        Ptr32<const ScriptMethod> method;
        /// Its first instruction.
        Ptr32<const uint32_t> code;
        /// The operand slots that a call takes: the arguments, and the result's address if any.
        uint16_t argumentWordCount = 0;
        /// What a plain call's frame takes of the method, where it is a script's that has one,
        /// which a call then need not ask. Else a size that never fits
        /// (`ScriptMethod::kPlainFrameUnknown` while a call has still to find out).
        uint16_t plainFrameSize = std::numeric_limits<uint16_t>::max();
        uint16_t plainStackOffset = 0;
        static constexpr int kRowShapeBits = 7;
        /// In one byte, which a call reads once.
        struct PlainRow {
            uint8_t shape : kRowShapeBits = 0;
            /// `ScriptMethod::MayBeSuspended`.
            uint8_t mayBeSuspended : 1 = 0;
        } plainRow;
        /// An object's state is a byte, which this holds whole.
        uint8_t state = 0;

        uint64_t GetTablesVersion() const { return std::bit_cast<uint64_t>(tablesVersion); }
        void SetTablesVersion(uint64_t version)
        {
            std::memcpy(tablesVersion, &version, sizeof(version));
        }
    };
    static_assert(sizeof(FoundMethod) == 28);
    /// What the last `FindMethod` that found a method found.
    const FoundMethod& GetFound() const { return m_found; }

private:
    friend class ScriptClassLinker;
    friend class ScriptClassReader;
    friend class ScriptFrame;
    friend class ScriptLoaderNatives;

    /// Keeps what a plain call's frame takes of the method found, once a call has found it out.
    void KeepFoundPlainFrame(uint16_t size, uint16_t stackOffset, uint8_t rowShape,
                             bool mayBeSuspended) const
    {
        m_found.plainFrameSize = size;
        m_found.plainStackOffset = stackOffset;
        m_found.plainRow = {rowShape, mayBeSuspended};
    }

    // In this order the members leave no gap, and the found method's frame costs no space.
    mutable FoundMethod m_found;
    SymbolPair m_name;
    ScriptClass* m_owner = nullptr;
    uint8_t m_flags = 0;
    ScriptFunctionKind m_kind = ScriptFunctionKind::Function;
    uint16_t m_eventSlot = 0;
    CountedArray<ScriptMemberDecl> m_parameters;
    ScriptType m_returnType;
};

}  // namespace qelScript
