#pragma once

#include "core/containers/Array.h"
#include "core/containers/SList.h"
#include "core/object/RefPtr.h"
#include "script/ScriptMethod.h"
#include "script/ScriptStateTable.h"

namespace qelScript {

class ScriptGroup;
class ScriptObject;
class ScriptPackage;

/// A native value among an object's members, which is told when the object starts.
struct InitMemberEntry {
    RefPtr<NativeTypeDescriptor> descriptor;
    uint16_t offset = 0;
};

/// An initial value that a descriptor read for a class, and deletes when the class is unloaded.
struct NativeValueEntry {
    RefPtr<NativeTypeDescriptor> descriptor;
    Ptr32<void> value;
};

/// A compiled class. It belongs to its `ScriptGroup`: a reference to any class of a group keeps
/// them all. The lists of declarations hold the class's own, not those of its bases.
class ScriptClass final : public RefCounted {
public:
    /// Among the compiled flags: a value type that is implemented natively.
    static constexpr uint8_t kNativeValueClass = 1 << 2;

    explicit ScriptClass(SymbolPair name, ScriptGroup* group = nullptr);
    ScriptClass(const ScriptClass&) = delete;
    ScriptClass& operator=(const ScriptClass&) = delete;
    ~ScriptClass() override;

    const SymbolPair& GetName() const { return m_name; }
    ScriptGroup* GetGroup() const { return m_group; }
    ScriptPackage* GetPackage() const { return m_package; }
    NativeTypeDescriptor* GetDescriptor() const;
    ScriptClass* GetBase() const { return m_base; }

    /// Whether objects may be made of it.
    bool IsLinked() const { return m_linked; }
    bool IsValueClass() const { return m_flags & kNativeValueClass; }
    /// Whether the class or one of its bases has this key.
    bool IsA(const Symbol& name) const;
    /// The same; false for no class.
    static bool IsA(const ScriptClass* scriptClass, const Symbol& name);

    uint32_t GetPersistentIndex() const { return m_persistentIndex; }
    /// The bytes of an object's data: its state, then the members.
    uint32_t GetDataSize() const { return m_dataSize; }
    uint32_t GetEventSlotCount() const { return m_eventSlotCount; }

    uint32_t GetStateCount() const { return m_stateTables.GetCount(); }
    std::span<const SymbolPair> GetStateNames() const { return m_stateNames; }
    const ScriptStateTables& GetStateTables() const { return m_stateTables; }
    /// Null when the state does not handle the slot, or when either is out of range.
    const ScriptMethod* GetMethod(uint32_t state, uint32_t slot) const
    {
        return state < GetStateCount() ? m_stateTables[state].Get(slot) : nullptr;
    }

    std::span<const ScriptEnumDecl> GetEnums() const { return m_enums; }
    std::span<const ScriptStructDecl> GetStructs() const { return m_structs; }
    std::span<const ScriptMemberDecl> GetMembers() const { return m_members; }
    std::span<const ScriptFunctionDecl> GetFunctions() const { return m_functions; }
    std::span<const ScriptMethod> GetMethods() const { return m_methods; }
    const ScriptEnumDecl& GetEnum(uint32_t index) const { return m_enums[index]; }
    const ScriptStructDecl& GetStruct(uint32_t index) const { return m_structs[index]; }
    const ScriptMemberDecl& GetMember(uint32_t index) const { return m_members[index]; }

    /// All that an object has: the class's own members, then its bases', each offset once.
    std::span<const Ptr32<const ScriptMemberDecl>> GetUniqueMembers() const
    {
        return m_uniqueMembers;
    }
    const SList<InitMemberEntry, AllocKind::ScriptType>& GetNativeMembers() const
    {
        return m_nativeMembers;
    }

    /// A new object that is not started yet, and that nothing keeps alive. Null when the class is
    /// not linked or is a value class.
    ScriptObject* CreateObject();
    /// The newest object of exactly this class; `ScriptObject::GetNextInstance` leads to the rest.
    ScriptObject* GetFirstInstance() const { return m_firstInstance; }

