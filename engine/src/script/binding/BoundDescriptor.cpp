/*
 * Connects native types to compiled script classes by walking each type's table. `Bind` hands a
 * `ClassBinding` to `ReadTable`, and each row then binds a native or finds a declaration and
 * writes it to the row's handle. Enumerations, structs and fields are taken in declaration order,
 * so their rows must keep that order.
 */
#include "script/binding/BoundDescriptor.h"

#include "script/ScriptManager.h"
#include "script/binding/ScriptHandles.h"

namespace qelScript {
namespace {

Symbol InternLiteral(const char* text)
{
    return Symbol(text, false);
}

SymbolPair MakeClassName(const char* written)
{
    // "Door" gives the key "door" and keeps "Door" as the written name.
    String key(written);
    key.ToLower();
    return {Symbol(key), InternLiteral(written)};
}

template <class T>
void Fill(T* handle, T value)
{
    // Callers do the lookup before this test, so a name is still searched for when its handle is
    // null.
    if (handle) {
        *handle = value;
    }
}

/// Connects a table to the class that is being linked. Whatever the class lacks, or has no room
/// for, fails the binding; the other rows are bound all the same.
class ClassBinding final : public BindingTableReader {
public:
    explicit ClassBinding(NativeTypeDescriptor& descriptor)
        : m_descriptor(descriptor), m_class(*descriptor.GetBoundClass())
    {
    }

    void OnNative(const NativeRow& row) override
    {
        const Symbol state = InternLiteral(row.state);
        const Symbol name = InternLiteral(row.name);
        if (row.function) {
            m_descriptor.BindNative(state, name, row.function);
        } else {
            m_descriptor.BindLatentNative(state, name, row.latentFunction);
        }
    }

    void OnEvent(const EventRow& row) override
    {
        // The slot number only has meaning within this class, so `ScriptEvent` checks the key
        // stored beside it.
        Fill(row.slot, m_descriptor.FindEvent(InternLiteral(row.name)));
        Fill(row.boundClass, BoundClassKey(m_descriptor.GetClassName().key));
    }

    void OnFunction(const FunctionRow& row) override
    {
        Fill(row.method, m_descriptor.FindMethod(InternLiteral(row.name)));
        Fill(row.boundClass, BoundClassKey(m_descriptor.GetClassName().key));
    }

    void OnMember(const VariableRow& row) override
    {
        FillOffset(row, m_descriptor.FindMemberOffset(InternLiteral(row.name)),
                   m_class.GetDataSize());
    }

    void OnEnum(const EnumRow& row) override { Fill(row.decl, TakeNext(m_enums)); }

    void OnStruct(const StructRow& row) override
    {
        // With no struct left, the fields become empty too, so each field row that follows also
        // fails the binding instead of reading the previous struct.
        m_struct = TakeNext(m_structs);
        m_fields = m_struct ? m_struct->GetMembers() : std::span<const ScriptMemberDecl>();
        Fill(row.decl, m_struct);
    }

    void OnField(const VariableRow& row) override
    {
        if (const ScriptMemberDecl* field = TakeNext(m_fields)) {
            FillOffset(row, field->GetOffset(), m_struct->GetSize());
        }
    }

private:
    template <class Decl>
    const Decl* TakeNext(std::span<const Decl>& rest)
    {
        if (rest.empty()) {
            m_descriptor.FailBind();
            return nullptr;
        }
        // Yields the first declaration and drops it from `rest`: of three, two remain.
        return std::exchange(rest, rest.subspan(1)).data();
    }

    void FillOffset(const VariableRow& row, int offset, uint32_t blockSize)
    {
        // An 8-byte variable at offset 12 of a 16-byte block ends at 20 and fails. The offset is
        // stored even so.
        if (row.offset && offset + row.size > blockSize) {
            m_descriptor.FailBind();
        }
        Fill(row.offset, offset);
    }

    NativeTypeDescriptor& m_descriptor;
    // Must stay declared before the spans, whose initializers read it.
    const ScriptClass& m_class;
    std::span<const ScriptEnumDecl> m_enums = m_class.GetEnums();
    std::span<const ScriptStructDecl> m_structs = m_class.GetStructs();
    const ScriptStructDecl* m_struct = nullptr;
    std::span<const ScriptMemberDecl> m_fields;
};

}  // namespace

BoundDescriptor::BoundDescriptor(const char* name, const char* package, NativeTypeId id,
                                 NativeTypeId baseId)
    : NativeTypeDescriptor(SymbolPair(InternLiteral(package)), MakeClassName(name)),
      m_typeId(id),
      m_baseTypeId(baseId)
{
}

BoundDescriptor::BoundDescriptor(const char* name, const char* package, NativeTypeId id,
                                 ValueLayout layout)
    : NativeTypeDescriptor(SymbolPair(InternLiteral(package)), MakeClassName(name), layout.size,
                           layout.alignment, layout.initsMembers),
      m_typeId(id)
{
}

bool BoundDescriptor::Bind(ScriptClass* scriptClass)
{
    // Comes first because `ClassBinding` dereferences the bound class as it is constructed.
    NativeTypeDescriptor::Bind(scriptClass);
    ClassBinding binding(*this);
    ReadTable(binding);
    return IsBound();
}

void RegisterNativeTypes(const NativeTypeSet& set)
{
    for (const DescriptorFactory make : set.types) {
        const RefPtr<BoundDescriptor> descriptor = make();
        // `ReadTable` passes the guard to the binder, so it is set before the type can be linked.
        descriptor->SetGuard(set.guard);
        ScriptManager::Get().RegisterNativeType(descriptor);
    }
}

ScriptObject* NewObjectOfType(const char* typeKey, const char* typePackage, const Symbol& className,
                              const Symbol& packageName)
{
    const Symbol key = InternLiteral(typeKey);
    ScriptClass* found = ScriptManager::Get().FindClass(
        className ? className : key, packageName ? packageName : InternLiteral(typePackage));
    // Tested against the type's own key even when `className` chose the class.
    return ScriptClass::IsA(found, key) ? found->CreateObject() : nullptr;
}

}  // namespace qelScript