    void SetBase(ScriptClass& base);
    void SetPackage(ScriptPackage* package) { m_package = package; }

    /// Stops and empties its objects, unlinks the classes derived from it, and unloads it. Does
    /// nothing to a class that is not linked.
    void Unlink();
    /// Drops all that was loaded, and leaves the class as it was declared.
    void Unload();

private:
    friend class NativeTypeDescriptor;
    friend class ScriptClassLinker;
    friend class ScriptClassReader;
    friend class ScriptGroup;
    friend class ScriptObject;

    void OnLastRelease() override;

    void LinkBase(ScriptClass& base);
    void ListUniqueMembers();
    /// Keeps a symbol interned whose bare index lies in code or in an initial value.
    void KeepSymbol(const Symbol& symbol);
    void EmptyInstances();
    void UnlinkDerived();

    SymbolPair m_name;
    ScriptGroup* m_group;
    ScriptPackage* m_package = nullptr;
    RefPtr<NativeTypeDescriptor> m_descriptor;
    ScriptClass* m_base = nullptr;
    bool m_linked = false;
    bool m_canBeExtended = false;  ///< Its own base and its state tables are settled.
    uint8_t m_flags = 0;
    uint16_t m_persistentIndex = 0;
    uint16_t m_dataSize = 0;
    uint16_t m_eventSlotCount = 0;
    ScriptStateTables m_stateTables;
    CountedArray<SymbolPair> m_stateNames;
    CountedArray<ScriptEnumDecl> m_enums;
    CountedArray<ScriptStructDecl> m_structs;
    CountedArray<ScriptMemberDecl> m_members;
    Array<Ptr32<const ScriptMemberDecl>> m_uniqueMembers{AllocKind::ScriptType};
    SList<InitMemberEntry, AllocKind::ScriptType> m_nativeMembers;
    CountedArray<ScriptFunctionDecl> m_functions;
    CountedArray<ScriptMethod> m_methods;
    SList<NativeValueEntry, AllocKind::ScriptType> m_nativeValues;
    Array<Symbol> m_symbols{AllocKind::ScriptType};
    ScriptObject* m_firstInstance = nullptr;
    PointerList<ScriptClass, AllocKind::ScriptType> m_derived;
};

inline const ScriptMethod* ScriptFunctionDecl::FindMethod(const ScriptClass& scriptClass,
                                                          uint32_t state) const
{
    // What was found goes on in a straight line, where the search branches off.
    if (m_found.scriptClass != &scriptClass || m_found.state != state ||
        m_found.GetTablesVersion() != ScriptStateTable::GetVersion()) [[unlikely]] {
        // Found in line, since a call would make the interpreter keep its registers elsewhere.
        const ScriptMethod* method = scriptClass.GetMethod(state, GetEventSlot());
        // A class that dies takes its tables with it, which changes the version; one without
        // tables finds nothing, which is not kept. The call reads the record's frame all the
        // same, so the record forgets it.
        if (!method) {
            m_found.plainFrameSize = ScriptMethod::kPlainFrameUnknown;
        } else {
            const ScriptFunctionDecl& decl = *method->GetDecl();
            m_found = {.scriptClass = &scriptClass,
                       .method = method,
                       .code = method->GetCode().data(),
                       .argumentWordCount =
                           static_cast<uint16_t>(decl.GetParameterCount() + decl.ReturnsValue()),
                       .plainFrameSize = ScriptMethod::kPlainFrameUnknown,
                       .state = static_cast<uint8_t>(state)};
            m_found.SetTablesVersion(ScriptStateTable::GetVersion());
        }
        return method;
    }
    const ScriptMethod* const found = m_found.method;
    // Only a method is kept, which spares the caller its test for none.
    if (!found) {
        __builtin_unreachable();
    }
    return found;
}

}  // namespace qelScript
